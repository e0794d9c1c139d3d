/*
 * Checks how the hero and weapon holders pick one look among their children, pass its figures to
 * the leader's health and combat components and remember the choice in the prefs. A stored number
 * is read when the leader wakes, so a test writes prefs before Build. Later changes go through
 * ActivateSkin, which shows one look and stores its number unless it is the locked look or out of
 * range. The shop tests also change the game state and step a frame, since the holder reacts to
 * that change there.
 */
#include "game/skins/skin_holders.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "flow/game_state/ui_manager.h"
#include "game/combat/health_display.h"
#include "game/combat/player_health.h"
#include "game/combat/shoot_combat.h"
#include "game/combat/weapons.h"

using engine::GameObject;
using engine::Prefs;

namespace {

// A leader with a hero holder of three looks (hit points 1500, 2000, 900)
// and the locked look, and a weapon holder of two guns and its locked look.
class SkinHoldersTest : public ::testing::Test {
 protected:
  // Called by each test instead of SetUp, so that stored skins can be written first. The leader
  // stays off until his holders and looks are complete, because the holders choose a look when he
  // wakes.
  void Build() {
    leader = GameObject::Create("Leader");
    leader->SetActive(false);
    health = leader->AddComponent<PlayerHealth>();
    // The starting value of 100 matches none of the looks, so 1500 or 2000 in a test can only have
    // come from the worn one.
    health->healthPoints = 100;
    combat = leader->AddComponent<ShootCombat>();
    GameObject* heroObj = GameObject::Create("HeroSkins", leader->transform());
    heroes = heroObj->AddComponent<CharSkinController>();
    // The 0 marks the locked look, which gets no SkinHPHandler; it is the last child, at index 3.
    // The guns below do the same, with their locked look at index 2.
    for (int hp : {1500, 2000, 900, 0}) {
      GameObject* look =
          GameObject::Create("Hero" + std::to_string(heroLooks.size()), heroObj->transform());
      look->SetActive(false);
      if (hp) look->AddComponent<SkinHPHandler>()->skinHP = hp;
      heroLooks.push_back(look);
    }
    GameObject* gunObj = GameObject::Create("WeaponSkins", leader->transform());
    guns = gunObj->AddComponent<CharWeaponsController>();
    for (int dmg : {50, 80, 0}) {
      GameObject* look =
          GameObject::Create("Gun" + std::to_string(gunLooks.size()), gunObj->transform());
      look->SetActive(false);
      if (dmg) {
        auto* w = look->AddComponent<WeaponStatsApplier>();
        w->damage = dmg;
        w->timeBetweenAttacks = 0.5f;
      }
      gunLooks.push_back(look);
    }
    leader->SetActive(true);
  }
  std::vector<bool> Shown(const std::vector<GameObject*>& looks) const {
    std::vector<bool> out;
    for (auto* g : looks) out.push_back(g->activeSelf());
    return out;
  }

  engine::Runtime rt;
  GameObject* leader = nullptr;
  PlayerHealth* health = nullptr;
  ShootCombat* combat = nullptr;
  CharSkinController* heroes = nullptr;
  CharWeaponsController* guns = nullptr;
  std::vector<GameObject*> heroLooks, gunLooks;
};

}  // namespace

TEST_F(SkinHoldersTest, FreshInstallWearsTheFirstLooksWithTheirFigures) {
  Build();
  EXPECT_EQ(Shown(heroLooks), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(Shown(gunLooks), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(health->HealthPoints(), 1500) << "the worn look's hit points, before any first frame";
  EXPECT_EQ(combat->Damage(), 50);
}

TEST_F(SkinHoldersTest, StoredSkinsAreWornWithTheirFigures) {
  Prefs::SetInt("CurrentSkinPrefs", 1);
  Prefs::SetInt("CurrentSkinWeaponPrefs", 1);
  Build();
  EXPECT_EQ(Shown(heroLooks), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(health->HealthPoints(), 2000);
  EXPECT_EQ(combat->Damage(), 80);
  EXPECT_EQ(heroes->OpenedSkinNumber(), 1);
}

TEST_F(SkinHoldersTest, TheLockedLookIsShownButNeverStored) {
  Build();
  // Skin 2 is stored first, so the later checks can tell the locked look's index 3 from the number
  // that has to survive.
  ASSERT_TRUE(heroes->ActivateSkin(2));
  ASSERT_TRUE(heroes->ActivateSkin(heroes->LockedLook()));
  EXPECT_EQ(Shown(heroLooks), (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(heroes->CurrentSkin(), 2);
  EXPECT_EQ(Prefs::GetInt("CurrentSkinPrefs", -1), 2);
}

// A number past the looks used to be stored and leave two looks shown.
TEST_F(SkinHoldersTest, ANumberPastTheLooksIsRefusedOnceLoggedAndTheStoredSkinKept) {
  Build();
  heroes->ActivateSkin(1);
  // The capture starts after the valid change, so it holds only what the refusals log. The highest
  // index is 3, which makes 4 the first number past the end, and three refusals together give one
  // warning.
  engine::LogCapture log;
  for (int bad : {4, 9, -1}) EXPECT_FALSE(heroes->ActivateSkin(bad)) << bad;
  EXPECT_EQ(Shown(heroLooks), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(Prefs::GetInt("CurrentSkinPrefs", -1), 1);
  EXPECT_EQ(heroes->CurrentSkin(), 1);
  EXPECT_EQ(log.Lines(engine::LogLevel::Warning).size(), 1u);
}

TEST_F(SkinHoldersTest, AStoredSkinThisBuildLacksWearsTheDefaultAndKeepsTheKey) {
  // Index 7 lies past the four looks. The fallback to the first look must not write its 0 over the
  // key, which the last check reads back.
  Prefs::SetInt("CurrentSkinPrefs", 7);
  Build();
  EXPECT_EQ(Shown(heroLooks), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(health->HealthPoints(), 1500);
  EXPECT_EQ(Prefs::GetInt("CurrentSkinPrefs", -1), 7);
}

// Closing the shop puts the last owned skin chosen back on; opening it again
// shows what the shop showed before.
TEST_F(SkinHoldersTest, LeavingTheShopWearsTheOpenedSkinAndReturningShowsThePreview) {
  Build();
  UIManager::currentState = GameState::PreGame;
  // This frame lets the holder see PreGame, so the switch to None further down reaches it as
  // leaving the shop.
  rt.Step();
  heroes->ActivateSkin(1);  // bought and chosen
  // The saved opened skin is what the holder returns to on leaving. The locked look shown next is
  // only a preview, so closing the shop must replace it with skin 1.
  heroes->SaveOpenedSkin(1);
  heroes->ActivateSkin(heroes->LockedLook());  // then a skin not owned is previewed
  UIManager::currentState = GameState::None;
  rt.Step();
  EXPECT_EQ(Shown(heroLooks), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(Prefs::GetInt("CurrentSkinPrefs", -1), 1);
  UIManager::currentState = GameState::PreGame;
  rt.Step();
  EXPECT_TRUE(heroes->isSwitched == false);
  EXPECT_EQ(heroes->CurrentSkin(), 1);
}
