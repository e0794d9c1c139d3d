// The first visit to the shipped hub: the leader arrives by boat and the map
// takes no tap until he lands; the skin shop button is off meanwhile. On a
// later visit the boat stays where it lies and everything works at once.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "flow/progression/scene_progression.h"
#include "game/campaign/boat/boat_moving.h"
#include "game/campaign/map/char_map_move_controller.h"
#include "game/campaign/map/map_guide.h"
#include "game/campaign/map/usa_state_controller.h"
#include "tests/game/level/level_world.h"

using engine::GameObject;
using engine::Prefs;

namespace {

class FirstVisitBoat : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skin shop button for the boat to switch off (the hub's own comes with the shop).
    w.extra = [this](engine::Scene& scene, int index) {
      if (index != level_test::kHubIndex) return;
      GameObject* shop = GameObject::CreateIn(&scene, "SkinShopButton");
      shopImage = shop->AddComponent<engine::Image>();
      shopButton = shop->AddComponent<engine::Button>();
      shopBadge = GameObject::Create("Badge", shop->transform());
      if (auto* b = scene.FindObjectOfType<BoatMoving>(true)) b->skinShopImage.Reset(shopImage);
    };
  }
  void EnterHub(int finishedScenes) {
    Prefs::SetInt(SceneProgression::TotalFinishedScenesKey, finishedScenes);
    ASSERT_TRUE(w.Load(level_test::kHubIndex)) << (w.errors().empty() ? "" : w.errors().front());
    engine::Scene* scene = w.rt().activeScene();
    boat = scene->FindObjectOfType<BoatMoving>(true);
    walker = scene->FindObjectOfType<CharMapMoveController>(true);
    ASSERT_NE(boat, nullptr);
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(boat->mapGuide.get(), nullptr);
    ASSERT_NE(boat->destination.get(), nullptr);
    for (UsaStateController* s : scene->FindObjectsOfType<UsaStateController>())
      if (s->ID() == 0) first = s;
    ASSERT_NE(first, nullptr);
    start = boat->transform()->position();
  }
  float FlatDistance(engine::Vec3 a, engine::Vec3 b) const { return glm::length(engine::Vec2(a.x - b.x, a.z - b.z)); }

  level_test::LevelWorld w;
  engine::Image* shopImage = nullptr;
  engine::Button* shopButton = nullptr;
  GameObject* shopBadge = nullptr;
  BoatMoving* boat = nullptr;
  CharMapMoveController* walker = nullptr;
  UsaStateController* first = nullptr;
  engine::Vec3 start{0};
};

TEST_F(FirstVisitBoat, TheLeaderSailsInAndTheMapWaitsForTheLanding) {
  EnterHub(1);
  w.rt().StepFrames(10);
  ASSERT_TRUE(boat->Sailing());
  EXPECT_FALSE(walker->enabled());
  EXPECT_EQ(walker->transform()->parent(), boat->transform()) << "the leader rides the boat";
  EXPECT_LT(FlatDistance(walker->transform()->position(), boat->transform()->position()), 0.01f);
  EXPECT_FALSE(shopImage->enabled());
  EXPECT_FALSE(shopButton->enabled());
  EXPECT_FALSE(shopBadge->activeSelf());
  EXPECT_FALSE(boat->mapGuide->enabled());

  ASSERT_GE(w.rt().StepUntil([this] { return boat->Landed(); }, 60 * 5), 0);
  EXPECT_LT(FlatDistance(boat->transform()->position(), boat->destination->position()), 0.01f);
  EXPECT_LT(FlatDistance(walker->transform()->position(), boat->destination->position()), 0.01f);
  EXPECT_TRUE(walker->enabled());
  EXPECT_TRUE(boat->mapGuide->enabled()) << "the guide to the first state comes on at the landing";
  EXPECT_EQ(boat->mapGuide->state.get(), first);
  // Now the open state takes the tap and the leader walks off the boat onto it.
  EXPECT_TRUE(walker->TapState(*first));
  ASSERT_GE(w.rt().StepUntil([this] { return !walker->Walking(); }, 60 * 10), 0);
  EXPECT_LT(FlatDistance(walker->transform()->position(), first->transform()->position()), 0.01f);
}

TEST_F(FirstVisitBoat, ALaterVisitLeavesTheBoatAndTheShopAlone) {
  EnterHub(2);
  w.rt().StepFrames(60 * 4);
  EXPECT_FALSE(boat->Landed());
  EXPECT_EQ(boat->transform()->position(), start);
  EXPECT_NE(walker->transform()->parent(), boat->transform());
  EXPECT_TRUE(walker->enabled());
  EXPECT_TRUE(shopImage->enabled());
  EXPECT_TRUE(shopButton->enabled());
  EXPECT_TRUE(shopBadge->activeSelf());
}

}  // namespace
