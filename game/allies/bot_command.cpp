/*
 * Decides whether an allied squad enters the level and with how many soldiers. The persistent
 * squad reads its grant from the stored keys and waits for play to begin, while the reward squad
 * checks its opened flag each frame. Both paths end in TakeField, which sets the formation's size
 * and switches its object on. Counts written through the setters or StoreGrant are held to 0..200
 * and only grow.
 */
#include "game/allies/bot_command.h"

#include <algorithm>
#include <string>

#include "engine/assets/field_codec.h"
#include "engine/platform/prefs.h"
#include "flow/game_state/ui_manager.h"
#include "game/allies/players_bot_movement.h"
#include "game/army/army_formation.h"

TURF_REGISTER_COMPONENT(BotCommandSquad, "BotCommandSquad", engine::Behaviour) {
  t.Field("_armyFormation", &BotCommandSquad::_armyFormation)
      .Field("renderObjects", &BotCommandSquad::renderObjects);
}

TURF_REGISTER_COMPONENT(BotCommandManager, "BotCommandManager", BotCommandSquad) {}

TURF_REGISTER_COMPONENT(RewardBotCommandManager, "RewardBotCommandManager", BotCommandSquad) {
  t.Field("countOfBotArmy", &RewardBotCommandManager::countOfBotArmy, {0, 200})  ///< [soldiers]
      .Field("_playersBotMovement", &RewardBotCommandManager::_playersBotMovement);
}

namespace {
// More soldiers than a formation makes slots for is no count a grant gives.
constexpr int kMostSoldiers = 200;
}  // namespace

// [SECTION] what both squads share

void BotCommandSquad::ShowRenderObjects(bool shown) {
  for (const auto& r : renderObjects)
    if (engine::GameObject* g = r.get()) g->SetActive(shown);
}

void BotCommandSquad::TakeField(int soldiers) {
  ArmyFormation* formation = _armyFormation.get();
  if (!formation) return;
  // The size has to be in place before the object goes active, as the formation may build its
  // slots from then on.
  formation->numObjects = std::clamp(soldiers, 0, kMostSoldiers);
  formation->gameObject()->SetActive(true);
  ShowRenderObjects(true);
}

// [SECTION] the persistent command

int BotCommandManager::StoredCount() {
  const int stored = engine::Prefs::GetInt(kCountKey, 0);
  // A value out of range is dropped, not clamped: a stored 250 reads as 0, not 200.
  return stored >= 0 && stored <= kMostSoldiers ? stored : 0;
}

void BotCommandManager::StoreGrant(int opened, int count) {
  engine::Prefs::SetInt(kOpenedKey, opened);
  // With 5 stored, a grant of 3 keeps 5 and a grant of 8 stores 8.
  const int kept = std::max(StoredCount(), std::clamp(count, 0, kMostSoldiers));
  // Compares with the raw stored number, so a value that StoredCount rejects is overwritten here
  // too.
  if (kept != engine::Prefs::GetInt(kCountKey, 0)) engine::Prefs::SetInt(kCountKey, kept);
}

void BotCommandManager::SetOpenedBotCommand(int value) {
  openedBotCommand = value;
  engine::Prefs::SetInt(kOpenedKey, value);
}

void BotCommandManager::SetCountOfBotArmy(int value) {
  countOfBotArmy = std::max(countOfBotArmy, std::clamp(value, 0, kMostSoldiers));
  engine::Prefs::SetInt(kCountKey, countOfBotArmy);
}

void BotCommandManager::Start() { StartCoroutine(TakeTheField()); }

engine::Routine BotCommandManager::TakeTheField() {
  openedBotCommand = engine::Prefs::GetInt(kOpenedKey, 0);
  countOfBotArmy = StoredCount();
  ShowRenderObjects(false);
  // The visible parts stay hidden until play begins, even for an opened squad.
  co_await engine::WaitUntil{[] { return UIManager::currentState == GameState::Game; }};
  if (openedBotCommand == 1) {
    TakeField(countOfBotArmy);
  } else if (ArmyFormation* formation = _armyFormation.get()) {
    formation->gameObject()->SetActive(false);
  }
}

// [SECTION] the reward squad

void RewardBotCommandManager::SetCountOfBotArmy(int value) {
  // Changes this object's count only; nothing is stored, so the next level starts from the
  // designer's figure.
  countOfBotArmy = std::max(countOfBotArmy, std::clamp(value, 0, kMostSoldiers));
}

void RewardBotCommandManager::Start() {
  ShowRenderObjects(false);
  if (ArmyFormation* formation = _armyFormation.get())
    formation->numObjects = std::clamp(countOfBotArmy, 0, kMostSoldiers);
}

void RewardBotCommandManager::Update() {
  if (openedBotCommand != 1) return;
  TakeField(countOfBotArmy);
  // Taking the field happens once: with the component disabled, a count raised later no longer
  // reaches the formation.
  SetEnabled(false);
}
