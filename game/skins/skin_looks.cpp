/*
 * Puts skins on soldiers and buildings through small behaviours that share no state with one
 * another. The soldier's look and the building's colour are compared every frame and written only
 * on a difference, the hit points are given once from Start, and the forced gun is shown again
 * after each enable.
 */
#include "game/skins/skin_looks.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/render/renderer.h"
#include "game/combat/health.h"

TURF_REGISTER_COMPONENT(SkinMafiaManager, "SkinMafiaManager", engine::Behaviour) {
  t.Field("currentSkin", &SkinMafiaManager::currentSkin);
}
TURF_REGISTER_COMPONENT(SkinWeaponActivator, "SkinWeaponActivator", engine::Behaviour) {
  t.Field("weapon", &SkinWeaponActivator::weapon)
      .Field("delay", &SkinWeaponActivator::delay, {0, 60});
}
TURF_REGISTER_COMPONENT(SkinStatsApplier, "SkinStatsApplier", engine::Behaviour) {
  t.Field("healthPoints", &SkinStatsApplier::healthPoints, {1, 1e9});
}
TURF_REGISTER_COMPONENT(BankSkinColoring, "BankSkinColoring", engine::Behaviour) {}

// [SECTION] soldier looks
void SkinMafiaManager::Start() {
  skins.clear();
  for (engine::Transform* c : transform()->children()) skins.emplace_back(c->gameObject());
  // A level set before this point was only stored; the Show below puts it on, and later calls show
  // theirs at once.
  started_ = true;
  previousSkin = currentSkin;
  Show(currentSkin);
}

void SkinMafiaManager::SetCurrentSkin(int skin) {
  currentSkin = skin;
  if (!started_) return;
  previousSkin = currentSkin;
  Show(currentSkin);
}

void SkinMafiaManager::Update() {
  // Catches a write to the public currentSkin that did not go through SetCurrentSkin.
  if (currentSkin == previousSkin) return;
  previousSkin = currentSkin;
  Show(currentSkin);
}

void SkinMafiaManager::Show(int skin) {
  // With no looks the upper bound below would be -1, under the lower bound, which std::clamp does
  // not allow.
  if (skins.empty()) return;
  // A level past the looks (rewards raise it) wears the last look, never none.
  const int shown = std::clamp(skin, 0, static_cast<int>(skins.size()) - 1);
  // With three looks, skin 7 shows look 2 and skin -1 shows look 0; currentSkin keeps the number
  // as given.
  for (size_t i = 0; i < skins.size(); ++i)
    if (engine::GameObject* g = skins[i].get()) g->SetActive(static_cast<int>(i) == shown);
}

// [SECTION] a look's own weapon
void SkinWeaponActivator::OnEnable() { StartCoroutine(ForceWeapon()); }

engine::Routine SkinWeaponActivator::ForceWeapon() {
  co_await engine::WaitSeconds{delay};
  engine::GameObject* gun = weapon.get();
  if (!gun) co_return;
  // A gun without a parent has no rack to clear and is just shown.
  if (engine::Transform* rack = gun->transform()->parent())
    for (engine::Transform* c : rack->children())
      if (c->gameObject() != gun) c->gameObject()->SetActive(false);
  gun->SetActive(true);
}

// [SECTION] a look's hit points
void SkinStatsApplier::Start() {
  engine::Transform* holder = transform()->parent();
  engine::Transform* wearer = holder ? holder->parent() : nullptr;
  if (!wearer) return;
  if (Health* h = wearer->gameObject()->GetComponent<Health>()) h->SetHealthPoints(healthPoints);
}

// [SECTION] building skins
void BankSkinColoring::Start() {
  skinRenderer.Reset(GetComponent<engine::Renderer>());
  engine::Transform* parent = transform()->parent();
  // Without a parent renderer this stays null and Update leaves the skin's colour alone.
  mainBuildingRenderer.Reset(parent ? parent->gameObject()->GetComponent<engine::Renderer>()
                                    : nullptr);
}

void BankSkinColoring::Update() {
  engine::Renderer* own = skinRenderer.get();
  engine::Renderer* building = mainBuildingRenderer.get();
  if (!own || !building) return;
  const engine::Material* from = building->firstMaterial();
  if (from && own->material().color != from->color) own->material().color = from->color;
}
