/*
 * Brings a wallet's starting amounts into range as it wakes, then, unless it is a bot's, hands the
 * wallet and its id to the listeners of a static event one frame after Start.
 */
#include "game/economy/money_manager.h"

#include "engine/assets/field_codec.h"
#include "engine/core/statics.h"

TURF_REGISTER_COMPONENT(MoneyManager, "MoneyManager", engine::Behaviour) {
  t.Field("countOfMoney", &MoneyManager::countOfMoney, {0, 1000000000})  ///< [money] [0..1e9]
      .Field("countOfMetal", &MoneyManager::countOfMetal, {0, 1000000000})  ///< [metal] [0..1e9]
      .Field("id", &MoneyManager::id)
      .Field("isBot", &MoneyManager::isBot);
}

engine::Event<MoneyManager*, int> MoneyManager::GetMoneyManager;

TURF_STATIC_RESET({ MoneyManager::GetMoneyManager.Reset(); });

void MoneyManager::Awake() {
  // A designer may type a negative start amount; the wallet invariant holds anyway.
  SetCountOfMoney(countOfMoney);
  SetCountOfMetal(countOfMetal);
  GetMoneyManager.Reset();
}

void MoneyManager::Start() { StartCoroutine(Announce()); }

engine::Routine MoneyManager::Announce() {
  // Awake empties the listener list, so this frame's wait gives listeners time to subscribe once
  // the wallets have woken.
  co_await engine::NextFrame{};
  if (!isBot) GetMoneyManager.Invoke(this, id);
}
