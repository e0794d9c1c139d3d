#pragma once
// The skin shop's frame in the hub: the opener (the shop button opens and
// closes the panel, which parks 2000 units to the right while closed) and
// its two tabs, heroes and weapons. While the shop is open the game state is
// PreGame and the preview camera orbits the leader above the panel.
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace engine {
class Graphic;
class RectTransform;
}  // namespace engine
class SettingsHandler;
class SkinBuyer;

class SkinShopOpener : public engine::Behaviour {
 public:
  // Raised at every toggle.
  static engine::Event<>& GetCameraActions();

  engine::Ref<engine::GameObject> mainView;  ///< the hub's main screen
  engine::Ref<engine::GameObject> skinShop;  ///< the panel
  bool isOpened = false;
  engine::Ref<engine::RectTransform> openButton;  ///< the shop button
  engine::Ref<engine::GameObject> marker;         ///< shown while the shop is open
  engine::Ref<SkinBuyer> _skinBuyer;
  engine::Ref<SettingsHandler> _settingsHandler;
  engine::Ref<engine::GameObject> settingsButton;
  engine::Ref<engine::GameObject> previewCamera;  ///< the orbiting preview, on while open
  float xPos = 0;                                 ///< [canvas units] the shop button's resting x
  float xSkinShopPos = 0;                         ///< [canvas units] the panel's resting x

  bool IsOpened() const { return isOpened; }
  void ToggleShop(bool isOpen);
  void OpenShop() { ToggleShop(true); }
  void CloseShop() { ToggleShop(false); }

  const char* TypeName() const override { return "SkinShopOpener"; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Routine SetUp();
  engine::RectTransform* PanelRect() const;
};

class SkinsTypeOpener : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> charsTab, weaponsTab;
  engine::Ref<engine::Graphic> charsText, weaponsText;  ///< the tabs' captions
  bool isOpened = false;

  // Shows the pressed tab; only the two tab panels are recognised.
  void ToggleShop(engine::GameObject* first);
  void ShowChars() { ToggleShop(charsTab.get()); }
  void ShowWeapons() { ToggleShop(weaponsTab.get()); }

  const char* TypeName() const override { return "SkinsTypeOpener"; }

 protected:
  void Start() override;
};
