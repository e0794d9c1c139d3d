// The rival leader's AI on a small district built in code: his own base, one
// enemy base with its barracks and tower, banks under their marker and the
// navigation mesh of a flat square. Each test sets the leader up in a state,
// steps real frames and looks at the state and the goal he walks to.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/log.h"
#include "flow/game_state/ui_manager.h"
#include "game/ai/ai_char_movement.h"
#include "game/army/barracks.h"
#include "game/base/defence.h"
#include "game/base/unlock_controllers.h"
#include "game/combat/barracks_support.h"
#include "game/combat/health.h"
#include "game/combat/shoot_combat.h"
#include "game/economy/conquest.h"
#include "game/economy/economy_markers.h"
#include "game/economy/money_manager.h"
#include "tests/engine/nav/nav_test_world.h"
#include "tests/game/ai/counting_health.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using State = AICharMovement::AIState;

using ai_test::CountingHealth;

// Distance on the ground plane. The height is dropped because bank zones lie at y 1 while he walks
// near y 0: straight above each other they count as 0 apart.
float Flat(const Vec3& a, const Vec3& b) {
  Vec3 d = a - b;
  d.y = 0;
  return glm::length(d);
}

// Only the runtime is owned here. The plain pointers belong to the scene of the current runtime,
// and Build sets them anew, so a test that calls Build inside a loop must also make its banks and
// enemies again and keep no pointer from the round before.
class RivalLeader : public ::testing::Test {
 protected:
  std::unique_ptr<engine::Runtime> rt;
  GameObject* squad = nullptr;
  GameObject* leader = nullptr;
  AICharMovement* ai = nullptr;
  MoneyManager* wallet = nullptr;
  ShootCombat* combat = nullptr;
  CountingHealth* ownBarracks = nullptr;
  GameObject* home = nullptr;
  GameObject* capacityZone = nullptr;
  UnitsPurchaseController* production = nullptr;
  GameObject* bankMarker = nullptr;
  GameObject* enemyBarracks = nullptr;
  CountingHealth* enemyTower = nullptr;

  void SetUp() override { Build(); }
  // A fresh district, for the cases of a table.
  void Build() {
    rt.reset();  // the old one goes first: one runtime at a time
    rt = std::make_unique<engine::Runtime>();
    // A fixed seed keeps his random picks equal from run to run. It is set on every Build, so a
    // test that wants another seed has to set it after Build, as the last test does.
    engine::Random::InitState(11);
    engine::NavGeometry ground;
    ground.AddGroundQuad({.centre = {0, 0, 0}, .size = {90, 90}});
    auto& nav = rt->activeScene()->System<engine::NavigationSystem>();
    // A failed ASSERT_EQ returns from the function it stands in, which is why Build must stay
    // void.
    ASSERT_EQ(nav.Load(ground, turf_test::TestSettings(), "", "rival").status,
              engine::NavStatus::Ok);
    // This state is static and outlives the runtime, so Build sets it each time and TearDown puts
    // it back to None for the tests that follow.
    UIManager::currentState = GameState::Game;

    // His own base in the north: barracks, the post he defends from, the capacity zone.
    GameObject* base = GameObject::Create("RivalBase");
    base->AddComponent<BaseHandler>();
    ownBarracks = Body("Barracks", base, {0, 0, 40}, 1500);
    home = GameObject::Create("Post", base->transform());
    home->transform()->SetPosition({0, 0, 32});
    capacityZone = GameObject::Create("CapacityZone", base->transform());
    capacityZone->transform()->SetPosition({-4, 0, 30});
    GameObject* ctl = GameObject::Create("BarracksController", base->transform());
    // The object is switched off while the component is added and its prices and id are filled in,
    // and on again at the end. In that order nothing that runs on activation can meet half-filled
    // values.
    ctl->SetActive(false);
    production = ctl->AddComponent<UnitsPurchaseController>();
    production->amountOfDollarsPerOneUnit = 100;
    // Six entries here and six in the costs below, each starting with 0: keep the two tables the
    // same length.
    production->amountOfUnitsPerRank = {0, 2, 3, 3, 4, 4};
    production->raisingCostPerUnit = {0, 200, 300, 450, 600, 800};
    production->countOfUnits = 0;  // no soldiers of its own: the tests hand them in
    production->id = 1;
    ctl->SetActive(true);

    // The squad is the parent of the leader, and Group adds soldiers as his siblings. He is thus
    // one of its children himself, and loops over them have to skip him.
    squad = GameObject::Create("Squad", base->transform());
    leader = GameObject::Create("Leader", squad->transform());
    leader->SetTag("PlayerLeader");
    // He is on EnemyLayer and looks for targets on the Player layer through the mask given to
    // ShootCombat below. EnemyNear must put its fighter on that same layer, or he has nobody to
    // fight.
    leader->SetLayer(engine::LayerMask::NameToLayer("EnemyLayer"));
    leader->transform()->SetPosition({0, 0, 30});
    leader->AddComponent<engine::CharacterController>();
    auto* agent = leader->AddComponent<engine::NavMeshAgent>();
    agent->SetSpeed(8);
    auto* health = leader->AddComponent<CountingHealth>();
    health->healthPoints = 500;
    combat = leader->AddComponent<ShootCombat>();
    combat->SetSightRange(8);
    combat->SetWhatIsEnemy(engine::LayerMask::GetMask({"Player"}));
    wallet = leader->AddComponent<MoneyManager>();
    // Side 1 is his throughout: the purchase controller has the same id, and a bank made with
    // owner 1 counts as his own.
    wallet->SetID(1);
    ai = leader->AddComponent<AICharMovement>();
    // The links are set by hand before the first frame runs. purchaseUnitsButton points at the
    // post, so the tests of the defence expect his goal at `home`.
    ai->barracks.Reset(ownBarracks);
    ai->purchaseUnitsButton.Reset(home->transform());
    ai->armyCountUpgradeButton.Reset(capacityZone->transform());
    ai->unitsPurchaseController.Reset(production);

    // The player's base in the south: barracks and a tower in front of it.
    GameObject* enemyBase = GameObject::Create("PlayerBase");
    enemyBase->AddComponent<BaseHandler>();
    CountingHealth* b = Body("EnemyBarracks", enemyBase, {0, 0, -40}, 3000);
    b->gameObject()->AddComponent<BarracksConsequnce>();
    enemyBarracks = b->gameObject();
    // The tower hangs under the same base object as the barracks, and that is what pairs them: the
    // attack test detaches it and expects the barracks to be left without a tower.
    GameObject* tower = GameObject::Create("Tower", enemyBase->transform());
    tower->transform()->SetPosition({-12, 0, -36});
    // enemyTower is the gunner, a child of the tower object. A test fells him through isKilled,
    // but takes the whole tower away through his parent.
    enemyTower = Body("Gunner", tower, {-12, 6.25f, -36}, 900);
    enemyTower->gameObject()->AddComponent<TowerUnitController>();

    // The marker starts without banks. A test adds them with Bank before StartIn, because his
    // lists are taken in the first frame.
    bankMarker = GameObject::Create("Banks");
    bankMarker->AddComponent<BankHandler>();
  }
  void TearDown() override { UIManager::currentState = GameState::None; }

  // `at` is a world position, whatever the parent's own place: the gunner is given {-12, 6.25,
  // -36} under a tower that already stands at {-12, 0, -36}. The parent must not be null.
  CountingHealth* Body(const std::string& name, GameObject* parent, Vec3 at, int hp) {
    GameObject* g = GameObject::Create(name, parent->transform());
    g->transform()->SetPosition(at);
    auto* h = g->AddComponent<CountingHealth>();
    h->healthPoints = hp;
    return h;
  }

  // A bank whose zone lies at `at`, held by `owner` (none: -1), with bundles on its pile.
  ConquerBuildingController* Bank(Vec3 at, int owner = -1, int bundles = 0) {
    GameObject* bank = GameObject::Create("Bank", bankMarker->transform());
    GameObject* zone = GameObject::Create("ConquestZone", bank->transform());
    zone->transform()->SetPosition(at);
    GameObject* pile = GameObject::Create("Pile", bank->transform());
    // The pile lies 4 units beside the zone, so a test can tell from his goal whether he means to
    // take the bank or to collect from it.
    pile->transform()->SetPosition(at + Vec3(4, 0, 0));
    for (int i = 0; i < bundles; ++i) GameObject::Create("Bundle", pile->transform());
    auto* c = zone->AddComponent<ConquerBuildingController>();
    c->SetPaymentPoint(pile);
    // Side 0 is a real owner, the player's in these tests, so the check is for 0 and above. A free
    // bank keeps the controller's initial values.
    if (owner >= 0) {
      c->SetIsConquered(true);
      c->SetID(owner);
    }
    return c;
  }

  // Soldiers beside him in his group (children of his parent).
  void Group(int soldiers) {
    for (int i = 0; i < soldiers; ++i) GameObject::Create("Soldier", squad->transform());
  }

  // An enemy fighter in sight of the leader.
  CountingHealth* EnemyNear(Vec3 offset = {3, 0, 0}) {
    GameObject* g = GameObject::Create("Enemy");
    g->SetLayer(engine::LayerMask::NameToLayer("Player"));
    g->transform()->SetPosition(leader->transform()->position() + offset);
    g->AddComponent<engine::SphereCollider>();
    auto* h = g->AddComponent<CountingHealth>();
    // Far more health than a few frames of fire can take, so the enemy does not drop out in the
    // middle of a test.
    h->healthPoints = 100000;
    return h;
  }

  // Past the first frame (the lists are taken) into a state of his own.
  void StartIn(State s) {
    rt->Step();
    // Whatever he chose in the first frame is overwritten, and the next step judges the test's
    // conditions from the given state.
    ai->currentState = s;
  }
  Vec3 Here() const { return leader->transform()->position(); }
};

// From his start at {0, 0, 30} his own bank is 5 away, the free one about 12.8 and the player's
// about 58. A choice by distance alone would take his own, so the middle one shows that ownership
// is looked at first.
TEST_F(RivalLeader, RobsTheNearestBankNotHisAndStopsOnceHeCarriesMoney) {
  struct Case {
    const char* name;
    int money;
    State expected;
  };
  for (Case c : {Case{"empty wallet", 0, State::BankRobbing},
                 Case{"99 is still poor", 99, State::BankRobbing},
                 Case{"more than 99", 100, State::RandomMove}}) {
    SCOPED_TRACE(c.name);
    Build();
    ConquerBuildingController* own = Bank({0, 1, 25}, /*owner=*/1);
    ConquerBuildingController* near = Bank({8, 1, 20});
    Bank({-30, 1, -20}, /*owner=*/0);
    // At the fixture's price of 100 the last case could pay for an army step, and the purchase
    // would hide the limit for robbing that is tested here.
    production->amountOfDollarsPerOneUnit = 1000;  // the army step is out of reach
    wallet->SetCountOfMoney(c.money);
    StartIn(State::BankRobbing);
    rt->Step();
    if (c.expected == State::BankRobbing) {
      EXPECT_EQ(ai->CurrentState(), State::BankRobbing);
      EXPECT_TRUE(ai->isBankChosen);
      EXPECT_LT(Flat(ai->movement, near->transform()->position()), 0.01f)
          << "the nearest bank that is not his; his own lies nearer";
      // The number counts the banks in the order they were made, his own included: that one is 0,
      // the free one 1.
      EXPECT_EQ(ai->currentNumberOfBank, 1);
    } else {
      // Only leaving the robbery is checked here, not which plan follows it.
      EXPECT_NE(ai->CurrentState(), State::BankRobbing);
      EXPECT_FALSE(ai->isBankChosen);
    }
    (void)own;
  }
}

TEST_F(RivalLeader, StandsAtTheBankUntilHisSideHoldsItThenChoosesAgain) {
  ConquerBuildingController* bank = Bank({2, 1, 26});
  production->amountOfDollarsPerOneUnit = 1000;
  StartIn(State::BankRobbing);
  // The zone is about 4.5 away and he runs at 8 a second, so well under a second is enough. The
  // bound of 240 frames lets a leader who never arrives fail the checks below instead of looping
  // for ever.
  for (int i = 0; i < 240 && Flat(Here(), bank->transform()->position()) > 0.5f; ++i) rt->Step();
  ASSERT_EQ(ai->CurrentState(), State::BankRobbing);
  rt->StepFrames(10);
  EXPECT_GT(ai->bankRobTimer, 0) << "standing in the zone";
  EXPECT_LT(Flat(ai->movement, Here()), 0.3f) << "he halts where he stands";
  // The bank is handed over directly, flag and id together as in Bank, so the test does not depend
  // on how long a conquest takes.
  bank->SetIsConquered(true);
  bank->SetID(1);
  rt->Step();
  EXPECT_FALSE(ai->isBankChosen) << "his side holds it: the choice is dropped";
  EXPECT_EQ(ai->bankRobTimer, 0);
}

TEST_F(RivalLeader, CollectsAnOwnPileOnlyPastNineBundlesAndWhileBelowFiveHundred) {
  struct Case {
    const char* name;
    int bundles;
    int money;
    State expected;
  };
  // The pairs sit on both sides of each limit: 9 bundles are too few and 10 are enough, while 500
  // in the wallet is already too much.
  for (Case c : {Case{"nine bundles wait", 9, 0, State::BankRobbing},
                 Case{"ten bundles wait", 10, 0, State::LootConqueredBank},
                 Case{"ten, but 500 in the wallet", 10, 500, State::BankRobbing}}) {
    SCOPED_TRACE(c.name);
    Build();
    ConquerBuildingController* own = Bank({10, 1, 10}, /*owner=*/1, c.bundles);
    // A free bank is the other choice: when the pile is not worth the walk, he is expected to rob.
    Bank({-10, 1, 10});
    production->amountOfDollarsPerOneUnit = 100000;
    wallet->SetCountOfMoney(c.money);
    ai->tuning = std::make_shared<AITuning>();
    // With the usual limit, robbing ends past 99. The case with 500 would then land in some third
    // state and say nothing about the pile.
    ai->tuning->leaderRobMoneyMax = 100000;  // rich or not, he would still rob
    StartIn(State::RandomMove);
    // The capture is opened after StartIn, so the log line must come from the one step in which he
    // chooses, not from the first frame.
    engine::LogCapture log;
    rt->Step();
    EXPECT_EQ(ai->CurrentState(), c.expected);
    const auto lines = log.Lines(engine::LogLevel::Info);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "IN THIS CONDITION!"), lines.end())
        << "the plan is chosen with its log line";
    if (c.expected == State::LootConqueredBank) {
      // The step before chose the plan; his goal is looked at after one more.
      rt->Step();
      EXPECT_LT(Flat(ai->movement, own->PaymentPoint()->transform()->position()), 0.01f)
          << "he walks onto the pile, where the bundles are picked up";
      for (int i = 0; i < 600 && ai->CurrentState() == State::LootConqueredBank; ++i) rt->Step();
      EXPECT_NE(ai->CurrentState(), State::LootConqueredBank) << "at the pile the plan is done";
    }
  }
}

TEST_F(RivalLeader, BuysInHisOwnZonesWithTheLaterCheckWinning) {
  GameObject* workshop = GameObject::Create("Workshop");
  // An inactive workshop stands for one not bought yet, which is what leaves it for sale.
  workshop->SetActive(false);
  GameObject* workshopZone = GameObject::Create("WorkshopZone");
  workshopZone->transform()->SetPosition({10, 0, 30});
  ai->weaponHouse.Reset(workshop);
  ai->weaponUnlockButton.Reset(workshopZone);
  ai->weaponReforger.Reset(workshopZone->transform());
  struct Case {
    const char* name;
    int money;
    int stepPrice;
    State expected;
  };
  // The three cases share one district, so each sets the state, the wallet and the price again
  // before its step. There is no bank here: BankRobbing is simply the plan left when he can afford
  // nothing.
  StartIn(State::RandomMove);
  // 60 is enough for the workshop and 40 is not. With a step price of 50 both purchases are in
  // reach, and the army step, checked later, replaces the workshop.
  for (Case c : {Case{"60 money, the workshop for sale", 60, 1000, State::WeaponReforgerPurchase},
                 Case{"and the army step in reach", 60, 50, State::ArmyCountUpgrade},
                 Case{"too poor for either", 40, 1000, State::BankRobbing}}) {
    SCOPED_TRACE(c.name);
    ai->currentState = State::RandomMove;
    wallet->SetCountOfMoney(c.money);
    production->amountOfDollarsPerOneUnit = c.stepPrice;
    rt->Step();
    EXPECT_EQ(ai->CurrentState(), c.expected);
  }
  // The last case left him too poor, so the second one is set up again to look at his goal, which
  // is the capacity zone in the same frame as the choice.
  ai->currentState = State::RandomMove;
  wallet->SetCountOfMoney(60);
  production->amountOfDollarsPerOneUnit = 50;
  rt->Step();
  EXPECT_LT(Flat(ai->movement, capacityZone->transform()->position()), 0.01f);
  // The wallet runs dry in the zone: back to choosing.
  wallet->SetCountOfMoney(0);
  rt->Step();
  EXPECT_NE(ai->CurrentState(), State::ArmyCountUpgrade);
}

TEST_F(RivalLeader, BuysTheMortarOnceTwoArmyStepsAreBought) {
  GameObject* mortar = GameObject::Create("Mortar");
  mortar->SetActive(false);
  GameObject* zoneObj = GameObject::Create("MortarZone");
  // The zone stays off until its building and price are set, in the same order as the controller
  // in Build.
  zoneObj->SetActive(false);
  zoneObj->transform()->SetPosition({12, 0, 36});
  auto* zone = zoneObj->AddComponent<MinometUnlockControler>();
  zone->building.Reset(mortar);
  zone->SetRequiredMoneyForUpgrade(300);
  zoneObj->SetActive(true);
  ai->minometUnlockControler.Reset(zone);
  production->amountOfDollarsPerOneUnit = 100000;
  struct Case {
    int steps;
    int money;
    bool buys;
  };
  StartIn(State::RandomMove);
  // The first case has the money but only one step. The last has both steps and exactly the price:
  // 300 against 300 does not buy, he needs more than the price.
  for (Case c : {Case{1, 400, false}, Case{2, 400, true}, Case{2, 300, false}}) {
    SCOPED_TRACE(testing::Message() << c.steps << " steps, " << c.money << " money");
    production->upgradeCountTime = c.steps;
    // Set again in each round, so that no case depends on what the one before did to the price.
    zone->SetRequiredMoneyForUpgrade(300);
    wallet->SetCountOfMoney(c.money);
    ai->currentState = State::AttackEnemyBase;
    rt->Step();
    EXPECT_EQ(ai->CurrentState() == State::BuyRocketLauncher, c.buys);
    if (c.buys) {
      EXPECT_LT(Flat(ai->movement, zoneObj->transform()->position()), 0.01f);
    }
  }
}

// Broke: every tick of the barracks' healing after a hit sent him home again,
// and he stalled there for as long as the healing lasted.
TEST_F(RivalLeader, GoesHomeWhenHisBarracksIsHitUnlessTheHitIsWithinTheShare) {
  struct Case {
    const char* name;
    float share;  // of the barracks' first health
    int damage;
    bool defends;
  };
  // The barracks starts at 1500. At share 1 a hit of 10 leaves 1490, below the whole, and he goes.
  // At share 0.5 the line is 750: a hit of 100 leaves 1400 and he stays, one of 900 leaves 600 and
  // he goes.
  for (Case c : {Case{"any hit, as shipped", 1, 10, true},
                 Case{"a small hit above half", 0.5f, 100, false},
                 Case{"a hit below half", 0.5f, 900, true}}) {
    SCOPED_TRACE(c.name);
    Build();
    // The bank is about 36 away, too far to reach in these few frames, so only the hit can take
    // him out of the robbery.
    Bank({20, 1, 0});
    ai->tuning = std::make_shared<AITuning>();
    ai->tuning->leaderDefendBelowShare = c.share;
    production->amountOfDollarsPerOneUnit = 100000;
    StartIn(State::BankRobbing);
    rt->StepFrames(5);
    ASSERT_EQ(ai->CurrentState(), State::BankRobbing);
    // The stopwatch is shared with other states and has to start from a known value. In the
    // defence 95 frames of 1/60 s, counted twice, give about 3.17 s, just past the 3 s.
    ai->timer = 0;
    ownBarracks->TakeDamage(c.damage);
    rt->Step();
    EXPECT_EQ(ai->CurrentState() == State::BaseDefend, c.defends);
    EXPECT_EQ(ai->previousBarracksHealthPoints, ownBarracks->HealthPoints())
        << "the new health is remembered either way";
    if (c.defends) {
      EXPECT_LT(Flat(ai->movement, home->transform()->position()), 0.01f);
      // The shared timer runs twice a frame in the defence: past 3 s he chooses again.
      rt->StepFrames(95);
      EXPECT_NE(ai->CurrentState(), State::BaseDefend);
    }
  }
  SCOPED_TRACE("the barracks healing after a hit");
  Build();
  Bank({20, 1, 0});
  production->amountOfDollarsPerOneUnit = 100000;
  StartIn(State::BankRobbing);
  ownBarracks->TakeDamage(200);
  rt->Step();
  ASSERT_EQ(ai->CurrentState(), State::BaseDefend);
  rt->StepFrames(95);
  // The defence may have ended in a different plan, so he is put back to robbing before the
  // healing starts.
  ai->currentState = State::BankRobbing;
  for (int tick = 0; tick < 3; ++tick) {
    // The health goes 1310, 1320, 1330, changing each time and still below the first 1500. Only a
    // comparison with the health he remembered tells this from a hit.
    ownBarracks->SetHealthPoints(ownBarracks->HealthPoints() + 10);
    rt->Step();
    EXPECT_EQ(ai->CurrentState(), State::BankRobbing) << "a rise is no hit";
  }
}

TEST_F(RivalLeader, AttackGoesBelowAStandingTowerElseStraightForTheBarracksAndHalts) {
  struct Case {
    const char* name;
    bool towerStands;
    bool towerBought;
    bool baseHasTower = true;
  };
  // Regression for the last: a base with no tower at all left a missing
  // tower to look at; it counts as one that fell.
  for (Case c : {Case{"the tower stands", true, true}, Case{"the tower fell", false, true},
                 Case{"no tower bought", true, false}, Case{"a base without a tower", true, true, false}}) {
    SCOPED_TRACE(c.name);
    Build();
    if (!c.towerStands) enemyTower->isKilled = true;
    // The gunner is still alive here, but his tower is switched off, as one that was not bought.
    if (!c.towerBought) enemyTower->transform()->parent()->gameObject()->SetActive(false);
    if (!c.baseHasTower) enemyTower->transform()->parent()->SetParent(nullptr);
    StartIn(State::AttackEnemyBase);
    rt->Step();
    ASSERT_TRUE(ai->isEnemyChosen);
    // The list keeps a place for the barracks even when its base has no tower. That place is then
    // empty, so the two lists stay equally long.
    ASSERT_EQ(ai->towers.size(), 1u);
    EXPECT_EQ(ai->towers[0].get() != nullptr, c.baseHasTower);
    // With the tower in use the goal is {-12, 2.25, -36}, 4 below the gunner; in the other cases
    // it is the barracks at {0, 0, -40}. The check uses the full distance, since Flat would miss
    // the 4 units of height.
    const Vec3 goal = c.towerStands && c.towerBought && c.baseHasTower
                          ? enemyTower->transform()->position() - Vec3(0, 4, 0)
                          : enemyBarracks->transform()->position();
    EXPECT_LT(glm::length(ai->movement - goal), 0.01f);
  }
  // Within 6 m of the goal (below the tower) he halts where he is and fights from there.
  Build();
  // From here the point below the tower is about 3.6 away on the ground, inside the 6 m.
  leader->GetComponent<engine::NavMeshAgent>()->Warp({-10, 0, -33});
  StartIn(State::AttackEnemyBase);
  rt->Step();
  EXPECT_LT(Flat(ai->movement, Here()), 0.01f);
}

TEST_F(RivalLeader, AFallenEnemyBarracksShrinksBothListsAndSendsHimToChoose) {
  StartIn(State::AttackEnemyBase);
  rt->Step();
  ASSERT_EQ(ai->enemyBarracks.size(), 1u) << "his own base is not a target";
  ASSERT_EQ(ai->towers.size(), 1u);
  engine::Destroy(enemyBarracks);
  // Two frames leave room for the object to go and for him to notice it.
  rt->StepFrames(2);
  EXPECT_TRUE(ai->enemyBarracks.empty());
  EXPECT_TRUE(ai->towers.empty()) << "the paired tower goes with it";
  EXPECT_EQ(ai->CurrentState(), State::RandomMove);
  // With nothing left to attack the plan chooses no target and keeps its goal.
  ai->currentState = State::AttackEnemyBase;
  // Cleared by hand, so that a true after the step could only come from a new choice.
  ai->isEnemyChosen = false;
  ai->movement = Vec3(5, 0, 5);
  rt->Step();
  EXPECT_FALSE(ai->isEnemyChosen);
}

TEST_F(RivalLeader, DodgesWhileHisArmyFightsAndChoosesAgainOnceItHasThinned) {
  Bank({20, 1, 0});
  production->amountOfDollarsPerOneUnit = 100000;
  Group(3);
  EnemyNear();
  StartIn(State::BankRobbing);
  rt->StepFrames(4);  // a sight test falls on one frame in three
  ASSERT_EQ(ai->CurrentState(), State::MoveFightManevrs) << "an enemy in sight and soldiers by";
  // The soldiers fall one by one: with two left he keeps dodging, alone he stops.
  std::vector<engine::Transform*> soldiers;
  // The soldiers are gathered before any is destroyed, because the squad's list of children
  // changes as they fall.
  for (engine::Transform* t : squad->transform()->children())
    if (t->gameObject() != leader) soldiers.push_back(t);
  engine::Destroy(soldiers[0]->gameObject());
  rt->StepFrames(2);
  // The group counts the leader too: two soldiers and himself make 3, and 1 means he is alone.
  EXPECT_EQ(ai->GroupSize(), 3);
  EXPECT_EQ(ai->CurrentState(), State::MoveFightManevrs);
  engine::Destroy(soldiers[1]->gameObject());
  engine::Destroy(soldiers[2]->gameObject());
  rt->StepFrames(2);
  EXPECT_EQ(ai->GroupSize(), 1);
  EXPECT_NE(ai->CurrentState(), State::MoveFightManevrs);
}

TEST_F(RivalLeader, WalksHomeForTheWaitingSoldiersOnceHisGroupHasThinned) {
  Bank({20, 1, -20});
  production->amountOfDollarsPerOneUnit = 100000;
  // About 51 units from the post. At 8 a second the walk takes over 6 s, twice the 3 s of the
  // defence, so a stopwatch that still ran would show.
  leader->GetComponent<engine::NavMeshAgent>()->Warp({20, 0, -15});
  struct Case {
    int group;    // soldiers beside him
    int waiting;  // at the base
    bool home;
  };
  StartIn(State::BankRobbing);
  // Both conditions have to hold: with three beside him even five waiting do not call him, and
  // with one beside him two waiting are too few but three are enough.
  for (Case c : {Case{3, 5, false}, Case{1, 2, false}, Case{1, 3, true}}) {
    SCOPED_TRACE(testing::Message() << c.group << " with him, " << c.waiting << " waiting");
    // The loop runs over a copy of the children, since destroying them may change the list itself.
    // The step below lets them go before the next group is counted.
    for (engine::Transform* t : std::vector<engine::Transform*>(squad->transform()->children()))
      if (t->gameObject() != leader) engine::Destroy(t->gameObject());
    production->army.clear();
    rt->Step();
    Group(c.group);
    for (int i = 0; i < c.waiting; ++i) production->army.emplace_back(GameObject::Create("Waiting"));
    ai->currentState = State::BankRobbing;
    // Having regrouped once keeps him from going again, so the mark is cleared for each case.
    ai->isRegrouped = false;
    rt->Step();
    EXPECT_EQ(ai->CurrentState() == State::BaseDefend && ai->isRegrouping, c.home);
  }
  // The walk home is not cut short by the defence's stopwatch; at home it ends.
  for (int i = 0; i < 900 && ai->isRegrouping; ++i) {
    ASSERT_EQ(ai->CurrentState(), State::BaseDefend) << "frame " << i;
    rt->Step();
  }
  EXPECT_LT(Flat(Here(), home->transform()->position()), 1.5f);
  EXPECT_TRUE(ai->isRegrouped);
  rt->StepFrames(5);
  EXPECT_NE(ai->CurrentState(), State::BaseDefend) << "home once, he does not keep coming back";
}

TEST_F(RivalLeader, AWanderPointOffTheMeshKeepsThePreviousGoal) {
  StartIn(State::RandomMove);
  ai->movement = Vec3(3, 0, 3);
  ai->isFound = false;
  // Far beyond the ground's edge nothing lies within the search distance.
  const Vec3 got = ai->RandomNavSphere({500, 0, 500}, 5, -1);
  EXPECT_EQ(got, Vec3(3, 0, 3)) << "not a zero point in the district's centre";
  EXPECT_TRUE(ai->isFound);
  // This centre lies on the ground, so a search could succeed. The call before has set isFound
  // though, even with nothing found, and while it is set the held point is returned.
  const Vec3 near = ai->RandomNavSphere({10, 0, 10}, 5, -1);
  EXPECT_EQ(near, Vec3(3, 0, 3)) << "the held point lasts until the timer runs out";
}

TEST_F(RivalLeader, TheSameSeedMakesTheSameDecisions) {
  // Each run builds the whole district again, so the second owes nothing to the first but the
  // seed.
  auto trace = [&](uint64_t seed) {
    Build();
    Bank({10, 1, 0});
    Bank({-10, 1, 10}, /*owner=*/1, 12);
    production->amountOfDollarsPerOneUnit = 100000;
    // Set after Build, which seeds with 11, and before the first frame, so that all his decisions
    // draw on this seed.
    engine::Random::InitState(seed);
    std::vector<std::pair<State, Vec3>> seen;
    StartIn(State::RandomMove);
    for (int i = 0; i < 1200; ++i) {
      rt->Step();
      // Only changes of state are kept, each with the goal of that frame. The comparison below is
      // exact, so a goal that differs in the last digit already counts as another game.
      if (seen.empty() || seen.back().first != ai->CurrentState())
        seen.emplace_back(ai->CurrentState(), ai->movement);
    }
    return seen;
  };
  const auto first = trace(5);
  const auto again = trace(5);
  // Without this, two runs in which he hardly decided anything would agree and prove nothing.
  ASSERT_GT(first.size(), 3u) << "he changed his plans several times";
  EXPECT_EQ(first, again);
  EXPECT_NE(trace(6), first) << "another seed plays another game";
}

}  // namespace
