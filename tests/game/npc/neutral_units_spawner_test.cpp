// Neutral guards: the first points are held from the first frame (never more
// than there are points), a fallen guard comes back after spawnTime while the
// building is not firmly held, and a point another side's guard took in the
// meantime is left to him.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/log.h"
#include "engine/ui/image.h"
#include "game/army/busy_point_checker.h"
#include "game/economy/conquest.h"
#include "game/npc/neutral_units_spawner.h"

namespace {

using engine::GameObject;
using engine::Vec3;

class NeutralGuards : public ::testing::Test {
 protected:
  engine::Runtime rt;
  engine::AssetDatabase db{std::string(TURF_FIXTURES_DIR) + "/npc"};
  engine::TemplateRef guard;
  ConquerBuildingController* building = nullptr;
  engine::Image* bar = nullptr;
  GameObject* pointsParent = nullptr;
  std::vector<BusyPointChecker*> points;

  void SetUp() override {
    engine::AssetDatabase::SetCurrent(&db);
    engine::LoadContext ctx("neutral guards test", &db);
    guard.asset = db.LoadTemplate("guard.json", ctx);
    ASSERT_TRUE(ctx.ok()) << ctx.errors()[0];
    GameObject* zone = GameObject::Create("ConquestZone");
    zone->SetActive(false);
    building = zone->AddComponent<ConquerBuildingController>();
    bar = GameObject::Create("Bar")->AddComponent<engine::Image>();
    bar->fillAmount = 0;  // nobody's yet
    building->SetFillableImage(bar);
    zone->SetActive(true);
    // The tests say how the building is held; its own claim rules stay out of it.
    building->SetEnabled(false);
  }
  void TearDown() override { engine::AssetDatabase::SetCurrent(nullptr); }

  void MakePoints(int count) {
    pointsParent = GameObject::Create("GuardPoints");
    for (int i = 0; i < count; ++i) {
      GameObject* p = GameObject::Create("Point" + std::to_string(i), pointsParent->transform());
      p->transform()->SetPosition({3.0f * static_cast<float>(i), 0, 6.5f});
      points.push_back(p->AddComponent<BusyPointChecker>());
    }
  }
  NeutralUnitsSpawner* MakeSpawner(int guards, bool withTemplate = true) {
    GameObject* g = GameObject::Create("NeutralGuards");
    g->SetActive(false);
    auto* s = g->AddComponent<NeutralUnitsSpawner>();
    if (withTemplate) s->neutralUnit = guard;
    s->squadPointsParent.Reset(pointsParent);
    s->numberOfSpawnedUnits = guards;
    s->_conquerBuildingController.Reset(building);
    g->SetActive(true);
    return s;
  }
  // The building as a side left it: conquered or not, its bar at `fill`.
  void Hold(bool conquered, float fill) {
    building->SetIsConquered(conquered);
    bar->fillAmount = fill;
  }
  void StepSeconds(float s) { rt.StepFrames(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST_F(NeutralGuards, TheFirstPointsAreHeldFromTheFirstFrameAndNeverMoreThanThereArePoints) {
  struct Case {
    int guards, points, held;
    bool withTemplate;
    const char* fault;  // what the one error line says, or none
  };
  const Case cases[] = {
      {2, 3, 2, true, nullptr},
      {3, 3, 3, true, nullptr},
      {0, 3, 0, true, nullptr},
      {5, 3, 3, true,
       "component NeutralUnitsSpawner: field \"numberOfSpawnedUnits\": 5 guards but 3 squad points "
       "under \"squadPointsParent\"; 3 are held"},
      {2, 0, 0, true, "field \"numberOfSpawnedUnits\": 2 guards but 0 squad points"},
      {2, 3, 0, false, "field \"neutralUnit\": is not set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.guards) + " guards, " + std::to_string(c.points) + " points");
    engine::LogCapture log;
    points.clear();
    MakePoints(c.points);
    NeutralUnitsSpawner* s = MakeSpawner(c.guards, c.withTemplate);
    rt.Step();
    EXPECT_EQ(s->HeldPoints(), c.held);
    EXPECT_EQ(static_cast<int>(s->transform()->children().size()), c.held);
    for (int i = 0; i < c.points; ++i) {
      BusyPointChecker* p = points[static_cast<size_t>(i)];
      const bool held = i < c.held;
      EXPECT_EQ(p->IsBusy(), held) << "point " << i;
      if (!held) continue;
      ASSERT_TRUE(p->Unit());
      EXPECT_EQ(p->Unit()->transform()->parent(), s->transform());
      EXPECT_LT(engine::math::Distance(p->Unit()->transform()->position(),
                                       p->transform()->position()),
                1e-4f);
      // Unrotated, whatever the template's own turn.
      EXPECT_NEAR(p->Unit()->transform()->eulerAngles().y, 0, 0.01f);
    }
    const auto errors = log.Lines(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), c.fault ? 1u : 0u);
    if (c.fault) {
      EXPECT_NE(errors[0].find(c.fault), std::string::npos) << errors[0];
    }
    engine::Destroy(s->gameObject());
    engine::Destroy(pointsParent);
    rt.Step();
  }
}

TEST_F(NeutralGuards, AFallenGuardComesBackAfterSpawnTimeUnlessTheBuildingIsFirmlyHeld) {
  struct Case {
    const char* name;
    bool conquered;
    float fill;
    bool back;
  };
  for (Case c : {Case{"nobody's", false, 0, true},
                 Case{"conquered with its bar at 0.05", true, 0.05f, true},
                 Case{"firmly held", true, 1, false}}) {
    SCOPED_TRACE(c.name);
    points.clear();
    MakePoints(3);
    NeutralUnitsSpawner* s = MakeSpawner(2);
    s->spawnTime = 2;
    rt.Step();
    Hold(c.conquered, c.fill);
    engine::Destroy(points[1]->Unit());
    rt.StepFrames(3);  // the point frees itself on its own frame
    ASSERT_FALSE(points[1]->IsBusy());
    StepSeconds(1.5f);
    EXPECT_FALSE(points[1]->IsBusy()) << "back before its time";
    StepSeconds(1.5f);
    EXPECT_EQ(points[1]->IsBusy(), c.back);
    EXPECT_FALSE(points[2]->IsBusy()) << "a point past numberOfSpawnedUnits is never held";
    if (c.back) {
      EXPECT_EQ(points[1]->Unit()->transform()->parent(), s->transform());
    }
    // Once the hold weakens the guard comes back all the same.
    if (!c.back) {
      Hold(true, 0.05f);
      StepSeconds(2.5f);
      EXPECT_TRUE(points[1]->IsBusy());
    }
    engine::Destroy(s->gameObject());
    engine::Destroy(pointsParent);
    Hold(false, 0);
    rt.Step();
  }
}

// Regression: a guard was made on a point the building's owner had taken
// during the wait, and the owner's guard lost his point.
TEST_F(NeutralGuards, APointTakenDuringTheWaitIsLeftToItsNewHolder) {
  MakePoints(2);
  NeutralUnitsSpawner* s = MakeSpawner(2);
  s->spawnTime = 2;
  rt.Step();
  engine::Destroy(points[0]->Unit());
  rt.StepFrames(3);
  ASSERT_FALSE(points[0]->IsBusy());
  StepSeconds(0.5f);  // the spawner has seen the point free and waits
  GameObject* owners = GameObject::Create("OwnersGuard");
  points[0]->SetIsBusy(true);
  points[0]->SetUnit(owners);
  StepSeconds(2.5f);
  EXPECT_EQ(points[0]->Unit(), owners);
  EXPECT_EQ(s->transform()->children().size(), 1u);
}

}  // namespace
