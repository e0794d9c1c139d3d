// The cash truck: its drive round the waypoints, its hit-point label, its
// death, and the wreck's offer with its time.
#include "game/events/cash_truck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "tests/engine/nav/nav_test_world.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// Drives a cash truck, loaded from a fixture template, through frames of a live runtime and checks
// what it does on the road, when hit and once wrecked. SetUp lays four waypoints, wires a reward
// controller to them and lets it make the truck; the tests then act on the truck's health and step
// the runtime. Controller, reward, truck and health are plain pointers into that scene, so a test
// that expects an object to vanish holds it by Ref instead. Sixty frames count as one second
// throughout.
class CashTruck : public ::testing::Test {
 protected:
  engine::Runtime rt;
  engine::AssetDatabase db{std::string(TURF_FIXTURES_DIR) + "/events"};
  CarIncasatorRewardController* controller = nullptr;
  GameObject* reward = nullptr;
  GameObject* truck = nullptr;
  CarIncasatorHealth* health = nullptr;
  // Corners of a square 30 units on a side, in driving order; pointNumber is an index into this
  // order.
  std::vector<Vec3> loop{{-15, 0, -15}, {15, 0, -15}, {15, 0, 15}, {-15, 0, 15}};

  void SetUp() override {
    engine::AssetDatabase::SetCurrent(&db);
    // Open ground, no wall (the wall level's wall stands off the loop).
    auto& nav = rt.activeScene()->System<engine::NavigationSystem>();
    ASSERT_EQ(nav.Load(turf_test::WallLevel(), turf_test::TestSettings(), "", "truck").status,
              engine::NavStatus::Ok);
    engine::LoadContext ctx("cash truck test", &db);
    engine::TemplateRef car;
    car.asset = db.LoadTemplate("cash_truck.json", ctx);
    ASSERT_TRUE(ctx.ok()) << ctx.errors()[0];
    GameObject* points = GameObject::Create("CarPoints");
    for (size_t i = 0; i < loop.size(); ++i)
      GameObject::Create("Point" + std::to_string(i), points->transform())
          ->transform()
          ->SetPosition(loop[i]);
    GameObject* g = GameObject::Create("CashTruck");
    // Kept inactive until the controller's fields are filled in, so the controller does not wake
    // with an empty template or no waypoints.
    g->SetActive(false);
    reward = GameObject::Create("TruckReward", g->transform());
    reward->SetActive(false);
    controller = g->AddComponent<CarIncasatorRewardController>();
    controller->car = car;
    controller->rewardObject.Reset(reward);
    controller->pointForCar.Reset(points->transform()->GetChild(0));
    controller->carPoints.Reset(points->transform());
    g->SetActive(true);
    // The truck is looked up after this frame through carHealth, which the controller fills in
    // when it has made one.
    rt.Step();
    truck = controller->carHealth ? controller->carHealth->gameObject() : nullptr;
    ASSERT_TRUE(truck);
    // carHealth is held as a more general type; the label's fields belong to this one.
    health = dynamic_cast<CarIncasatorHealth*>(controller->carHealth.get());
    ASSERT_TRUE(health);
  }
  // The database is a member of the fixture, so the global pointer to it has to be cleared before
  // the members are destroyed.
  void TearDown() override { engine::AssetDatabase::SetCurrent(nullptr); }

  GameObject* Label() const { return health->healthTextParent.get(); }
  std::string LabelText() const { return health->healthText->text; }
  // A full truck has 100 hit points (30 damage leaves 70 on the label), so 1000 kills in one hit.
  // The step lets the frame's work that follows a death run before the test looks.
  void Kill() {
    health->TakeDamage(1000);
    rt.Step();
  }
};

TEST_F(CashTruck, DrivesRoundItsWaypointsAndStartsTheLoopAgain) {
  EXPECT_EQ(truck->transform()->parent(), controller->transform());
  auto* driver = truck->GetComponent<IncasatorCarMoveController>();
  ASSERT_TRUE(driver);
  EXPECT_EQ(driver->pointNumber, 1) << "made on the first waypoint, it heads for the next";
  std::vector<int> reached;
  int last = driver->pointNumber;
  // Allows one minute of driving and stops early at the sixth change of target. From target 1 the
  // changes read 2, 3, 0, 1, 2, 3, which shows the wrap from the last waypoint to the first.
  for (int frame = 0; frame < 60 * 60 && reached.size() < 6; ++frame) {
    rt.Step();
    if (driver->pointNumber != last) reached.push_back(last = driver->pointNumber);
  }
  EXPECT_EQ(reached, (std::vector<int>{2, 3, 0, 1, 2, 3}));
}

TEST_F(CashTruck, LabelShowsTheHitPointsForThreeSecondsAfterEachHit) {
  rt.Step();
  EXPECT_FALSE(Label()->activeSelf());
  health->TakeDamage(30);
  EXPECT_TRUE(Label()->activeSelf());
  EXPECT_EQ(LabelText(), "70");
  // The second hit lands 2 seconds after the first. 170 frames later the first hit's 180 are long
  // over (290), yet the label must still show; 15 more make 185 since the second hit, and it must
  // be hidden.
  rt.StepFrames(120);
  health->TakeDamage(20);  // a second hit starts the time again
  EXPECT_EQ(LabelText(), "50");
  rt.StepFrames(170);
  EXPECT_TRUE(Label()->activeSelf());
  rt.StepFrames(15);
  EXPECT_FALSE(Label()->activeSelf());
}

TEST_F(CashTruck, DestroyedItStopsBlowsApartAndLeavesItsOffer) {
  rt.StepFrames(60);
  // The template's first child is the part that flies off, its second the reward spot. The height
  // is read before the kill to compare with later.
  GameObject* body = truck->transform()->GetChild(0)->gameObject();
  const float bodyY = body->transform()->position().y;
  Kill();
  EXPECT_TRUE(health->IsKilled());
  EXPECT_EQ(truck->layer(), 0) << "no scan finds the wreck";
  EXPECT_FALSE(truck->GetComponent<engine::NavMeshAgent>()->enabled());
  EXPECT_EQ(LabelText(), "0");
  EXPECT_FALSE(body->GetComponent<engine::Rigidbody>()->IsKinematic());
  rt.StepFrames(5);
  EXPECT_GT(body->transform()->position().y, bodyY) << "the part was pushed upward";
  // The offer at the wreck's reward spot, out from under the controller.
  ASSERT_TRUE(reward->activeSelf());
  // Having no parent lets the offer outlive the controller's object, which is removed with the
  // wreck.
  EXPECT_EQ(reward->transform()->parent(), nullptr);
  EXPECT_LT(engine::math::Distance(reward->transform()->position(),
                                   truck->transform()->GetChild(1)->position()),
            0.01f);
  // Another hit on the wreck changes nothing.
  health->TakeDamage(10);
  EXPECT_EQ(LabelText(), "0");
}

TEST_F(CashTruck, AWreckLeftAloneGoesWithItsOfferAfterNinetySeconds) {
  // The Ref turns false once the object is destroyed, where a plain pointer would dangle.
  engine::Ref<GameObject> root(controller->gameObject());
  Kill();
  // Brackets the 90 seconds: everything still stands at 89 and is gone by 91.
  rt.StepFrames(60 * 89);
  EXPECT_TRUE(root);
  EXPECT_TRUE(reward->activeSelf());
  rt.StepFrames(60 * 2);
  EXPECT_FALSE(root) << "truck and controller gone";
  EXPECT_FALSE(reward->activeSelf());
}

TEST_F(CashTruck, ATakenOfferTakesTheWreckWithIt) {
  engine::Ref<GameObject> root(controller->gameObject());
  Kill();
  ASSERT_TRUE(reward->activeSelf());
  // Switching the offer off is the whole signal here; the wreck must follow within two frames, not
  // after its 90 seconds.
  reward->SetActive(false);  // the reward was granted
  rt.StepFrames(2);
  EXPECT_FALSE(root);
}

}  // namespace
