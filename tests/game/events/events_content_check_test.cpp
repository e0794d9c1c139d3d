// The air drop's and the cash truck's whole-scene checks that --validate runs.
#include "game/events/events_content_check.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/events/air_drop_controller.h"
#include "game/events/cash_truck.h"
#include "game/rewards/reward_button_pop_up_activator.h"

namespace {

using engine::GameObject;

// Builds small scenes of inactive objects, runs EventsContentCheck over them and reads the faults
// it adds to a LoadContext. A sound scene must leave the context without errors, and a scene with
// one thing wrong must give exactly one line that names the field at fault.
GameObject* Off(const std::string& name, engine::Transform* parent = nullptr) {
  GameObject* g = GameObject::Create(name, parent);
  g->SetActive(false);  // built, never woken: the check reads the designer's fields
  return g;
}

struct Drops {
  int points;
  bool rewardPoint;
  const char* faultField;  // nullptr: no fault
};

// Lets the test framework name a case in its output, such as "2children" for two points and a
// fault in that field.
void PrintTo(const Drops& d, std::ostream* os) {
  *os << d.points << (d.faultField ? d.faultField : "");
}

class AirDropCheck : public ::testing::TestWithParam<Drops> {};

TEST_P(AirDropCheck, NamesTheLevelTheObjectAndTheField) {
  const Drops& d = GetParam();
  engine::Runtime rt;
  engine::AssetDatabase db{std::string(TURF_FIXTURES_DIR) + "/events"};
  engine::LoadContext ctx("scenes/level07.json", &db);
  engine::TemplateRef box;
  box.asset = db.LoadTemplate("air_drop_box.json", ctx);
  GameObject* events = Off("Events");
  GameObject* reward = Off("AirDropReward", events->transform());
  // The reward object is assigned in every case; what the faulty case lacks is this component on
  // it.
  if (d.rewardPoint) reward->AddComponent<RewardButtonPopUpActivator>();
  GameObject* g = Off("AirDrops", events->transform());
  // The drop points are simply the controller's children, which is why too few of them is reported
  // under "children".
  for (int i = 0; i < d.points; ++i) Off("Drop" + std::to_string(i), g->transform());
  auto* drops = g->AddComponent<AirDropController>();
  drops->airdrop = box;
  drops->airDropRewardObject.Reset(reward);

  EventsContentCheck::CheckContent(*rt.activeScene(), ctx);
  if (!d.faultField) {
    // The message is evaluated only when the expectation fails, so the first error is not read
    // from an empty list.
    EXPECT_TRUE(ctx.ok()) << ctx.errors()[0];
    return;
  }
  // Exactly one error also shows that the sound parts of the scene raise none of their own.
  ASSERT_EQ(ctx.errors().size(), 1u);
  const std::string& line = ctx.errors()[0];
  EXPECT_NE(line.find("scenes/level07.json"), std::string::npos) << line;
  EXPECT_NE(line.find("Events/AirDrops"), std::string::npos) << line;
  // The quotes make the match cover the whole field name, not a part of a longer word.
  EXPECT_NE(line.find(std::string("\"") + d.faultField + "\""), std::string::npos) << line;
}

// Three points pass and two do not, which pins the smallest accepted number; zero gives the same
// single fault. The last case has points enough but no activator on its reward.
INSTANTIATE_TEST_SUITE_P(Cases, AirDropCheck,
                         ::testing::Values(Drops{3, true, nullptr}, Drops{2, true, "children"},
                                           Drops{0, true, "children"},
                                           Drops{4, false, "airDropRewardObject"}));

TEST(CashTruckCheck, TruckNeedsARewardPointAndATemplateWithItsRewardSpot) {
  engine::Runtime rt;
  engine::AssetDatabase db{std::string(TURF_FIXTURES_DIR) + "/events"};
  engine::LoadContext ctx("scenes/level07.json", &db);
  engine::TemplateRef car;
  car.asset = db.LoadTemplate("cash_truck.json", ctx);
  // The template must load without errors, or the count of one below would include a loading
  // fault.
  ASSERT_TRUE(ctx.ok());
  auto* truck = Off("CashTruck")->AddComponent<CarIncasatorRewardController>();
  truck->car = car;
  GameObject* reward = Off("TruckReward", truck->transform());
  truck->rewardObject.Reset(reward);
  // pointForCar and carPoints are left unset here and add no error; the one fault is the reward
  // without its activator.
  EventsContentCheck::CheckContent(*rt.activeScene(), ctx);
  ASSERT_EQ(ctx.errors().size(), 1u);
  EXPECT_NE(ctx.errors()[0].find("\"rewardObject\""), std::string::npos) << ctx.errors()[0];

  reward->AddComponent<RewardButtonPopUpActivator>();
  // Errors stay in a context once added, so the repaired scene is checked with a fresh one.
  engine::LoadContext again("scenes/level07.json", &db);
  EventsContentCheck::CheckContent(*rt.activeScene(), again);
  EXPECT_TRUE(again.ok()) << again.errors()[0];
}

}  // namespace
