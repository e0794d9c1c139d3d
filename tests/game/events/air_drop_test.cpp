// Air drops: where the boxes fall, when their offer shows and goes, the box's
// look against the offer, the box falling open, and the drop points' wrap.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "flow/game_state/ui_manager.h"
#include "game/events/air_drop_controller.h"
#include "game/rewards/reward_button_pop_up_activator.h"

using engine::GameObject;
using engine::Vec3;

namespace {

class AirDrops : public ::testing::Test {
 protected:
  engine::Runtime rt;
  engine::AssetDatabase db{std::string(TURF_FIXTURES_DIR) + "/events"};
  AirDropController* drops = nullptr;
  RewardButtonPopUpActivator* reward = nullptr;
  std::vector<Vec3> spots;

  void SetUp() override {
    engine::AssetDatabase::SetCurrent(&db);
    UIManager::currentState = GameState::None;
    engine::Random::InitState(7);
  }
  void TearDown() override {
    UIManager::currentState = GameState::None;
    engine::AssetDatabase::SetCurrent(nullptr);
  }

  void Build(int points, int designerIndex = kRewardMoneyAirDrop) {
    engine::LoadContext ctx("air drop test", &db);
    engine::TemplateRef box;
    box.asset = db.LoadTemplate("air_drop_box.json", ctx);
    ASSERT_TRUE(ctx.ok()) << ctx.errors()[0];
    GameObject* point = GameObject::Create("AirDropReward");
    point->SetActive(false);
    reward = point->AddComponent<RewardButtonPopUpActivator>();
    reward->index = designerIndex;
    point->SetActive(true);  // active at creation, as in a level
    GameObject* g = GameObject::Create("AirDrops");
    g->SetActive(false);
    for (int i = 0; i < points; ++i) {
      spots.push_back(Vec3(10.0f * static_cast<float>(i), 0, 5));
      GameObject::Create("Drop" + std::to_string(i), g->transform())
          ->transform()
          ->SetPosition(spots.back());
    }
    drops = g->AddComponent<AirDropController>();
    drops->airdrop = box;
    drops->airDropRewardObject.Reset(point);
    g->SetActive(true);
    rt.Step();
  }
  bool Shown() const { return reward->gameObject()->activeSelf(); }
  // The drop point the shown offer sits beside.
  int OfferSpot() const {
    const Vec3 at =
        reward->transform()->position() - drops->rewardOffset - Vec3(0, drops->landingLift, 0);
    for (size_t i = 0; i < spots.size(); ++i)
      if (engine::math::Distance(at, spots[i]) < 0.01f) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(AirDrops, FirstOfferShowsBesideItsPointAboutSevenSecondsAfterPlay) {
  Build(4);
  EXPECT_FALSE(Shown()) << "hidden until a box lands";
  rt.StepFrames(120);
  EXPECT_FALSE(drops->newAirDrop) << "nothing falls before play";
  UIManager::currentState = GameState::Game;
  const int frames = rt.StepUntil([&] { return Shown(); }, 60 * 20);
  EXPECT_NEAR(frames / 60.0, 7.6, 0.05);  // a 6.5 s fall and a 1.1 s slide
  EXPECT_EQ(OfferSpot(), 0);
  ASSERT_TRUE(drops->newAirDrop);
  EXPECT_NEAR(drops->newAirDrop->transform()->position().y, 0.4f, 1e-3f);
}

TEST_F(AirDrops, DropsVisitThePointsInTurnAndPastTheLastStartAgainInside) {
  Build(4);
  UIManager::currentState = GameState::Game;
  std::vector<int> landed;
  std::vector<int> offers;
  for (int k = 0; k < 12; ++k) {
    ASSERT_GE(rt.StepUntil([&] { return Shown(); }, 60 * 30), 0) << "drop " << k;
    landed.push_back(OfferSpot());
    offers.push_back(reward->Index());
    // The box's look is the offer's: child 0 money, child 1 metal.
    GameObject* box = drops->newAirDrop.get();
    ASSERT_TRUE(box);
    const bool metal = reward->Index() == kRewardGunsAirDrop;
    EXPECT_EQ(box->transform()->GetChild(1)->gameObject()->activeSelf(), metal) << "drop " << k;
    EXPECT_EQ(box->transform()->GetChild(0)->gameObject()->activeSelf(), !metal) << "drop " << k;
    // Left alone, the offer goes after its life time and the box with it.
    const int waited = rt.StepUntil([&] { return !Shown(); }, 60 * 30);
    EXPECT_NEAR(waited / 60.0, 10, 0.05);
    rt.Step();
    EXPECT_FALSE(drops->newAirDrop);
  }
  EXPECT_EQ(std::vector<int>(landed.begin(), landed.begin() + 4), (std::vector<int>{0, 1, 2, 3}));
  // Then on to the next point, and past the last one to 1 or 2 (never back to the first).
  for (size_t k = 4; k < landed.size(); ++k) {
    if (landed[k - 1] == 3)
      EXPECT_TRUE(landed[k] == 1 || landed[k] == 2) << ::testing::PrintToString(landed);
    else
      EXPECT_EQ(landed[k], landed[k - 1] + 1) << ::testing::PrintToString(landed);
  }
  // A point with designer index 4 offers money first, then metal, by turns.
  for (size_t k = 0; k < offers.size(); ++k)
    EXPECT_EQ(offers[k], k % 2 == 0 ? kRewardMoneyAirDrop : kRewardGunsAirDrop) << "drop " << k;
}

TEST_F(AirDrops, ATakenOfferMakesRoomForTheNextBoxAfterTheCooldown) {
  Build(3);
  UIManager::currentState = GameState::Game;
  ASSERT_GE(rt.StepUntil([&] { return Shown(); }, 60 * 20), 0);
  rt.StepFrames(60);
  reward->gameObject()->SetActive(false);  // taken
  rt.Step();
  EXPECT_FALSE(drops->newAirDrop);
  // The pause, then the next fall and slide.
  const int frames = rt.StepUntil([&] { return Shown(); }, 60 * 40);
  EXPECT_NEAR(frames / 60.0, 10 + 7.6, 0.1);
  EXPECT_EQ(OfferSpot(), 1);
}

// Past the last point the next one was drawn from 1 to count - 2: out of
// range with fewer than three points.
TEST_F(AirDrops, NextPointStaysAmongThePoints) {
  struct Case {
    int current, count;
    std::set<int> expected;
  };
  for (const Case& c : {Case{0, 4, {1}}, Case{2, 4, {3}}, Case{3, 4, {1, 2}}, Case{2, 3, {1}},
                        Case{1, 2, {0}}, Case{0, 1, {0}}, Case{0, 0, {0}}}) {
    std::set<int> seen;
    for (int k = 0; k < 50; ++k) seen.insert(AirDropController::NextPoint(c.current, c.count));
    EXPECT_EQ(seen, c.expected) << "from " << c.current << " of " << c.count;
  }
}

TEST_F(AirDrops, ALandedBoxFallsOpen) {
  Build(3);
  UIManager::currentState = GameState::Game;
  ASSERT_GE(rt.StepUntil([&] { return Shown(); }, 60 * 20), 0);
  rt.StepFrames(150);  // the door's turn is the longest, 1 s
  GameObject* box = drops->newAirDrop.get();
  ASSERT_TRUE(box);
  GameObject* look = box->transform()->GetChild(0)->gameObject();  // the money look
  auto child = [&](const std::string& name) -> GameObject* {
    for (engine::Transform* t : look->transform()->children())
      if (t->gameObject()->name() == name) return t->gameObject();
    return nullptr;
  };
  ASSERT_TRUE(child("Roof"));
  EXPECT_FALSE(child("Roof")->activeSelf());
  ASSERT_TRUE(child("Harness")) << "the parachute's first child stays with the box";
  EXPECT_NEAR(child("Parachute")->transform()->localScale().x, 0, 1e-3f);
  EXPECT_NEAR(child("Door")->transform()->localEulerAngles().y, 110, 0.5f);
  EXPECT_NEAR(child("Wall")->transform()->up().y, 0, 1e-3f) << "folded flat";
}

}  // namespace
