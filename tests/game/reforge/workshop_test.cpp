// The weapon workshop on real triggers: the intake turns the leader's metal
// into guns on the store's stack (the player's leader standing still, a
// rival's at once, a metal a frame, stopping on the leader's death), soldiers
// who walk into the store take one gun each, and upgrades raise the level and
// the room of the store and let every soldier take a gun again.
#include <gtest/gtest.h>

#include "../base/base_rig.h"
#include "engine/core/layer_mask.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/renderer.h"
#include "game/ai/player_ai_movement.h"
#include "game/combat/weapons.h"
#include "game/reforge/reforge_costs.h"
#include "game/reforge/reforge_weapon_upgrade_controller.h"
#include "game/reforge/reforge_weapons_controller.h"
#include "game/reforge/weapon_reforge_animator.h"
#include "tests/engine/nav/nav_test_world.h"

namespace base_test {
namespace {

using engine::GameObject;
using engine::Vec3;

// One soldier as a test sees him: the body that is moved about and the component that holds his
// weapon looks.
struct Soldier {
  GameObject* body = nullptr;
  WeaponsUnitsHandler* holder = nullptr;
  // The look shown, -1 for none.
  int Shown() const {
    // The loop runs to the end, so if several looks were active the highest index would be
    // reported.
    int shown = -1;
    for (size_t i = 0; i < holder->Weapons().size(); ++i)
      if (holder->Weapons()[i]->activeSelf()) shown = static_cast<int>(i);
    return shown;
  }
};

// Sets the workshop along the z axis: the upgrade zone at -10, the intake at 0 and the store at
// 10. Tests move the leader onto a zone to feed it and move soldiers into the store to arm them.
// Intake and store both point at the upgrade controller, which holds the weapon level they share.
class Workshop : public BaseTest {
 protected:
  std::shared_ptr<ReforgeCosts> table;
  ReforgeWeaponUpgradeController* upgrade = nullptr;
  ReforgeWeaponsController* intake = nullptr;
  ReforgedWeaponsChanger* store = nullptr;
  GameObject* reward = nullptr;  // the upgrade zone's offer, shown at weapon level 3
  const int playerLayer = engine::LayerMask::NameToLayer("Player");

  // Builds the zones in the order of their references: the store needs the upgrade controller, and
  // the intake needs both. The money manager of either paying zone is the leader's own wallet, so
  // tests read what was spent straight from it. Both zones get the same isPlayer, which decides
  // whether the leader has to stand still.
  void Build(bool isPlayer = true) {
    reward = GameObject::Create("RewardButton");
    reward->SetActive(false);
    engine::LoadContext ctx("test", &db);
    table = std::dynamic_pointer_cast<ReforgeCosts>(
        db.LoadDataAsset("reforge.json", std::type_index(typeid(ReforgeCosts)), ctx));
    // A failed assertion here leaves only Build; the calling test would carry on with null zones.
    ASSERT_TRUE(table);
    upgrade = MakeOff<ReforgeWeaponUpgradeController>("Upgrade", {0, 0, -10}, [&](auto& z) {
      z._moneyManager.Reset(leader.wallet);
      z.isPlayer = isPlayer;
      z._housesCostManager = prices;
      z._reforgeCosts = table;
      z.rewardButton.Reset(reward);
    });
    store = MakeOff<ReforgedWeaponsChanger>("Store", {0, 0, 10}, [&](auto& s) {
      s._reforgeWeaponUpgradeController.Reset(upgrade);
      // The mask wants a bit, not a layer index, hence the shift. Only bodies on the Player layer
      // count as customers.
      s.layerMask = engine::LayerMask(1u << playerLayer);
    });
    GameObject* conveyor = GameObject::Create("Conveyor");
    conveyor->transform()->SetPosition({3, 1, 10});
    intake = MakeOff<ReforgeWeaponsController>("Intake", {0, 0, 0}, [&](auto& z) {
      z._moneyManager.Reset(leader.wallet);
      z.isPlayer = isPlayer;
      z.dollar = dollar;
      // One entry for each weapon level from 1 to 3, all the same prefab, since the tests tell
      // levels apart by the soldier's look.
      z.gun = {gun, gun, gun};
      z.storeGunsPoint.Reset(store->transform());
      z.gunsConveer.Reset(conveyor->transform());
      z._reforgeCosts = table;
      z._reforgeWeaponUpgradeController.Reset(upgrade);
    });
    rt.Step();
  }

  // Makes an unarmed soldier with four looks, of which only look 0 is active; looks 1 to 3 belong
  // to the weapon levels. The looks are in place before the holder is added. One frame is stepped
  // here, so a soldier made inside the store's zone is already there for a frame when this
  // returns.
  Soldier MakeSoldier(const std::string& name, Vec3 at) {
    Soldier s;
    s.body = GameObject::Create(name);
    s.body->SetLayer(playerLayer);
    s.body->transform()->SetPosition(at);
    s.body->AddComponent<engine::CharacterController>();
    GameObject* weapons = GameObject::Create("Weapons", s.body->transform());
    for (int i = 0; i < 4; ++i) {
      GameObject* look = GameObject::Create("Look" + std::to_string(i), weapons->transform());
      look->SetActive(i == 0);
    }
    s.holder = weapons->AddComponent<WeaponsUnitsHandler>();
    rt.Step();
    return s;
  }
  int Stack() const { return intake->StoredGuns(); }
};

// Seven metal make three guns: 1 for the first, then 3 and 3.
TEST_F(Workshop, MetalBecomesGunsThatWaitingSoldiersFetch) {
  Build();
  leader.wallet->SetCountOfMetal(7);
  Place({0, 0, 0});
  // The first metal already makes a gun; then 3 metal a gun at level 1.
  ASSERT_GE(rt.StepUntil([&] { return leader.wallet->CountOfMetal() == 0; }, 120), 0);
  rt.StepFrames(30);  // the last jumps land
  ASSERT_EQ(Stack(), 3);
  EXPECT_EQ(intake->requiredMoneyForUpgrade, 3);
  // The guns are the store's children in stacking order, each 0.25 above the one before, so their
  // heights are 0, 0.25 and 0.5.
  const auto& guns = store->transform()->children();
  EXPECT_NEAR(guns[0]->position().y - 0, 0, 1e-3f);
  EXPECT_NEAR(guns[1]->position().y - store->transform()->position().y, 0.25f, 1e-3f);
  EXPECT_NEAR(guns[2]->position().y - store->transform()->position().y, 0.5f, 1e-3f);

  // He is made 20 m away and moved in afterwards, so that he enters the zone as a separate event.
  Soldier a = MakeSoldier("SoldierA", {20, 0, 0});
  a.body->transform()->SetPosition({0, 0, 10});
  rt.StepFrames(2);
  EXPECT_TRUE(a.holder->IsTakenWeapon());
  EXPECT_EQ(a.Shown(), 1) << "the gun of weapon level 1";
  EXPECT_EQ(Stack(), 2);
  // Out and in again: a soldier armed at this level takes nothing more.
  a.body->transform()->SetPosition({20, 0, 0});
  rt.StepFrames(2);
  a.body->transform()->SetPosition({0, 0, 10});
  rt.StepFrames(2);
  EXPECT_EQ(Stack(), 2);
}

TEST_F(Workshop, TwoSoldiersArrivingInOneStepTakeTwoGuns) {
  // A gun handed out stays a child until the end of the frame; both soldiers
  // used to take that same gun.
  Build();
  // Four metal make exactly two guns, 1 + 3, one fewer than the soldiers who come for them.
  leader.wallet->SetCountOfMetal(4);
  Place({0, 0, 0});
  rt.StepUntil([&] { return leader.wallet->CountOfMetal() == 0; }, 120);
  ASSERT_EQ(Stack(), 2);
  Soldier a = MakeSoldier("SoldierA", {20, 0, 0});
  Soldier b = MakeSoldier("SoldierB", {22, 0, 0});
  Soldier c = MakeSoldier("SoldierC", {24, 0, 0});
  a.body->transform()->SetPosition({0, 0, 10});
  b.body->transform()->SetPosition({0.5f, 0, 10});
  c.body->transform()->SetPosition({-0.5f, 0, 10});
  rt.Step();
  rt.Step();
  EXPECT_EQ(Stack(), 0);
  EXPECT_EQ(store->transform()->childCount(), 0);
  // Each flag adds 0 or 1. Which two soldiers are served is left open; what matters is that two
  // guns arm two of them and the third goes without.
  const int armed = a.holder->IsTakenWeapon() + b.holder->IsTakenWeapon() + c.holder->IsTakenWeapon();
  EXPECT_EQ(armed, 2);
}

TEST_F(Workshop, AFullStorePausesProductionUntilAGunIsTaken) {
  Build();
  // Four guns need 1 + 3 + 3 + 3 = 10 metal, so with 100 in the wallet it is the full store that
  // stops the intake, not a lack of metal.
  leader.wallet->SetCountOfMetal(100);
  Place({0, 0, 0});
  rt.StepFrames(120);
  EXPECT_EQ(Stack(), 4) << "the store holds its capacity";
  const int metal = leader.wallet->CountOfMetal();
  rt.StepFrames(30);
  EXPECT_EQ(leader.wallet->CountOfMetal(), metal) << "no metal goes in while the store is full";
  Soldier a = MakeSoldier("SoldierA", {0, 0, 10});
  rt.StepFrames(2);
  ASSERT_TRUE(a.holder->IsTakenWeapon());
  // At one metal a frame, 30 frames are ample for the 3 metal of the replacement gun, which brings
  // the stack back to 4.
  rt.StepFrames(30);
  EXPECT_LT(leader.wallet->CountOfMetal(), metal) << "production resumes by itself";
  EXPECT_EQ(Stack(), 4);
}

// Runs the same course for both owners. Walking through without stopping must cost the player
// nothing and the rival something; once the leader stands on the intake, both pay at the same
// rate.
TEST_F(Workshop, IntakeStandStillRateAndTheLeadersDeath) {
  for (bool isPlayer : {true, false}) {
    SCOPED_TRACE(isPlayer ? "player's workshop" : "rival's workshop");
    Build(isPlayer);
    leader.wallet->SetCountOfMetal(1000);
    WalkThrough();
    EXPECT_EQ(leader.wallet->CountOfMetal() < 1000, !isPlayer);
    Place({30, 0, 0});
    rt.Step();
    // Empties the store while the leader is away, so guns made during the walk do not fill it and
    // pause the intake while the rate is measured.
    for (engine::Transform* g : store->transform()->children()) engine::Destroy(g->gameObject());
    leader.wallet->SetCountOfMetal(1000);
    Place({0, 0, 0});
    // The first frames are left out of the count, so that the player's leader is already taken to
    // be standing still when measuring starts.
    rt.StepFrames(3);
    const int before = leader.wallet->CountOfMetal();
    rt.StepFrames(10);
    // One metal each 0.015 s, and never more than one a frame.
    EXPECT_EQ(before - leader.wallet->CountOfMetal(), 10);
    leader.health->SetIsKilled(true);
    rt.Step();
    // Read one frame after the death, which gives the intake a frame to notice it; from then on
    // the wallet must not change.
    const int left = leader.wallet->CountOfMetal();
    rt.StepFrames(20);
    EXPECT_EQ(leader.wallet->CountOfMetal(), left);
    EXPECT_FALSE(intake->IsUpgrading());
    leader.health->SetIsKilled(false);
    Place({30, 0, 0});
    rt.Step();
    // The next pass calls Build again, so the old zones must go first, or two intakes would draw
    // on the same wallet. The leader is alive and out of the way by now.
    for (auto* g : {upgrade->gameObject(), intake->gameObject(), store->gameObject()})
      engine::Destroy(g);
    rt.Step();
  }
}

TEST_F(Workshop, UpgradesRaiseTheLevelAndTheStoreAndArmSoldiersAgain) {
  Build();
  Soldier a = MakeSoldier("SoldierA", {20, 0, 0});
  // One metal is enough for the first gun, which arms the soldier at level 1 before any upgrade.
  leader.wallet->SetCountOfMetal(1);
  Place({0, 0, 0});
  rt.StepFrames(10);
  a.body->transform()->SetPosition({0, 0, 10});
  rt.StepFrames(2);
  ASSERT_EQ(a.Shown(), 1);
  a.body->transform()->SetPosition({20, 0, 0});

  // A leader with ample money buys level after level, then the zone hides.
  leader.wallet->SetCountOfMoney(1000);
  Place({0, 0, -10});
  // Stops at level 2 to show that the offer is still hidden there; it appears only with level 3.
  ASSERT_GE(rt.StepUntil([&] { return upgrade->WeaponLvl() == 2; }, 600), 0);
  EXPECT_FALSE(reward->activeSelf());
  ASSERT_GE(rt.StepUntil([&] { return !upgrade->gameObject()->activeSelf(); }, 600), 0);
  EXPECT_TRUE(reward->activeSelf()) << "bought up to level 3: the offer shows";
  EXPECT_EQ(upgrade->WeaponLvl(), 3);
  // Starting from 4, each of the two upgrades adds 2 places, giving 8, and costs 30, leaving 940
  // of the 1000.
  EXPECT_EQ(upgrade->WeaponsCapacity(), 4 + 2 * 2);
  EXPECT_EQ(leader.wallet->CountOfMoney(), 1000 - 2 * 30);
  rt.Step();
  EXPECT_FALSE(a.holder->IsTakenWeapon()) << "an upgrade lets every soldier take a gun again";
  EXPECT_EQ(a.Shown(), 1) << "he keeps his old gun until he takes a new one";

  // Even at 5 metal a gun, the price at the last level, 10 metal make at least one gun for him to
  // fetch.
  leader.wallet->SetCountOfMetal(10);
  Place({0, 0, 0});
  rt.StepFrames(20);
  a.body->transform()->SetPosition({0, 0, 10});
  rt.StepFrames(2);
  EXPECT_EQ(a.Shown(), 3);
}

TEST_F(Workshop, AWeaponLevelPastTheTablesUsesTheirLastEntries) {
  // A reward raises the level without a price, a gun or a look for it.
  Build();
  // Level 7 lies past the three guns and the looks up to index 3, so each lookup has to stop at
  // its last entry.
  upgrade->SetWeaponLvl(7);
  rt.Step();
  EXPECT_FALSE(reward->activeSelf()) << "a level given by a reward shows no offer";
  // Six metal make two guns: 1 for the first and 5 for the second.
  leader.wallet->SetCountOfMetal(6);
  Place({0, 0, 0});
  rt.StepFrames(30);
  EXPECT_EQ(Stack(), 2);
  EXPECT_EQ(intake->requiredMoneyForUpgrade, 5) << "priced at the last level";
  Soldier a = MakeSoldier("SoldierA", {0, 0, 10});
  rt.StepFrames(2);
  EXPECT_EQ(a.Shown(), 3) << "the last look";
}

// The machine takes its cue from the intake: at rest before any metal comes, moving while guns are
// made, and at rest again once the store is full.
TEST_F(Workshop, TheMachineRunsOnlyWhileTheWorkshopWorks) {
  Build();
  GameObject* belt = GameObject::Create("Belt");
  auto* beltRenderer = belt->AddComponent<engine::MeshRenderer>();
  GameObject* carrier = GameObject::Create("Carrier");
  // The carrier's children are indexed by weapon level, so child 1 is the gun of level 1.
  for (int i = 0; i < 4; ++i) GameObject::Create("Gun" + std::to_string(i), carrier->transform());
  GameObject* press = GameObject::Create("Press");
  press->transform()->SetLocalPosition({0, 2, 0});
  std::vector<engine::Ref<engine::Transform>> points;
  for (int i = 0; i < 5; ++i) {
    GameObject* p = GameObject::Create("Point" + std::to_string(i));
    p->transform()->SetPosition({static_cast<float>(i), 1, 12});
    points.emplace_back(p->transform());
  }
  auto* machine = MakeOff<WeaponReforgeAnimator>("Machine", {0, 0, 12}, [&](auto& m) {
    m.weaponsParent.Reset(carrier);
    m.renderer.Reset(beltRenderer);
    m.pressHand.Reset(press->transform());
    m._reforgeWeaponsController.Reset(intake);
    m._reforgeWeaponUpgradeController.Reset(upgrade);
    m._moneyManager.Reset(leader.wallet);
    m.points = points;
  }, /*trigger=*/false);
  StepSeconds(2);
  EXPECT_FALSE(machine->isMoving) << "the intake is idle";
  EXPECT_EQ(beltRenderer->material().textureOffset, engine::Vec2(0, 0));
  leader.wallet->SetCountOfMetal(1000);
  Place({0, 0, 0});
  StepSeconds(1);
  EXPECT_TRUE(machine->isMoving);
  EXPECT_GT(beltRenderer->material().textureOffset.y, 0);
  StepSeconds(4);
  EXPECT_GE(machine->cycles, 1);
  EXPECT_TRUE(carrier->transform()->GetChild(1)->gameObject()->activeSelf())
      << "the press made the gun of level 1";
  // The store fills up: the machine rests.
  StepSeconds(5);
  ASSERT_EQ(Stack(), 4);
  // The machine is not expected to stop on the very frame the store fills; it gets 4 s to come to
  // rest.
  StepSeconds(4);
  EXPECT_FALSE(machine->isMoving);
}

TEST_F(Workshop, AWorkshopWithNothingToMakeTakesNoMetal) {
  Build();
  // With no gun to make at any level, the intake must refuse metal. At one metal a frame, 60
  // frames would otherwise have used up all 20.
  intake->gun.clear();
  leader.wallet->SetCountOfMetal(20);
  Place({0, 0, 0});
  rt.StepFrames(60);
  EXPECT_EQ(leader.wallet->CountOfMetal(), 20);
  EXPECT_EQ(Stack(), 0);
}

TEST_F(Workshop, AWaitingSoldierWalksToTheStoreAndComesBackArmed) {
  // The mesh is loaded before any agent exists, so the soldier has ground to walk on from his
  // first active frame.
  auto* nav = &rt.activeScene()->System<engine::NavigationSystem>();
  ASSERT_EQ(nav->Load(turf_test::WallLevel(), turf_test::TestSettings(), "", "workshop").status,
            engine::NavStatus::Ok);
  Build();
  GameObject* home = GameObject::Create("Home");
  home->transform()->SetPosition({15, 0, 12});
  // A soldier of the barracks, waiting at home, with the store as his weapon place.
  GameObject* g = GameObject::Create("Soldier");
  // Kept inactive until his places, looks and holder are all set, so that nothing on him runs half
  // wired.
  g->SetActive(false);
  g->SetLayer(playerLayer);
  g->transform()->SetPosition({15, 0, 12});
  g->AddComponent<engine::CharacterController>();
  g->AddComponent<engine::NavMeshAgent>();
  auto* soldier = g->AddComponent<PlayerAIMovement>();
  soldier->SetStartPos(home->transform());
  soldier->SetWeaponPlace(store->transform());
  GameObject* weapons = GameObject::Create("Weapons", g->transform());
  for (int i = 0; i < 4; ++i)
    GameObject::Create("Look" + std::to_string(i), weapons->transform())->SetActive(i == 0);
  auto* holder = weapons->AddComponent<WeaponsUnitsHandler>();
  g->SetActive(true);
  StepSeconds(1);
  EXPECT_LT(engine::math::Distance(g->transform()->position(), {15, 0, 12}), 1.0f)
      << "no gun, no errand";

  // One metal makes exactly one gun, so the stack must be empty again after he has fetched it.
  leader.wallet->SetCountOfMetal(1);
  Place({0, 0, 0});
  // Home is about 15 m from the store; the limit of 1200 frames gives him 20 s at 60 frames a
  // second.
  ASSERT_GE(rt.StepUntil([&] { return holder->IsTakenWeapon(); }, 60 * 20), 0)
      << "never reached the store";
  EXPECT_TRUE(weapons->transform()->GetChild(1)->gameObject()->activeSelf());
  StepSeconds(8);
  EXPECT_EQ(Stack(), 0);
  EXPECT_LT(engine::math::Distance(g->transform()->position(), {15, 0, 12}), 1.5f)
      << "back home with his gun";
}

}  // namespace
}  // namespace base_test
