#pragma once
// What draws the player to the skin shop: the marker on the shop button when
// a skin is affordable, and the guide that walks a player through buying the
// second weapon on the visit after his second level, when his gems pay for it.
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine
class CharMapMoveController;
class CharSkinSelecter;
class SkinLookPrices;
class WeaponSkinSelecter;

class SkinPurchasableEnabler : public engine::Behaviour {
 public:
  std::vector<engine::Ref<CharSkinSelecter>> charSkinSelecters;      ///< by skin id
  std::vector<engine::Ref<WeaponSkinSelecter>> weaponSkinSelecters;  ///< by skin id
  std::shared_ptr<SkinLookPrices> heroPrices, weaponPrices;
  engine::Ref<engine::GameObject> skinShop;
  engine::Ref<engine::GameObject> marker;  ///< on the shop button
  bool isOpenedShop = false;
  float punchHeight = 1.5f;  ///< [canvas units]

  const char* TypeName() const override { return "SkinPurchasableEnabler"; }

 protected:
  void Start() override;

 private:
  engine::Routine Check();
};

class SkinShopGuide : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> hand;
  engine::Ref<engine::RectTransform> shopButton;
  engine::Ref<engine::RectTransform> weaponsTab;  ///< the weapons tab's button
  engine::Ref<engine::GameObject> weaponsPanel;   ///< shown while the weapons tab is open
  engine::Ref<engine::GameObject> secondWeapon;   ///< the guided weapon's button
  engine::Ref<engine::GameObject> skinShopObject;
  engine::Ref<engine::GameObject> skinsWeaponsParent;
  engine::Ref<engine::GameObject> blockObject;
  engine::Ref<WeaponSkinSelecter> _weaponSkinSelecter;
  engine::Ref<engine::Button> _buttonPlay;
  engine::Ref<engine::GameObject> tutorToStartPlay;
  engine::Ref<CharMapMoveController> _charMapMoveController;
  engine::Ref<engine::GameObject> unboughtSelection;
  engine::Ref<engine::GameObject> endlessPlay;
  int finishedScenesForGuide = 2;  ///< the visit it guides: after this many levels

  // The hand is out, waiting for the guided gun to be bought.
  bool Guiding() const;

  const char* TypeName() const override { return "SkinShopGuide"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine Begin();
  void PlaceHand();
  void Finish();
  bool guiding_ = false;
};
