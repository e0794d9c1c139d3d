// City houses are bought with gems by a leader standing still in the zone, and
// what was paid stays paid across restarts of the game.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/statics.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/campaign/city/house_unlock_controller.h"
#include "game/economy/gems_valute_manager.h"
#include "tests/engine/platform/temp_dir.h"

namespace {

using engine::GameObject;
using engine::Prefs;

constexpr int kHouse = 3, kCost = 100;

// One run of the city: a leader beside the zone of house 3, the house hidden behind it.
struct City {
  // Declared first so that the runtime exists before the constructor creates any object.
  engine::Runtime rt;
  GameObject* leader = nullptr;
  GameObject* house = nullptr;
  HouseUnlockController* zone = nullptr;
  engine::Image* ring = nullptr;
  engine::Text* price = nullptr;

  City() {
    // Takes the balance from the store, as a fresh start of the game does. After a restart the
    // statics hold nothing from the previous run.
    GemsValuteManager::LoadGems();
    leader = GameObject::Create("Leader");
    leader->SetTag("PlayerLeader");
    leader->transform()->SetPosition({10, 0, 0});
    leader->AddComponent<engine::CharacterController>();
    // Left switched on here. The zone itself has to hide the house, or show it when the store says
    // it was bought.
    house = GameObject::Create("House");
    ring = GameObject::Create("Ring")->AddComponent<engine::Image>();
    price = GameObject::Create("Price")->AddComponent<engine::Text>();
    GameObject* g = GameObject::Create("HouseZone");
    // Kept off until every field is set, so the zone does not start up with a missing house, ring
    // or label.
    g->SetActive(false);
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    // Reaches 2 units either side of the origin, so the leader's start at x = 10 is outside and x
    // = 0.5 is inside.
    box->SetSize({4, 2, 4});
    zone = g->AddComponent<HouseUnlockController>();
    zone->houseID = kHouse;
    zone->costOfHouse = kCost;
    zone->house.Reset(house);
    zone->fillUpgradeImage.Reset(ring);
    zone->requiredMoneyText.Reset(price);
    g->SetActive(true);
    rt.StepFrames(1);
  }
  // Walks in, stands still for `seconds`.
  void StandInZone(float seconds) {
    leader->transform()->SetPosition({0.5f, 0, 0});
    rt.StepFrames(static_cast<int>(seconds * 60));
  }
};

// Imitates a restart in process. Commit comes before Close and the reset, so only what reached the
// store is there when it opens again. The previous City must be gone by then, which is why each
// run has its own block.
void Restart(const turf_test::TempDir& dir) {
  ASSERT_TRUE(Prefs::Commit());
  Prefs::Close();
  engine::ResetAllStatics();
  ASSERT_TRUE(Prefs::Open(dir.path()));
}

TEST(CityHouses, PartPaymentAndPurchaseSurviveRestarts) {
  turf_test::TempDir dir("city");
  engine::ResetAllStatics();
  ASSERT_TRUE(Prefs::Open(dir.path()));
  // Less than the price of 100, so the first run has to stop with 40 still owed.
  GemsValuteManager::SetGemsCount(60);
  {
    City city;
    EXPECT_FALSE(city.house->activeSelf());
    EXPECT_EQ(city.price->text, "100");
    city.StandInZone(3);
    EXPECT_EQ(GemsValuteManager::GemsCount(), 0);
    EXPECT_EQ(city.zone->RequiredMoneyForUpgrade(), 40) << "the gems ran out part-way";
    EXPECT_FALSE(city.house->activeSelf());
  }
  Restart(dir);
  {
    City city;
    EXPECT_EQ(city.price->text, "40");
    // 60 of 100 paid, restored from the store before anyone steps into the zone.
    EXPECT_NEAR(city.ring->FillAmount(), 0.6f, 1e-4f);
    city.StandInZone(1);
    EXPECT_EQ(city.zone->RequiredMoneyForUpgrade(), 40) << "no gems, no payment";
    GemsValuteManager::SetGemsCount(50);
    // He walks out and gets two frames there, so the next visit is a fresh entry with gems in
    // hand.
    city.leader->transform()->SetPosition({10, 0, 0});
    city.rt.StepFrames(2);
    city.StandInZone(3);
    EXPECT_TRUE(city.house->activeSelf());
    EXPECT_FALSE(city.zone->gameObject()->activeSelf());
    // 50 gems less the 40 owed leaves 10. Charging the full price again would have left the house
    // unbought.
    EXPECT_EQ(GemsValuteManager::GemsCount(), 10) << "exactly the 40 still owed";
  }
  Restart(dir);
  {
    City city;
    EXPECT_TRUE(city.house->activeSelf()) << "bought before the restart";
    EXPECT_FALSE(city.zone->gameObject()->activeSelf());
    EXPECT_EQ(Prefs::GetInt(HouseUnlockController::Key(HouseUnlockController::OpenedKeyPrefix, kHouse), 0), 1);
    city.StandInZone(1);
    EXPECT_EQ(GemsValuteManager::GemsCount(), 10) << "a bought house never takes gems again";
  }
  Prefs::Close();
}

TEST(CityHouses, ALeaderWalkingThroughPaysNothing) {
  engine::ResetAllStatics();
  GemsValuteManager::SetGemsCount(500);
  City city;
  // At 0.05 a frame he moves 3 units a second and stays inside the box for about a second. He has
  // plenty of time to pay, and only his movement prevents it.
  for (float x = -1.5f; x <= 1.5f; x += 0.05f) {
    city.leader->transform()->SetPosition({x, 0, 0});
    city.rt.Step();
  }
  EXPECT_EQ(city.zone->RequiredMoneyForUpgrade(), kCost);
  EXPECT_EQ(GemsValuteManager::GemsCount(), 500);
}

// A damaged store (a fill outside the ring) never passes into the ring, and the
// price paid so far, kept under its own key, is untouched.
TEST(CityHouses, DamagedStoredFillIsBroughtBackWithAWarning) {
  struct Case {
    float stored, shown;
  };
  // A fill above the range comes back as 1 and one below it as 0.
  for (Case c : {Case{7.5f, 1}, Case{-2, 0}}) {
    SCOPED_TRACE(c.stored);
    engine::ResetAllStatics();
    // Capturing starts before the City is built, because the warning is given while the zone reads
    // its stored values.
    engine::LogCapture log;
    Prefs::SetFloat(HouseUnlockController::Key(HouseUnlockController::FillKeyPrefix, kHouse), c.stored);
    Prefs::SetInt(HouseUnlockController::Key(HouseUnlockController::CostKeyPrefix, kHouse), 40);
    City city;
    EXPECT_EQ(city.ring->FillAmount(), c.shown);
    // The 40 comes from the cost key, so a bad fill must not change what is still owed.
    EXPECT_EQ(city.price->text, "40");
    ASSERT_EQ(log.Lines(engine::LogLevel::Warning).size(), 1u);
    // The literal ends in the house number, so it has to change together with kHouse.
    EXPECT_NE(log.Lines(engine::LogLevel::Warning)[0].find("FillImageCityHouse3"), std::string::npos);
  }
}

}  // namespace
