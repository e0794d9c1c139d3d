#pragma once
// The leader's two skin holders: hero looks and weapon looks. A holder wears
// one of its children and hides the others; the last child is the locked
// look the shop shows for a skin not owned yet. Each remembers the worn skin
// under its own key, so the leader wears the same skins in the hub and in
// every level. While the shop is open (PreGame) a holder shows the shop's
// preview; outside it, the owned skin chosen last.
//
// Each look carries its stat carrier (hit points on a hero look, damage and
// fire rate on a weapon look); the holder points it at the leader before the
// look is shown, so wearing a look is what sets the leader's figures.
//
// A number past the looks is refused (one warning per holder) and the stored
// skin is kept: wearing it would leave two looks shown and store a skin that
// does not exist. The worn skin is put on when the holder is created, before
// any behaviour's first frame reads the leader's health or damage.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

class SkinLookHolder : public engine::Behaviour {
 public:
  int currentSkin = 0;       ///< the worn skin (stored under Key())
  int previousSkin = 0;      ///< the skin to show when the shop opens again
  int openedSkinNumber = 0;  ///< the owned skin chosen last in the shop, worn outside it
  bool isSwitched = false;   ///< switched to the outside-the-shop skin

  int CurrentSkin() const { return currentSkin; }
  // Wears and stores the skin (the same checks as ActivateSkin).
  void SetCurrentSkin(int skin) { ActivateSkin(skin); }
  int OpenedSkinNumber() const { return openedSkinNumber; }

  // Shows child n and hides the others; a look other than the locked one
  // becomes the worn skin and is stored. False when n is not a child.
  bool ActivateSkin(int numberOfSkin);
  void SaveOpenedSkin(int skinNumber) { openedSkinNumber = skinNumber; }
  // Remembers the worn skin; over the locked look, wears openedSkinNumber.
  void SaveLastSkin();

  // The looks in order (taken when the holder is created); the last is the locked one.
  const std::vector<engine::Ref<engine::GameObject>>& Looks() const { return looks_; }
  int LockedLook() const { return static_cast<int>(looks_.size()) - 1; }
  // The look shown now, or null.
  engine::GameObject* WornLook() const;
  // Shows look n (the others hidden) without storing it: a reward's look that
  // lasts for this level only.
  void WearForThisLevel(int look) { Show(look); }

  virtual const char* Key() const = 0;

 protected:
  void Awake() override;
  void Update() override;
  // Points the look's stat carrier at the leader (every look, on creation).
  virtual void WireLook(engine::GameObject* look) = 0;

  std::vector<engine::Ref<engine::GameObject>> looks_;

 private:
  void CollectLooks();
  void Show(int look);  // shows one look, hides the others, stores nothing
  bool refusalLogged_ = false;
};

class CharSkinController : public SkinLookHolder {
 public:
  static constexpr const char* CurrentSkinKey = "CurrentSkinPrefs";
  const std::vector<engine::Ref<engine::GameObject>>& Skins() const { return looks_; }
  const char* Key() const override { return CurrentSkinKey; }
  const char* TypeName() const override { return "CharSkinController"; }

 protected:
  void WireLook(engine::GameObject* look) override;
};

class CharWeaponsController : public SkinLookHolder {
 public:
  static constexpr const char* CurrentSkinKey = "CurrentSkinWeaponPrefs";
  // The hero holder whose worn look's "WeaponPlace" the guns are held in;
  // none: the weapon looks stay where the template puts them.
  engine::Ref<CharSkinController> heroSkins;

  const std::vector<engine::Ref<engine::GameObject>>& SkinWeapons() const { return looks_; }
  const char* Key() const override { return CurrentSkinKey; }
  const char* TypeName() const override { return "CharWeaponsController"; }

 protected:
  void WireLook(engine::GameObject* look) override;
  void LateUpdate() override;

 private:
  engine::Ref<engine::GameObject> handOf_;  // the hero look the hand was found on
  engine::Ref<engine::Transform> hand_;
};
