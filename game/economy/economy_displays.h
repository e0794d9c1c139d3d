#pragma once
// The head-up labels of the economy: the player's money and metal, the gem
// count, and a barracks' capacity with its MAX marker.
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class MoneyManager;
class UnitsPurchaseController;

// Rewrites both labels every frame from the player's wallet.
class MoneyShower : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> moneyText;
  engine::Ref<engine::Text> mettallText;
  engine::Ref<MoneyManager> _moneyManager;  ///< the player's wallet

  const char* TypeName() const override { return "MoneyShower"; }

 protected:
  void Update() override;
};

// The gem count; outside the hub the label is hidden unless it is the city's.
class GemsTextShower : public engine::Behaviour {
 public:
  bool isCity = false;  ///< set on the label of the city scene

  const char* TypeName() const override { return "GemsTextShower"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::Text> text_;
};

// "CAPACITY n" under a barracks, n being its active squad positions; once every
// position is active the count icon gives way to the MAX marker for the rest
// of the level.
class CapacityTextShower : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> countImageIcon;
  engine::Ref<engine::GameObject> textMaxObj;  ///< carries the MAX label

  int PreviousLength() const { return previousLength; }

  const char* TypeName() const override { return "CapacityTextShower"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Show(int count);

  engine::Ref<UnitsPurchaseController> unitsPurchaseController;  // found on its first frame
  engine::Ref<engine::Text> text_;
  int previousLength = 0;
};
