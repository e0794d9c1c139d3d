#include "game/economy/money_manager.h"

#include "engine/assets/field_codec.h"
#include "engine/core/statics.h"

TURF_REGISTER_COMPONENT(MoneyManager, "MoneyManager", engine::Behaviour) {
  t.Field("countOfMoney", &MoneyManager::countOfMoney)
      .Field("countOfMetal", &MoneyManager::countOfMetal)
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
  co_await engine::NextFrame{};
  if (!isBot) GetMoneyManager.Invoke(this, id);
}
