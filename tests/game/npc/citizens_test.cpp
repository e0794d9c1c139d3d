// Citizens: the spawner puts one at each walk point it has (never past the
// last), a citizen walks the loop in order from a random start pausing at each
// point, and runs for the farthest point when a fight breaks out near him.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "game/combat/shoot_combat.h"
#include "game/npc/citizens.h"
#include "tests/engine/nav/nav_test_world.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// On the nav mesh's surface south of the wall (the wall runs along z = 0).
constexpr float kY = 0.1f;
// The points' order is the loop order, and a citizen's pointNumber indexes it from 0. From the
// first point the second is about 10.6 m away and the third 16 m, which the flight test relies on.
const std::vector<Vec3> kLoop = {{-8, kY, -8}, {0, kY, -15}, {8, kY, -8}};

class Citizens : public ::testing::Test {
 protected:
  engine::Runtime rt;
  engine::AssetDatabase db{std::string(TURF_FIXTURES_DIR) + "/npc"};
  engine::TemplateRef citizen, statue;

  void SetUp() override {
    // Set before the templates load and cleared again in TearDown, because `db` dies with the
    // fixture and the current-database pointer would otherwise outlive it.
    engine::AssetDatabase::SetCurrent(&db);
    engine::LoadContext ctx("citizens test", &db);
    citizen.asset = db.LoadTemplate("citizen.json", ctx);
    statue.asset = db.LoadTemplate("statue.json", ctx);
    ASSERT_TRUE(ctx.ok()) << ctx.errors()[0];
    // The mesh is loaded here, before any test creates a citizen whose agent needs it.
    auto& nav = rt.activeScene()->System<engine::NavigationSystem>();
    ASSERT_EQ(nav.Load(turf_test::WallLevel(), turf_test::TestSettings(), "", "citizens").status,
              engine::NavStatus::Ok);
  }
  void TearDown() override { engine::AssetDatabase::SetCurrent(nullptr); }

  GameObject* MakePoints(const std::vector<Vec3>& at) {
    GameObject* parent = GameObject::Create("WalkPoints");
    // Names count from 1 while pointNumber counts from 0, so "Point1" is point 0.
    for (size_t i = 0; i < at.size(); ++i)
      GameObject::Create("Point" + std::to_string(i + 1), parent->transform())
          ->transform()
          ->SetPosition(at[i]);
    return parent;
  }
  CitizenSpawner* MakeSpawner(std::vector<engine::TemplateRef> templates, GameObject* points) {
    GameObject* g = GameObject::Create("Citizens");
    // Kept inactive until the templates and points are filled in, so the component does not come
    // alive with empty fields.
    g->SetActive(false);
    auto* s = g->AddComponent<CitizenSpawner>();
    s->citizens = std::move(templates);
    s->points.Reset(points->transform());
    g->SetActive(true);
    return s;
  }
  // Converts seconds to frames at 60 a second. Adding 0.5 rounds to the nearest frame, so 2.2 s
  // gives 132 frames even if the float product falls just short.
  void StepSeconds(float s) { rt.StepFrames(static_cast<int>(s * 60.0f + 0.5f)); }
};

// The expected count is the smaller of templates and points, and a fault is due only when
// templates outnumber points: 5 templates on 2 points make 2 citizens and one error.
TEST_F(Citizens, SpawnerPutsOneAtEachPointItHasAndNeverReadsPastTheLast) {
  struct Case {
    size_t templates, points, made;
    bool fault;
  };
  for (Case c : {Case{2, 3, 2, false}, Case{3, 3, 3, false}, Case{5, 2, 2, true},
                 Case{1, 0, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.templates) + " templates, " + std::to_string(c.points) +
                 " points");
    engine::LogCapture log;
    // Takes the first c.points entries of the loop, so a case may ask for at most three points; 0
    // gives a parent with no children.
    std::vector<Vec3> at(kLoop.begin(), kLoop.begin() + static_cast<long>(c.points));
    GameObject* points = MakePoints(at);
    CitizenSpawner* spawner = MakeSpawner(std::vector<engine::TemplateRef>(c.templates, citizen), points);
    rt.Step();
    // Fatal, because the loop below indexes newCitizens up to this count.
    ASSERT_EQ(spawner->newCitizens.size(), c.made);
    for (size_t i = 0; i < c.made; ++i) {
      CitizensWalking* w = spawner->newCitizens[i].get();
      ASSERT_TRUE(w);
      EXPECT_EQ(w->PointsParent(), points->transform());
      EXPECT_EQ(w->transform()->parent(), spawner->transform());
      EXPECT_LT(engine::math::Distance(w->transform()->position(), at[i]), 0.3f);
    }
    const auto errors = log.Lines(engine::LogLevel::Error);
    // One line covers the whole shortage, however many templates are left over.
    ASSERT_EQ(errors.size(), c.fault ? 1u : 0u);
    if (c.fault) {
      EXPECT_NE(errors[0].find("object \"Citizens\": component CitizenSpawner: field \"citizens\": " +
                               std::to_string(c.templates) + " templates but " +
                               std::to_string(c.points) + " walk points"),
                std::string::npos)
          << errors[0];
    }
    engine::Destroy(spawner->gameObject());
    engine::Destroy(points);
    // A step between cases lets the destroyed objects go before the next spawner is made.
    rt.Step();
  }
}

TEST_F(Citizens, ATemplateWithoutAWalkIsNamedAndTheOthersStillWalk) {
  engine::LogCapture log;
  // The statue comes first on purpose: a spawner that gave up at the bad template would leave no
  // citizen at all.
  CitizenSpawner* spawner = MakeSpawner({statue, citizen}, MakePoints(kLoop));
  rt.Step();
  // The list holds walkers only, so the statue leaves no empty slot in it.
  ASSERT_EQ(spawner->newCitizens.size(), 1u);
  const auto errors = log.Lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("template of \"Statue\" has no CitizensWalking"), std::string::npos)
      << errors[0];
}

// One citizen, three points: each visit stops about 5 s, and the points come in loop order.
TEST_F(Citizens, WalksTheLoopInOrderFromARandomStartPausingAtEachPoint) {
  std::vector<int> starts;
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    // Seeded before the spawner exists, so that the start drawn later is the same on every run.
    engine::Random::InitState(seed);
    CitizenSpawner* spawner = MakeSpawner({citizen}, MakePoints(kLoop));
    rt.Step();
    ASSERT_EQ(spawner->newCitizens.size(), 1u);
    CitizensWalking* w = spawner->newCitizens[0].get();
    rt.Step();  // the walk waits a frame before it draws its start
    starts.push_back(w->pointNumber);

    std::vector<int> visits;
    std::vector<double> stays;
    double arrived = -1;
    bool wasOn = false;
    // Runs for at most 2400 frames, or 40 s, and stops at the fourth arrival. Four visits on three
    // points force the loop to wrap once, as in 1, 2, 0, 1.
    for (int frame = 0; frame < 60 * 40 && visits.size() < 4; ++frame) {
      rt.Step();
      // Only the change of isOnPos counts: turning on records a visit and its time, turning off
      // records how long he stayed. The fourth visit ends the loop on arrival, so three stays are
      // measured.
      if (w->isOnPos && !wasOn) {
        visits.push_back(w->pointNumber);
        arrived = engine::Time::timeAsDouble();
      }
      if (!w->isOnPos && wasOn) stays.push_back(engine::Time::timeAsDouble() - arrived);
      wasOn = w->isOnPos;
    }
    ASSERT_EQ(visits.size(), 4u);
    EXPECT_EQ(visits[0], starts.back());
    // Each visit is the next index modulo 3, so point 2 is followed by point 0.
    for (size_t i = 1; i < visits.size(); ++i) EXPECT_EQ(visits[i], (visits[i - 1] + 1) % 3);
    for (double s : stays) EXPECT_NEAR(s, 5.0, 0.1);
    engine::Destroy(spawner->gameObject());
    rt.Step();
  }
  // Six seeds do not all draw the same start.
  EXPECT_NE(std::count(starts.begin(), starts.end(), starts[0]), static_cast<long>(starts.size()));
}

TEST_F(Citizens, ShowsWalkingOnlyWhileHisAgentMoves) {
  CitizenSpawner* spawner = MakeSpawner({citizen}, MakePoints(kLoop));
  rt.Step();
  CitizensWalking* w = spawner->newCitizens[0].get();
  engine::Animator* animator = w->gameObject()->GetComponent<engine::Animator>();
  ASSERT_TRUE(animator);
  ASSERT_EQ(w->_animator.get(), animator);
  const int isWalking = engine::Animator::StringToHash("IsWalking");
  bool walked = false, stood = false;
  // Twenty seconds, long enough to see both a walk and a pause of about 5 s.
  for (int frame = 0; frame < 60 * 20; ++frame) {
    rt.Step();
    const float pace = glm::length(w->_navMeshAgent->Velocity());
    // Walking needs to show in just one fast frame, while every standing frame below must have it
    // off. Paces between 0.05 and 1 are not judged, which leaves room for speeding up and slowing
    // down.
    if (pace > 1) walked |= animator->GetBool(isWalking);
    if (w->isOnPos && pace < 0.05f) {
      stood = true;
      EXPECT_FALSE(animator->GetBool(isWalking));
    }
  }
  // Without these two the test could pass having never seen him walk or stand.
  EXPECT_TRUE(walked);
  EXPECT_TRUE(stood);
}

// A fighter with an enemy in sight scares him; the same fighter at peace, or
// a citizen with no scare radius, does not.
TEST_F(Citizens, RunsForTheFarthestPointFromAFightNearHim) {
  struct Case {
    const char* name;
    float scareRadius;
    bool fighting;
    bool runs;
  };
  const int playerLayer = 9;  // "Player", by the engine's contract
  // The second and third cases each change one condition of the first, so each shows that its
  // condition alone is enough to prevent the flight.
  for (Case c : {Case{"a fight near", 6, true, true}, Case{"a fighter at peace", 6, false, false},
                 Case{"no scare radius", 0, true, false}}) {
    SCOPED_TRACE(c.name);
    CitizenSpawner* spawner = MakeSpawner({citizen}, MakePoints(kLoop));
    rt.Step();
    CitizensWalking* w = spawner->newCitizens[0].get();
    w->scareRadius = c.scareRadius;
    // A mask with one bit per layer; layer 9 sets bit 9.
    w->fightLayers = engine::LayerMask(1u << playerLayer);
    w->fleeSpeed = 9;
    w->fleeTime = 2;
    StepSeconds(1.5f);  // past the random start delay
    ASSERT_FALSE(w->IsFleeing());
    // Read before the scare, to check that the flight gives this speed back when it ends.
    const float walkSpeed = w->_navMeshAgent->Speed();

    // The fight is at the first point; the third is the farthest from it.
    GameObject* fighter = GameObject::Create("Fighter");
    fighter->SetLayer(playerLayer);
    fighter->transform()->SetPosition(kLoop[0] + Vec3(0, 0, 1));
    fighter->AddComponent<engine::SphereCollider>();
    auto* combat = fighter->AddComponent<ShootCombat>();
    // Set by hand, so the fighter needs no real enemy in the scene.
    combat->SetIsEnemyInSightRange(c.fighting);
    // Puts him about 1.4 m from the fighter, well inside the radius of 6, whatever point he had
    // started for.
    w->_navMeshAgent->Warp(kLoop[0] + Vec3(1, 0, 0));
    // scanInterval is counted in frames; a full interval and two spare frames make sure a scan
    // falls within the wait.
    rt.StepFrames(w->scanInterval + 2);

    EXPECT_EQ(w->IsFleeing(), c.runs);
    if (c.runs) {
      // Index 2 is the third point, about 16 m from the fighter against 11.3 m for the second.
      EXPECT_EQ(w->pointNumber, 2);
      EXPECT_FLOAT_EQ(w->_navMeshAgent->Speed(), 9);
      EXPECT_LT(engine::math::Distance(w->_navMeshAgent->Destination(), kLoop[2]), 0.5f);
      // The fighter goes first, so that no later scan can renew the flight. The 2.2 s then outlast
      // the fleeTime of 2 s.
      engine::Destroy(fighter);
      StepSeconds(2.2f);
      EXPECT_FALSE(w->IsFleeing());
      EXPECT_FLOAT_EQ(w->_navMeshAgent->Speed(), walkSpeed);
    } else {
      engine::Destroy(fighter);
    }
    engine::Destroy(spawner->gameObject());
    rt.Step();
  }
}

TEST_F(Citizens, APointlessCitizenIsNamedAndStandsStill) {
  engine::LogCapture log;
  // Made straight from the template, with no spawner to hand him his points.
  GameObject* g = engine::Instantiate(citizen);
  ASSERT_TRUE(g);
  g->transform()->SetPosition({0, kY, -5});
  rt.StepFrames(3);
  const auto errors = log.Lines(engine::LogLevel::Error);
  // Still a single line after three frames, so the fault is not repeated on each one.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("component CitizensWalking: field \"pointsParent\": has no walk points"),
            std::string::npos)
      << errors[0];
}

}  // namespace
