#include "flow/game_state/ui_manager.h"

#include "engine/core/statics.h"

TURF_STATIC_RESET({ UIManager::currentState = GameState::None; });

std::string_view GameStateName(GameState state) {
  switch (state) {
    case GameState::None: return "None";
    case GameState::Menu: return "Menu";
    case GameState::PreGame: return "PreGame";
    case GameState::Game: return "Game";
    case GameState::LevelComplete: return "LevelComplete";
    case GameState::LevelFailed: return "LevelFailed";
  }
  return "None";
}
