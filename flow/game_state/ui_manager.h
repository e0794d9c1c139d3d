#pragma once
// The level's screen switcher and the one global game state every system reads.
#include <string_view>

#include "engine/core/behaviour.h"

enum class GameState { None = 0, Menu = 1, PreGame = 2, Game = 3, LevelComplete = 4, LevelFailed = 5 };

// "None", "Menu", "PreGame", "Game", "LevelComplete", "LevelFailed".
std::string_view GameStateName(GameState state);

class UIManager : public engine::Behaviour {
 public:
  // Read by every gameplay system; reset to None by the static reset hook.
  static inline GameState currentState = GameState::None;
};
