#pragma once
// The small behaviours that put skins on elsewhere than the leader: a
// soldier's level looks, a look that forces its own weapon, a look's hit
// points and a building skin that copies its building's colour.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace engine {
class Renderer;
}

// A soldier's look holder: one child shown at a time. The barracks sets the
// look of a new soldier's level through SetCurrentSkin, so the holder's first
// frame wears that look rather than starting over from look 0.
class SkinMafiaManager : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> skins;  ///< its children, taken on the first frame
  int currentSkin = 0;
  int previousSkin = 0;

  int CurrentSkin() const { return currentSkin; }
  // Takes effect at once when the holder has its looks, else on its first frame.
  void SetCurrentSkin(int skin);

  const char* TypeName() const override { return "SkinMafiaManager"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Show(int skin);
  bool started_ = false;
};

// On a look that brings its own gun: a moment after the look is put on, every
// gun beside `weapon` is hidden and `weapon` shown.
class SkinWeaponActivator : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> weapon;
  float delay = 0.35f;  ///< [s] [>=0] after the look is enabled

  const char* TypeName() const override { return "SkinWeaponActivator"; }

 protected:
  void OnEnable() override;

 private:
  engine::Routine ForceWeapon();
};

// On a look: on its first frame, the Health of the look's grandparent (the
// character wearing the holder) takes the look's hit points.
class SkinStatsApplier : public engine::Behaviour {
 public:
  int healthPoints = 500;  ///< [>0]

  const char* TypeName() const override { return "SkinStatsApplier"; }

 protected:
  void Start() override;
};

// On a building's skin mesh: it wears the colour of its parent's material
// (the building's owner colour, which conquest changes).
class BankSkinColoring : public engine::Behaviour {
 public:
  engine::Ref<engine::Renderer> skinRenderer;          ///< its own, taken on the first frame
  engine::Ref<engine::Renderer> mainBuildingRenderer;  ///< its parent's

  const char* TypeName() const override { return "BankSkinColoring"; }

 protected:
  void Start() override;
  void Update() override;
};
