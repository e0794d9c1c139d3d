#pragma once
// MoneySystem: the level-reward balance the framework's finish screens add to
// and show, kept under "PlayerMoney". A service on the system object; the
// container loads it once per scene (OnInit) and every change is written
// through at once.
#include "engine/core/behaviour.h"
#include "framework/di/init_system.h"

class MoneySystem : public engine::Behaviour, public Template::Scripts::DI::IInitSystem {
 public:
  static constexpr const char* PlayerMoneyPrefsId = "PlayerMoney";

  void OnInit() override;

  int PlayerMoney() const { return _playerMoney; }
  bool IsPurchasable(int price) const { return _playerMoney >= price; }
  // False (and nothing written) for amounts of 0 or less.
  bool Add(int money);
  // False (and nothing changed) when the balance is below `money`.
  bool Decrement(int money);

  const char* TypeName() const override { return "MoneySystem"; }

 private:
  void SetPlayerMoney(int value);

  int _playerMoney = 0;
};
