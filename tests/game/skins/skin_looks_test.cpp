#include "game/skins/skin_looks.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/renderer.h"
#include "game/combat/player_health.h"

using engine::GameObject;

namespace {
std::vector<GameObject*> Children(GameObject* parent, int n, bool active = true) {
  std::vector<GameObject*> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(GameObject::Create("Look" + std::to_string(i), parent->transform()));
    out.back()->SetActive(active);
  }
  return out;
}
std::vector<bool> Shown(const std::vector<GameObject*>& looks) {
  std::vector<bool> out;
  for (auto* g : looks) out.push_back(g->activeSelf());
  return out;
}
}  // namespace

// The barracks sets a new soldier's level look before the holder's first
// frame; that frame used to put look 0 back on.
TEST(SkinMafiaManager, TheLookSetBeforeTheFirstFrameStaysOnAndLaterChangesFollow) {
  engine::Runtime rt;
  GameObject* soldier = GameObject::Create("Looks");
  auto looks = Children(soldier, 3);
  auto* holder = soldier->AddComponent<SkinMafiaManager>();
  holder->SetCurrentSkin(2);
  rt.Step();
  EXPECT_EQ(Shown(looks), (std::vector<bool>{false, false, true}));
  holder->currentSkin = 1;  // as a designer or the upgrade writes it
  rt.Step();
  EXPECT_EQ(Shown(looks), (std::vector<bool>{false, true, false}));
  holder->SetCurrentSkin(8);  // past the looks: the last, never none
  EXPECT_EQ(Shown(looks), (std::vector<bool>{false, false, true}));
}

TEST(SkinWeaponActivator, ALookForcesItsGunAMomentAfterItIsPutOn) {
  engine::Runtime rt;
  GameObject* rack = GameObject::Create("Guns");
  auto guns = Children(rack, 3);
  GameObject* look = GameObject::Create("MinigunHero");
  look->SetActive(false);
  look->AddComponent<SkinWeaponActivator>()->weapon.Reset(guns[2]);
  look->SetActive(true);
  rt.StepFrames(10);  // 1/6 s: not yet
  EXPECT_EQ(Shown(guns), (std::vector<bool>{true, true, true}));
  rt.StepFrames(15);  // past 0.35 s
  EXPECT_EQ(Shown(guns), (std::vector<bool>{false, false, true}));
}

TEST(SkinStatsApplier, TheWearersHealthTakesTheLooksHitPoints) {
  engine::Runtime rt;
  GameObject* wearer = GameObject::Create("Leader");
  auto* health = wearer->AddComponent<PlayerHealth>();
  health->healthPoints = 100;
  GameObject* holder = GameObject::Create("Skins", wearer->transform());
  GameObject* look = GameObject::Create("Look", holder->transform());
  look->AddComponent<SkinStatsApplier>()->healthPoints = 1800;
  rt.Step();
  EXPECT_EQ(health->HealthPoints(), 1800);
  // A look without a wearer above its holder changes nothing and does not fail.
  GameObject* lone = GameObject::Create("Lone");
  lone->AddComponent<SkinStatsApplier>();
  rt.Step();
}

TEST(BankSkinColoring, TheSkinFollowsItsBuildingsColour) {
  engine::Runtime rt;
  GameObject* bank = GameObject::Create("Sign");
  auto* building = bank->AddComponent<engine::MeshRenderer>();
  building->material().color = {1, 1, 1, 1};
  GameObject* trim = GameObject::Create("Trim", bank->transform());
  auto* skin = trim->AddComponent<engine::MeshRenderer>();
  skin->material().color = {0, 0, 0, 1};
  trim->AddComponent<BankSkinColoring>();
  rt.Step();
  EXPECT_EQ(skin->material().color, (engine::Color{1, 1, 1, 1}));
  building->material().color = {0.95f, 0.3f, 0.3f, 1};  // conquered by the red side
  rt.Step();
  EXPECT_EQ(skin->material().color, (engine::Color{0.95f, 0.3f, 0.3f, 1}));
}
