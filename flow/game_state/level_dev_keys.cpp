#include "flow/game_state/level_dev_keys.h"

#include "engine/assets/field_codec.h"
#include "engine/platform/log.h"
#include "flow/game_state/ui_manager.h"

TURF_REGISTER_COMPONENT(LevelDevKeys, "LevelDevKeys", engine::Behaviour) {}

void LevelDevKeys::Update() {
  if (!enabled) return;
  // Like the win check, it only ends a level that is being played.
  if (UIManager::currentState != GameState::Game) return;
  if (engine::Input::GetKeyDown(winKey)) {
    engine::Log("DEV: level won by key");
    UIManager::currentState = GameState::LevelComplete;
  } else if (engine::Input::GetKeyDown(loseKey)) {
    engine::Log("DEV: level lost by key");
    UIManager::currentState = GameState::LevelFailed;
  }
}
