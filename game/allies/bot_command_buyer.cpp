/*
 * Stores the bot command's grant for as long as the hero skin on the same object is owned,
 * checking at the start and again each frame, so a skin bought while the shop is open counts from
 * the next check.
 */
#include "game/allies/bot_command_buyer.h"

#include <string>

#include "engine/assets/field_codec.h"
#include "engine/platform/prefs.h"
#include "engine/ui/text.h"
#include "game/allies/bot_command.h"
#include "game/skins/skin_selecters.h"

TURF_REGISTER_COMPONENT(BotCommandBuyer, "BotCommandBuyer", engine::Behaviour) {
  t.Field("armyCount", &BotCommandBuyer::armyCount, {0, 200})
      .Field("botTextCount", &BotCommandBuyer::botTextCount);
}

void BotCommandBuyer::Start() {
  _charSkinSelecter.Reset(GetComponent<CharSkinSelecter>());
  if (engine::Text* label = botTextCount.get()) label->SetText("+" + std::to_string(armyCount));
  StoreWhileOwned();
}

void BotCommandBuyer::Update() { StoreWhileOwned(); }

void BotCommandBuyer::StoreWhileOwned() {
  const CharSkinSelecter* skin = _charSkinSelecter.get();
  if (!skin || !skin->IsOpened()) return;
  // Written only when it changes: a frame's commit stays empty once stored.
  if (engine::Prefs::GetInt(BotCommandManager::kOpenedKey, 0) == 1 &&
      BotCommandManager::StoredCount() >= armyCount)
    return;
  // Reached when the command is not yet opened or the stored count is too small, for example 2
  // stored against a grant of 5.
  BotCommandManager::StoreGrant(1, armyCount);
}
