#pragma once
// MoneyDonator: an object with a wallet of its own (a car, a collector) that
// hands everything it has gathered to its leader's wallet, one frame in
// `interval`. Money and metal move whole, money first.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

class MoneyManager;

class MoneyDonator : public engine::Behaviour {
 public:
  engine::Ref<MoneyManager> leadersMoneyManager;  ///< the leader's wallet
  int interval = 10;                              ///< [frames] [>0] between donations

  const char* TypeName() const override { return "MoneyDonator"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Ref<MoneyManager> _moneyManager;  // its own wallet, found on its first frame
  bool intervalReported_ = false;
};
