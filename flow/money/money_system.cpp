#include "flow/money/money_system.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/platform/prefs.h"

TURF_REGISTER_COMPONENT(MoneySystem, "MoneySystem", engine::Behaviour) {}

void MoneySystem::OnInit() { _playerMoney = engine::Prefs::GetInt(PlayerMoneyPrefsId, 0); }

void MoneySystem::SetPlayerMoney(int value) {
  _playerMoney = std::max(value, 0);
  engine::Prefs::SetInt(PlayerMoneyPrefsId, _playerMoney);
}

bool MoneySystem::Add(int money) {
  if (money <= 0) return false;
  // A balance near the top of the range (a hand-edited store) stays at the top instead of wrapping.
  SetPlayerMoney(engine::SaturatingAdd(_playerMoney, money));
  return true;
}

bool MoneySystem::Decrement(int money) {
  if (_playerMoney < money) return false;
  SetPlayerMoney(_playerMoney - money);
  return true;
}
