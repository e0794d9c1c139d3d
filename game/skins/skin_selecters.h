#pragma once
// The skin buttons of the shop: one CharSkinSelecter per hero skin and one
// WeaponSkinSelecter per weapon skin. A skin is sold only after the one
// before it in the sale order (`previousCharSkinSelecter`) is owned; selecting
// an owned skin makes the leader wear it, selecting one not owned shows the
// locked look, its price and the two buy buttons.
//
// Ownership is stored per skin under OwnedKeyPrefix() + id; it only ever goes
// from 0 to 1.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"

namespace engine {
class AudioSource;
class Image;
class Text;
}  // namespace engine
class SkinBuyer;
class SkinLookHolder;
class SkinLookPrices;

class SkinSelecter : public engine::Behaviour {
 public:
  int id = 0;
  bool isOpened = false;  ///< owned; designer-set for skins owned from the start, never cleared
  engine::Ref<SkinBuyer> _skinBuyer;        ///< the pay-with-gems button
  engine::Ref<SkinBuyer> _skinBuyerforAds;  ///< the unlock-by-ad button
  int price = 0;                            ///< [gems] from the price asset at set-up
  engine::Ref<engine::GameObject> unBoughtSelection;
  engine::Ref<engine::Image> unboughtSelectionImage;
  engine::Ref<engine::GameObject> boughtSelection;
  engine::Ref<engine::GameObject> unlockedSkinImage;
  engine::Ref<engine::GameObject> lockedSkinImage;
  engine::Ref<engine::Text> textPrice;
  engine::Ref<engine::Text> textUnlocked;
  engine::Ref<engine::Text> statsText;  ///< hit points of a hero, damage per second of a gun
  std::vector<engine::Ref<engine::GameObject>> skins;  ///< the holder's children
  int openedSkin = 0;                                  ///< stored ownership
  std::shared_ptr<SkinLookPrices> _skinLookPrices;
  engine::Ref<engine::GameObject> button;  ///< none: its own object
  engine::Ref<engine::AudioSource> _audioSource;
  engine::Ref<SkinSelecter> previousCharSkinSelecter;  ///< the skin before it in the sale order
  bool isAnimating = false;
  bool isSelected = false;
  std::string skinName;  ///< reported to analytics

  bool IsOpened() const { return isOpened; }
  int Price() const { return price; }
  int OpenedSkin() const { return openedSkin; }
  // Stores the ownership key as well.
  void SetOpenedSkin(int value);
  const std::string& SkinName() const { return skinName; }
  int ID() const { return id; }
  // The skin can be sold: the one before it in the sale order is owned.
  bool IsForSale() const;

  // Bound to the skin's button.
  void SelectSkin();
  // A purchase or an ad unlock: owned from now on, worn at once.
  void MarkOwned();

  virtual SkinLookHolder* Holder() const = 0;
  virtual const char* OwnedKeyPrefix() const = 0;
  virtual const char* SkinType() const = 0;   ///< "hero" or "weapon", as analytics names it
  virtual const char* Placement() const = 0;  ///< the rewarded ad's placement
  // Where the purchase effect appears, from the holder's position.
  virtual engine::Vec3 EffectOffset() const = 0;
  // The figure shown for the skin's look.
  virtual std::string StatsOf(engine::GameObject* look) const = 0;

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;
  // After the buyers point at this skin (the weapon buttons check the ad button).
  virtual void ShowBuyers();
  engine::Routine SetUp();

 private:
  void ShowFrames();
  void HideBuyers();
  bool setUp_ = false;
  bool priceFaultLogged_ = false;
};

class CharSkinController;
class CharWeaponsController;

class CharSkinSelecter : public SkinSelecter {
 public:
  static constexpr const char* OpenedSkinKey = "OpenedSkinPrefs";
  mutable engine::Ref<CharSkinController> _charSkinController;  ///< found in the scene at set-up
  engine::Ref<engine::GameObject> skin;                         ///< the holder's child `id`

  CharSkinController* GetCharSkinController() const { return _charSkinController.get(); }
  SkinLookHolder* Holder() const override;
  const char* OwnedKeyPrefix() const override { return OpenedSkinKey; }
  const char* SkinType() const override { return "hero"; }
  const char* Placement() const override { return "buying_skin"; }
  engine::Vec3 EffectOffset() const override { return {0, 1, 3}; }
  std::string StatsOf(engine::GameObject* look) const override;
  const char* TypeName() const override { return "CharSkinSelecter"; }
};

class WeaponSkinSelecter : public SkinSelecter {
 public:
  static constexpr const char* OpenedSkinKey = "OpenedSkinWeaponsPrefs";
  mutable engine::Ref<CharWeaponsController> _charWeaponsController;  ///< found in the scene

  CharWeaponsController* GetCharWeaponsController() const { return _charWeaponsController.get(); }
  SkinLookHolder* Holder() const override;
  const char* OwnedKeyPrefix() const override { return OpenedSkinKey; }
  const char* SkinType() const override { return "weapon"; }
  const char* Placement() const override { return "buying_skin_weapon"; }
  engine::Vec3 EffectOffset() const override { return {0, 0.5f, 0.1f}; }
  std::string StatsOf(engine::GameObject* look) const override;
  const char* TypeName() const override { return "WeaponSkinSelecter"; }

 protected:
  void ShowBuyers() override;
};
