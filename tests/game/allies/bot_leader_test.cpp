// The bot leader's AI on a small district built in code: the player's base
// with its barracks and defence point, a rival base and a base of another
// rival, banks under their marker and the navigation mesh of a flat square.
// The bot command stands on its own, under no base. Each test sets the
// leader up, steps real frames and looks at his state and goal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "flow/game_state/ui_manager.h"
#include "game/allies/bot_follow_movement.h"
#include "game/allies/players_bot_movement.h"
#include "game/army/barracks.h"
#include "game/combat/barracks_support.h"
#include "game/combat/shoot_combat.h"
#include "game/combat/team_defining.h"
#include "game/economy/conquest.h"
#include "game/economy/economy_markers.h"
#include "tests/engine/nav/nav_test_world.h"
#include "tests/game/ai/counting_health.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using State = PlayersBotMovement::AIState;
using ai_test::CountingHealth;

// The leader is stepped through real frames on a flat square, and the tests look at the state he
// is in and the goal he walks to. A test adds its banks, soldiers or enemies to the built
// district, waits out his start pause, forces a state on him and lets his own update choose from
// there. The district can be rebuilt within a test, so each row of a table starts with a new
// scene. Distances are taken on the ground, with height dropped, because zones may lie above the
// floor he walks on.
float Flat(const Vec3& a, const Vec3& b) {
  Vec3 d = a - b;
  d.y = 0;
  return glm::length(d);
}

// The raw pointers belong to the runtime's scene. Build replaces the runtime and then sets them
// anew, so a pointer a test took before calling Build must not be used after it.
class BotLeader : public ::testing::Test {
 protected:
  std::unique_ptr<engine::Runtime> rt;
  GameObject* squad = nullptr;
  GameObject* leader = nullptr;
  PlayersBotMovement* ai = nullptr;
  CountingHealth* playerBarracks = nullptr;
  GameObject* defendPoint = nullptr;
  GameObject* bankMarker = nullptr;
  GameObject* redBarracks = nullptr;
  GameObject* greenBarracks = nullptr;

  void SetUp() override { Build(); }
  void Build() {
    // Dropped before the new one is made: a plain assignment would construct the second runtime
    // while the first still exists.
    rt.reset();
    rt = std::make_unique<engine::Runtime>();
    // A fixed seed makes his random choices the same on every run.
    engine::Random::InitState(5);
    engine::NavGeometry ground;
    // Centred on the origin, the square runs from -45 to 45 on both axes, so the bases at z = -40
    // and z = 40 lie on the mesh.
    ground.AddGroundQuad({.centre = {0, 0, 0}, .size = {90, 90}});
    auto& nav = rt->activeScene()->System<engine::NavigationSystem>();
    ASSERT_EQ(nav.Load(ground, turf_test::TestSettings(), "", "bot").status,
              engine::NavStatus::Ok);
    UIManager::currentState = GameState::Game;

    // The player's base in the south names no side; its barracks is side 0's.
    GameObject* playerBase = Base("PlayerBase", -1);
    playerBarracks = Body("Barracks", playerBase, {0, 0, -40}, 3000);
    // The three barracks carry the same component, so it cannot tell his own from a rival's; that
    // has to come from the side.
    playerBarracks->gameObject()->AddComponent<BarracksConsequnce>();
    // The base root got no team component, so this controller's id is what ties the base to side
    // 0.
    Production(playerBase, 0);
    defendPoint = GameObject::Create("LeaderPost", playerBase->transform());
    defendPoint->transform()->SetPosition({0, 0, -34});
    // Two rival bases, north-east and north-west.
    GameObject* red = Base("RivalBase1", 1);
    redBarracks = Body("Barracks", red, {30, 0, 40}, 1500)->gameObject();
    redBarracks->AddComponent<BarracksConsequnce>();
    GameObject* green = Base("RivalBase2", 2);
    greenBarracks = Body("Barracks", green, {-30, 0, 40}, 1500)->gameObject();
    greenBarracks->AddComponent<BarracksConsequnce>();

    squad = GameObject::Create("BotCommand");
    leader = GameObject::Create("BotLeader", squad->transform());
    // Off until his components and references are set, so his first active frame already finds the
    // barracks and the defence point.
    leader->SetActive(false);
    leader->SetTag("PlayerLeader");
    leader->SetLayer(engine::LayerMask::NameToLayer("Player"));
    leader->transform()->SetPosition({6, 0, -30});
    leader->AddComponent<engine::CharacterController>();
    leader->AddComponent<engine::NavMeshAgent>()->SetSpeed(8);
    leader->AddComponent<CountingHealth>()->healthPoints = 1200;
    auto* combat = leader->AddComponent<ShootCombat>();
    combat->SetSightRange(8);
    combat->SetWhatIsEnemy(engine::LayerMask::GetMask({"EnemyLayer"}));
    ai = leader->AddComponent<PlayersBotMovement>();
    ai->barracks.Reset(playerBarracks);
    // When the barracks is hit he is sent to this transform, 6 m in front of it: z = -34 against
    // -40.
    ai->purchaseUnitsButton.Reset(defendPoint->transform());
    leader->SetActive(true);

    bankMarker = GameObject::Create("Banks");
    bankMarker->AddComponent<BankHandler>();
  }
  // The state is static and would otherwise stay at Game after the runtime is gone.
  void TearDown() override { UIManager::currentState = GameState::None; }

  // A base root; `side` -1 names none (the player's base).
  GameObject* Base(const std::string& name, int side) {
    GameObject* base = GameObject::Create(name);
    base->SetActive(false);
    base->AddComponent<BaseHandler>();
    if (side >= 0) {
      auto* team = base->AddComponent<TeamDefining>();
      team->teamID = side;
      // Switched off before the base goes active, so it serves as a plain holder of the side
      // number.
      team->SetEnabled(false);  // its colouring of the base is not what is tested
    }
    base->SetActive(true);
    return base;
  }
  void Production(GameObject* base, int side) {
    GameObject* ctl = GameObject::Create("BarracksController", base->transform());
    ctl->SetActive(false);
    auto* p = ctl->AddComponent<UnitsPurchaseController>();
    p->countOfUnits = 0;
    p->id = side;
    // Left off with no units to make: the leader needs its side, not its production.
    p->SetEnabled(false);
    ctl->SetActive(true);
  }
  CountingHealth* Body(const std::string& name, GameObject* parent, Vec3 at, int hp) {
    GameObject* g = GameObject::Create(name, parent->transform());
    g->transform()->SetPosition(at);
    auto* h = g->AddComponent<CountingHealth>();
    h->healthPoints = hp;
    return h;
  }
  // A bank whose zone lies at `at`; `owner` -1: nobody has taken it.
  ConquerBuildingController* Bank(Vec3 at, int owner = -1, int bundles = 0) {
    GameObject* bank = GameObject::Create("Bank", bankMarker->transform());
    GameObject* zone = GameObject::Create("ConquestZone", bank->transform());
    // Only the zone is moved; the bank object stays at the marker. Goals are therefore compared
    // with the position of the returned controller, which sits on the zone.
    zone->transform()->SetPosition(at);
    GameObject* pile = GameObject::Create("Pile", bank->transform());
    for (int i = 0; i < bundles; ++i) GameObject::Create("Bundle", pile->transform());
    auto* c = zone->AddComponent<ConquerBuildingController>();
    c->SetPaymentPoint(pile);
    c->SetEnabled(false);  // the tests say who holds it
    // Side 0 is a real owner, the leader's own, so the test is for zero or more and not for a
    // nonzero value.
    if (owner >= 0) {
      c->SetIsConquered(true);
      c->SetID(owner);
    }
    return c;
  }
  void Soldiers(int n) {
    // Bare children of the squad are enough here: the leader's choices depend on how many there
    // are, not on what they can do.
    for (int i = 0; i < n; ++i) GameObject::Create("Soldier", squad->transform());
  }
  // The default 3 m is well inside his sight range of 8 m, and the large health keeps the enemy
  // alive for the whole case.
  GameObject* EnemyNear(Vec3 offset = {3, 0, 0}) {
    GameObject* g = GameObject::Create("Enemy");
    g->SetLayer(engine::LayerMask::NameToLayer("EnemyLayer"));
    g->transform()->SetPosition(leader->transform()->position() + offset);
    g->AddComponent<engine::SphereCollider>();
    g->AddComponent<CountingHealth>()->healthPoints = 100000;
    return g;
  }
  // Past the start wait, into a state of his own.
  void StartIn(State s) {
    // 200 frames are about 3.3 s, enough to outlast the two-second wait; the bound turns a leader
    // who never starts into a failure.
    for (int i = 0; i < 200 && ai->CurrentState() == State::None; ++i) rt->Step();
    ASSERT_NE(ai->CurrentState(), State::None) << "the start wait is over";
    // Overwrites the state he chose himself, between frames, so the next step acts on the forced
    // one.
    ai->currentState = s;
  }
  Vec3 Here() const { return leader->transform()->position(); }
};

TEST_F(BotLeader, WaitsTwoSecondsThenAttacksOnlyTheBarracksOfTheOtherSides) {
  // 100 frames are about 1.67 s, still short of two seconds.
  rt->StepFrames(100);
  EXPECT_EQ(ai->CurrentState(), State::None) << "still in the start wait";
  StartIn(State::AttackEnemyBase);
  ASSERT_EQ(ai->enemyBarracks.size(), 2u)
      << "the player's base is his side's though he stands under none of it";
  for (const auto& b : ai->enemyBarracks)
    EXPECT_TRUE(b.get() == redBarracks->transform() || b.get() == greenBarracks->transform());
  rt->Step();
  EXPECT_TRUE(ai->isEnemyChosen);
  const float toRed = Flat(ai->movement, redBarracks->transform()->position());
  const float toGreen = Flat(ai->movement, greenBarracks->transform()->position());
  // Either rival will do: the test settles that he leaves his own side's barracks alone, not which
  // rival he picks.
  EXPECT_TRUE(toRed < 0.01f || toGreen < 0.01f) << "he walks to a rival barracks";

  engine::Destroy(redBarracks);
  engine::Destroy(greenBarracks);
  // Two frames are needed: the barracks vanish at the end of the first, and he can find them gone
  // in the second.
  rt->Step();
  rt->Step();
  EXPECT_TRUE(ai->enemyBarracks.empty());
  EXPECT_NE(ai->CurrentState(), State::AttackEnemyBase) << "a fallen barracks sends him to choose again";
}

TEST_F(BotLeader, RobsTheNearestBankHisSideHasNotTakenIncludingUntakenOnes) {
  struct Case {
    const char* name;
    int nearOwner;  // the bank beside him
    bool chosen;    // he robs it, not the far one
  };
  for (Case c : {Case{"nobody's yet", -1, true}, Case{"a rival's", 1, true},
                 Case{"already his side's", 0, false}}) {
    SCOPED_TRACE(c.name);
    // A new scene for each row, so banks of an earlier row are not in his list and the numbering
    // starts at 0 again.
    Build();
    // From his start at (6, -30) this bank is about 4.5 m away and the other about 62 m, so only
    // ownership can make him pass it by.
    ConquerBuildingController* near = Bank({8, 1, -26}, c.nearOwner);
    ConquerBuildingController* far = Bank({-30, 1, 20});
    StartIn(State::BankRobbing);
    rt->Step();
    // His update may change the state by itself; the goal below means a bank only while he is
    // still robbing.
    ASSERT_EQ(ai->CurrentState(), State::BankRobbing);
    const Vec3 goal = (c.chosen ? near : far)->transform()->position();
    EXPECT_LT(Flat(ai->movement, goal), 0.01f);
    // The number follows the order in which the banks were made: the near one is 0, the far one 1.
    EXPECT_EQ(ai->currentNumberOfBank, c.chosen ? 0 : 1);
  }
}

TEST_F(BotLeader, StandsAtABankUntilHisSideTakesItOrHisTimeIsUp) {
  ConquerBuildingController* bank = Bank({8, 0, -26});
  StartIn(State::BankRobbing);
  for (int i = 0; i < 300 && Flat(Here(), bank->transform()->position()) > 1.0f; ++i) rt->Step();
  // A few frames inside the zone let the robbing timer rise above zero.
  rt->StepFrames(5);
  ASSERT_EQ(ai->CurrentState(), State::BankRobbing);
  EXPECT_GT(ai->bankRobTimer, 0) << "standing in the zone";
  // Taken from outside, as the controller is off: conquered and held by side 0, which is his own.
  bank->SetIsConquered(true);
  bank->SetID(0);
  rt->Step();
  EXPECT_FALSE(ai->isBankChosen) << "his side holds it: the choice is dropped at once";
  EXPECT_EQ(ai->bankRobTimer, 0);
}

TEST_F(BotLeader, AHitOnThePlayersBarracksSendsHimToTheDefencePointWhateverHeDoes) {
  // About 38 m from where he starts, so he is still on his way there when the hit comes.
  Bank({30, 1, 0});
  StartIn(State::BankRobbing);
  rt->StepFrames(3);
  // Set to zero so that the frame counts below start from a known figure.
  ai->timer = 0;
  playerBarracks->TakeDamage(50);
  rt->Step();
  EXPECT_EQ(ai->CurrentState(), State::BaseDefend);
  EXPECT_LT(Flat(ai->movement, defendPoint->transform()->position()), 0.01f);
  // The stopwatch grows twice a frame while he defends: 3 s of it is 1.5 s of play.
  rt->StepFrames(80);
  // With the hit frame that makes 81 frames; counted double at 60 frames a second they give 2.7 s,
  // short of 3. The 20 frames below bring it to about 3.4 s.
  EXPECT_EQ(ai->CurrentState(), State::BaseDefend);
  rt->StepFrames(20);
  EXPECT_NE(ai->CurrentState(), State::BaseDefend) << "the defence is over";
  // A barracks that heals and is hit again is a new hit too.
  playerBarracks->healthPoints += 50;
  // He has to see the healed 3000 before the next hit. The 10 points leave 2990, still above the
  // 2950 of the first hit, so a comparison with that old figure would miss it.
  rt->Step();
  playerBarracks->TakeDamage(10);
  rt->Step();
  EXPECT_EQ(ai->CurrentState(), State::BaseDefend) << "measured from the healed figure";
}

TEST_F(BotLeader, DodgesOnlyWithTwoSoldiersAndLeavesPostsToBanksWithNone) {
  struct Case {
    const char* name;
    int soldiers;
    State from;
    State expected;
  };
  // The rows differ in the number of soldiers: two is the least that lets him dodge, one leaves
  // him at the bank, and none takes him off a post.
  for (Case c : {Case{"two soldiers: dodge", 2, State::BankRobbing, State::MoveFightManevrs},
                 Case{"one soldier: no dodge", 1, State::BankRobbing, State::BankRobbing},
                 Case{"no soldier: posts give way to banks", 0, State::ConquerBattleUnits,
                      State::BankRobbing}}) {
    SCOPED_TRACE(c.name);
    Build();
    Bank({30, 1, 0});
    Soldiers(c.soldiers);
    StartIn(c.from);
    // Placed after the start wait and beside where he stands now. The last row gets no enemy, so
    // the change of state there comes from the missing soldiers alone.
    if (c.from == State::BankRobbing) EnemyNear();
    rt->StepFrames(2);
    EXPECT_EQ(ai->CurrentState(), c.expected);
  }
}

TEST_F(BotLeader, AWanderPointOffTheMeshKeepsThePreviousGoal) {
  StartIn(State::RandomMove);
  // Away from the origin on purpose: a fallback to the centre would be about 7 m off and show up
  // in the check.
  ai->movement = Vec3(5, 0, 5);
  ai->isFound = false;
  // Nothing of the 90 m square lies within 5 m of a point this far out.
  const Vec3 got = ai->RandomNavSphere({500, 0, 500}, 5, -1);
  EXPECT_LT(Flat(got, {5, 0, 5}), 0.01f) << "not the district's centre, not a point off the mesh";
  // Cleared again so that the second search starts from the same flag as the first.
  ai->isFound = false;
  const Vec3 on = ai->RandomNavSphere(Here(), 5, -1);
  EXPECT_LT(Flat(on, Here()), 5.01f) << "on the mesh a point near him is found";
}

TEST_F(BotLeader, AFollowerKeepsItsPlaceBesideTheLeaderAndShootsWhatItSees) {
  ai->SetEnabled(false);  // the leader goes where the test puts him
  GameObject* soldier = GameObject::Create("BotSoldier", squad->transform());
  soldier->SetActive(false);
  soldier->SetLayer(engine::LayerMask::NameToLayer("Player"));
  // The place beside the leader, 2 m to one side and 1 m back, which the soldier has to keep from
  // here on.
  soldier->transform()->SetPosition(Here() + Vec3(2, 0, -1));
  soldier->AddComponent<engine::CharacterController>();
  auto* legs = soldier->AddComponent<engine::NavMeshAgent>();
  legs->SetSpeed(5.5f);
  legs->SetAcceleration(20);
  legs->SetStoppingDistance(0.1f);
  legs->radius = 0.35f;
  soldier->AddComponent<CountingHealth>()->healthPoints = 100;
  auto* gun = soldier->AddComponent<ShootCombat>();
  gun->SetSightRange(6);
  gun->SetWhatIsEnemy(engine::LayerMask::GetMask({"EnemyLayer"}));
  auto* follower = soldier->AddComponent<BotFollowMovement>();
  // Given before the soldier is switched on, so the leader is known from its first frame.
  follower->SetLeaderUnit(leader->transform());
  soldier->SetActive(true);
  rt->Step();
  // Kept as an offset from the leader and taken after a frame has run, so the later checks hold
  // wherever he goes.
  const Vec3 place = soldier->transform()->position() - Here();
  // The leader walks off; the soldier keeps its place around him.
  leader->GetComponent<engine::NavMeshAgent>()->Warp(Here() + Vec3(10, 0, 6));
  // Three seconds at 5.5 m/s cover up to 16.5 m, more than the 11.7 m the leader was moved.
  for (int i = 0; i < 180; ++i) rt->Step();
  EXPECT_LT(Flat(soldier->transform()->position() - Here(), place), 0.5f);
  // An enemy in sight is shot at from that place.
  GameObject* enemy = GameObject::Create("Enemy");
  enemy->SetLayer(engine::LayerMask::NameToLayer("EnemyLayer"));
  // 4 m away, inside the soldier's sight range of 6 m, so it can shoot without leaving its place.
  enemy->transform()->SetPosition(soldier->transform()->position() + Vec3(0, 0, 4));
  enemy->AddComponent<engine::SphereCollider>();
  auto* target = enemy->AddComponent<CountingHealth>();
  target->healthPoints = 100000;
  for (int i = 0; i < 120; ++i) rt->Step();
  EXPECT_GT(target->hits, 0);
  EXPECT_LT(Flat(soldier->transform()->position() - Here(), place), 0.5f) << "it only turns and shoots";
}

}  // namespace
