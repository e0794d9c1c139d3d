#pragma once
// MoneyManager: the wallet of one leader (or of an object that collects for
// a leader). Money and metal live only as long as the level; a purchase is
// the caller's own check followed by a write through the clamping setter, so
// a wallet never holds a negative amount whoever writes it.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"

class MoneyManager : public engine::Behaviour {
 public:
  int countOfMoney = 0;  ///< money held; designer-set start for the player's leader
  int countOfMetal = 0;  ///< captured guns held
  int id = 0;            ///< owner's side (0 player, 1-3 rivals)
  bool isBot = false;    ///< a bot's wallet does not announce itself

  // Raised once per non-bot wallet, the frame after its first frame. Every
  // wallet resets the list on creation, so only a late subscriber hears it.
  static engine::Event<MoneyManager*, int> GetMoneyManager;

  int CountOfMoney() const { return countOfMoney; }
  void SetCountOfMoney(int v) { countOfMoney = std::max(v, 0); }
  int CountOfMetal() const { return countOfMetal; }
  void SetCountOfMetal(int v) { countOfMetal = std::max(v, 0); }
  // Credits (or debits, for a negative amount) without wrapping past the
  // int range, so a very large pile can never turn into an empty wallet.
  void AddMoney(int amount) { SetCountOfMoney(SaturatingAdd(countOfMoney, amount)); }
  void AddMetal(int amount) { SetCountOfMetal(SaturatingAdd(countOfMetal, amount)); }
  static int SaturatingAdd(int a, int b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int>(
        std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }

  int ID() const { return id; }
  void SetID(int v) { id = v; }

  const char* TypeName() const override { return "MoneyManager"; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine Announce();
};
