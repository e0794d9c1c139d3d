#include "game/skins/skin_holders.h"

#include <fmt/format.h>

#include "engine/assets/field_codec.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "flow/game_state/ui_manager.h"
#include "game/combat/combat_system.h"
#include "game/combat/health.h"
#include "game/combat/health_display.h"
#include "game/combat/weapons.h"

TURF_REGISTER_COMPONENT(SkinLookHolder, "SkinLookHolder", engine::Behaviour) {
  t.Field("openedSkinNumber", &SkinLookHolder::openedSkinNumber);
}
TURF_REGISTER_COMPONENT(CharSkinController, "CharSkinController", SkinLookHolder) {}
TURF_REGISTER_COMPONENT(CharWeaponsController, "CharWeaponsController", SkinLookHolder) {
  t.Field("heroSkins", &CharWeaponsController::heroSkins);
}

void SkinLookHolder::CollectLooks() {
  looks_.clear();
  for (engine::Transform* c : transform()->children()) looks_.emplace_back(c->gameObject());
}

void SkinLookHolder::Awake() {
  CollectLooks();
  // Every look, so that one another look forces on (the jet pack's minigun)
  // sets the leader's figures too.
  for (auto& look : looks_)
    if (engine::GameObject* g = look.get()) WireLook(g);
  const int stored = engine::Prefs::GetInt(Key(), 0);
  currentSkin = previousSkin = stored;
  if (!ActivateSkin(stored)) {
    // A stored skin this build has no look for: the default look is worn and
    // the stored number is left for a build that has it.
    Show(0);
    currentSkin = previousSkin = 0;
  }
  openedSkinNumber = currentSkin;
}

bool SkinLookHolder::ActivateSkin(int numberOfSkin) {
  const int count = static_cast<int>(looks_.size());
  if (numberOfSkin < 0 || numberOfSkin >= count) {
    if (!refusalLogged_)
      engine::LogWarning(fmt::format("SKINS: \"{}\" has no look {} (it has {}); kept look {}",
                                     gameObject()->name(), numberOfSkin, count, currentSkin));
    refusalLogged_ = true;
    return false;
  }
  Show(numberOfSkin);
  if (numberOfSkin != LockedLook()) {
    currentSkin = numberOfSkin;
    // Only a change is written: loading a scene leaves the store untouched.
    if (!engine::Prefs::HasKey(Key()) ? numberOfSkin != 0
                                      : engine::Prefs::GetInt(Key(), -1) != numberOfSkin)
      engine::Prefs::SetInt(Key(), numberOfSkin);
  }
  return true;
}

void SkinLookHolder::Show(int look) {
  // Hide first, so that two looks are never shown together, even for a frame.
  for (size_t i = 0; i < looks_.size(); ++i)
    if (static_cast<int>(i) != look)
      if (engine::GameObject* g = looks_[i].get()) g->SetActive(false);
  if (look >= 0 && static_cast<size_t>(look) < looks_.size())
    if (engine::GameObject* g = looks_[static_cast<size_t>(look)].get()) g->SetActive(true);
}

void SkinLookHolder::SaveLastSkin() {
  previousSkin = currentSkin;
  if (currentSkin == LockedLook()) ActivateSkin(openedSkinNumber);
}

engine::GameObject* SkinLookHolder::WornLook() const {
  for (const auto& look : looks_)
    if (engine::GameObject* g = look.get(); g && g->activeSelf()) return g;
  return nullptr;
}

void SkinLookHolder::Update() {
  const bool inShop = UIManager::currentState == GameState::PreGame;
  if (!inShop && !isSwitched) {
    isSwitched = true;
    previousSkin = currentSkin;
    // Already worn: nothing to put on (and a stored skin this build lacks stays stored).
    const engine::GameObject* worn = WornLook();
    const bool wearing = openedSkinNumber >= 0 &&
                         static_cast<size_t>(openedSkinNumber) < looks_.size() &&
                         worn == looks_[static_cast<size_t>(openedSkinNumber)].get();
    if (!wearing) ActivateSkin(openedSkinNumber);
  } else if (inShop && isSwitched) {
    isSwitched = false;
    ActivateSkin(previousSkin);
  }
}

void CharSkinController::WireLook(engine::GameObject* look) {
  Health* leader = GetComponentInParent<Health>(true);
  if (!leader) return;
  for (SkinHPHandler* hp : look->GetComponentsInChildren<SkinHPHandler>(true))
    if (!hp->_health) hp->_health.Reset(leader);
}

void CharWeaponsController::WireLook(engine::GameObject* look) {
  CombatSystem* combat = GetComponentInParent<CombatSystem>(true);
  if (!combat) return;
  for (WeaponStatsApplier* w : look->GetComponentsInChildren<WeaponStatsApplier>(true))
    if (!w->_combatSystem) w->_combatSystem.Reset(combat);
}

namespace {
engine::Transform* FindNamed(engine::Transform* root, std::string_view name) {
  for (engine::Transform* c : root->children()) {
    if (c->name() == name) return c;
    if (engine::Transform* t = FindNamed(c, name)) return t;
  }
  return nullptr;
}
}  // namespace

// After the poses (frame step 7): the guns follow the worn hero's hand.
void CharWeaponsController::LateUpdate() {
  CharSkinController* heroes = heroSkins.get();
  if (!heroes) return;
  engine::GameObject* worn = heroes->WornLook();
  if (!worn) return;
  if (handOf_.get() != worn) {
    handOf_.Reset(worn);
    hand_.Reset(FindNamed(worn->transform(), "WeaponPlace"));
  }
  if (engine::Transform* hand = hand_.get())
    transform()->SetPositionAndRotation(hand->position(), hand->rotation());
}
