// The shipped city of houses, in process: the hub's map/city switch loads it
// by its flag in the build list, its MAP button goes back to the hub, and a
// leader standing still in a lot's zone buys that house with gems.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/prefs.h"
#include "flow/progression/build_indices.h"
#include "flow/progression/scene_progression.h"
#include "game/campaign/city/house_unlock_controller.h"
#include "game/economy/gems_valute_manager.h"
#include "tests/game/level/level_world.h"

namespace {

using engine::Prefs;
using level_test::Joined;
using level_test::LevelWorld;

// Inactive zones are included because a bought house's zone switches itself off. Sorting by
// houseID gives a fixed order and puts equal IDs side by side.
std::vector<HouseUnlockController*> Houses() {
  auto all = engine::FindObjectsOfType<HouseUnlockController>(true);
  std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->houseID < b->houseID; });
  return all;
}

TEST(CityScene, TheHubsSwitchOpensTheCityAndItsMapButtonGoesBack) {
  // Stored before the hub loads, so the count is already there when the hub decides whether to
  // show the switch.
  Prefs::SetInt(SceneProgression::TotalFinishedScenesKey, 2);  // a state won: the switch shows
  LevelWorld world;
  ASSERT_TRUE(world.Load(level_test::kHubIndex)) << Joined(world.errors());
  world.rt().StepFrames(5);
  const int city = CityBuildIndexOf(&world.rt());
  ASSERT_EQ(city, static_cast<int>(world.rt().buildList().size()) - 1) << "the city closes the build list";
  ASSERT_TRUE(world.Press("CityButton")) << "the hub shows its map/city switch";
  world.rt().StepFrames(2);
  ASSERT_EQ(world.Index(), city);

  const std::vector<HouseUnlockController*> houses = Houses();
  ASSERT_GE(houses.size(), 2u);
  // Comparing neighbours is enough because the list is sorted; IDs 1, 2, 2 would fail at the last
  // pair. The ID is part of each stored key, so it must be unique.
  for (size_t i = 1; i < houses.size(); ++i)
    EXPECT_NE(houses[i]->houseID, houses[i - 1]->houseID) << "two lots would share their stored progress";
  for (HouseUnlockController* h : houses) {
    EXPECT_TRUE(h->gameObject()->activeSelf()) << "house " << h->houseID << " is for sale on the first visit";
    // This has to be fatal, since the next check dereferences the house.
    ASSERT_TRUE(h->House()) << "house " << h->houseID;
    EXPECT_FALSE(h->House()->activeSelf()) << "house " << h->houseID << " is not built yet";
  }

  ASSERT_TRUE(world.Press("MapButton"));
  world.rt().StepFrames(2);
  EXPECT_EQ(world.Index(), level_test::kHubIndex);
}

TEST(CityScene, ALeaderStandingInAZoneBuysItsHouseWithGems) {
  LevelWorld world;
  ASSERT_TRUE(world.Load(level_test::kHubIndex)) << Joined(world.errors());
  // Loads the city directly, so this test does not depend on the hub's switch or on finished
  // states.
  ASSERT_TRUE(world.rt().LoadSceneNow(CityBuildIndexOf(&world.rt())));
  world.rt().StepFrames(3);
  HouseUnlockController* zone = Houses().front();
  const int cost = zone->costOfHouse;
  // The four spare gems show both that the price was covered and that nothing beyond it was taken.
  GemsValuteManager::SetGemsCount(cost + 4);

  engine::GameObject* leader = world.Named("Leader");
  ASSERT_NE(leader, nullptr);
  ASSERT_EQ(leader->tag(), "PlayerLeader");
  leader->transform()->SetPosition(zone->transform()->position());
  // Five seconds at 60 frames a second, covering the settling frames and the whole payment.
  world.rt().StepFrames(5 * 60);
  EXPECT_TRUE(zone->House()->activeSelf());
  EXPECT_FALSE(zone->gameObject()->activeSelf());
  EXPECT_EQ(GemsValuteManager::GemsCount(), 4) << "exactly its price in gems";
  EXPECT_EQ(Prefs::GetInt(HouseUnlockController::Key(HouseUnlockController::OpenedKeyPrefix, zone->houseID), 0), 1);
  // The list is fetched again and still holds the sold zone, which is skipped. Every other lot
  // must owe its full price, so neither the leader's position nor the stored keys may spill over
  // to a neighbour.
  for (HouseUnlockController* other : Houses()) {
    if (other == zone) continue;
    EXPECT_EQ(other->RequiredMoneyForUpgrade(), other->costOfHouse) << "house " << other->houseID;
  }
}

}  // namespace
