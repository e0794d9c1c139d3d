/*
 * Periodically empties the wallet on its own object into the leader's, money and metal separately.
 */
#include "game/economy/money_donator.h"

#include <fmt/format.h>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "game/economy/money_manager.h"

TURF_REGISTER_COMPONENT(MoneyDonator, "MoneyDonator", engine::Behaviour) {
  t.Field("leadersMoneyManager", &MoneyDonator::leadersMoneyManager)
      .Field("interval", &MoneyDonator::interval, {1, 3600});  ///< [frames] [1..3600]
}

void MoneyDonator::Start() { _moneyManager.Reset(GetComponent<MoneyManager>()); }

void MoneyDonator::Update() {
  if (interval <= 0) {
    // A zero interval would divide by zero; a negative one never matches.
    if (!intervalReported_)
      engine::LogError(
          fmt::format("ECONOMY: MoneyDonator on \"{}\": field interval must be above 0, got {}",
                      gameObject()->name(), interval));
    intervalReported_ = true;
    return;
  }
  // With an interval of 30 the transfer runs on frames 30, 60 and 90; the count is global, so
  // donators sharing an interval act on the same frame.
  if (engine::Time::frameCount() % interval != 0) return;
  MoneyManager* own = _moneyManager.get();
  MoneyManager* leader = leadersMoneyManager.get();
  // Donating to itself would add the balance and then zero it, losing everything.
  if (!own || !leader || own == leader) return;
  if (own->CountOfMoney() > 0) {
    // Credit comes before the reset because the amount is read from the wallet being emptied.
    leader->AddMoney(own->CountOfMoney());
    own->SetCountOfMoney(0);
  }
  if (own->CountOfMetal() > 0) {
    leader->AddMetal(own->CountOfMetal());
    own->SetCountOfMetal(0);
  }
}
