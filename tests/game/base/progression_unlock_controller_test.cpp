// A rival base's per-level locks: on the second frame each utility the level
// keeps locked has its zone hidden and a locked sign over it; what the level
// opens stays; an entry the level file forgot is named and the rest still lock.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/log.h"
#include "game/base/progression_unlock_controller.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using P = ProggressionUnlockController;

// The zones share their order with the controller's entries, so one index stands for a zone, its
// name and its flag. The current asset database is a global pointer to a member of this fixture;
// TearDown clears it before the member goes away.
class RivalLocks : public ::testing::Test {
 protected:
  engine::Runtime rt;
  engine::AssetDatabase db{std::string(TURF_FIXTURES_DIR) + "/npc"};
  engine::TemplateRef sign;
  std::array<GameObject*, P::kEntryCount> zones{};

  void SetUp() override {
    engine::AssetDatabase::SetCurrent(&db);
    engine::LoadContext ctx("locks test", &db);
    sign.asset = db.LoadTemplate("locked_sign.json", ctx);
    ASSERT_TRUE(ctx.ok()) << ctx.errors()[0];
    const char* names[] = {"MortarZone", "WorkshopZone", "GarageZone", "UnitLevelZone"};
    for (int i = 0; i < P::kEntryCount; ++i) {
      zones[static_cast<size_t>(i)] = GameObject::Create(names[i]);
      // The zones are 4 apart, so a sign placed over the wrong one misses its expected spot by at
      // least 4.
      zones[static_cast<size_t>(i)]->transform()->SetPosition({4.0f * static_cast<float>(i), 0, 9});
    }
  }
  void TearDown() override { engine::AssetDatabase::SetCurrent(nullptr); }

  // The controller with `entries` of the four zones, made as a level makes it
  // (off while its fields are filled in).
  P* MakeLocks(size_t entries, std::array<bool, P::kEntryCount> open) {
    GameObject* g = GameObject::Create("UtilityLocks");
    g->SetActive(false);
    auto* locks = g->AddComponent<P>();
    // A count below four makes a list that is too short on purpose; one above four would run past
    // zones.
    for (size_t i = 0; i < entries; ++i) {
      UnlockableObjects entry;
      entry.utilies.emplace_back(zones[i]);
      locks->baseUtilites.push_back(entry);
    }
    locks->lockedButton = sign;
    locks->SetIsUnlockedRocket(open[P::kRocket]);
    locks->SetIsUnlockedReforger(open[P::kReforger]);
    locks->SetIsUnlockedCarUpgrade(open[P::kCar]);
    locks->SetIsUnlockedPubUpgrade(open[P::kPubUpgrade]);
    g->SetActive(true);
    return locks;
  }
};

TEST_F(RivalLocks, EachUtilityTheLevelOpensStaysAndTheOthersLockOnTheSecondFrame) {
  // Five passes: -1 opens nothing, then each entry is opened alone. The zones are shared, so the
  // ones the last pass hid are shown again first.
  for (int opened = -1; opened < P::kEntryCount; ++opened) {
    SCOPED_TRACE(opened < 0 ? std::string("all locked") : P::EntryName(opened));
    for (GameObject* z : zones) z->SetActive(true);
    std::array<bool, P::kEntryCount> open{};
    if (opened >= 0) open[static_cast<size_t>(opened)] = true;
    P* locks = MakeLocks(P::kEntryCount, open);

    rt.Step();  // the zones' own first frame: nothing is hidden yet
    for (GameObject* z : zones) EXPECT_TRUE(z->activeSelf());
    EXPECT_FALSE(locks->Applied());
    rt.Step();
    ASSERT_TRUE(locks->Applied());
    // Signs are listed in entry order without gaps for open zones: with entry 1 open, zones 0, 2
    // and 3 have signs 0, 1 and 2. The counter follows the locked zones alone, and the size check
    // after the loop rules out extra signs.
    size_t signs = 0;
    for (int i = 0; i < P::kEntryCount; ++i) {
      SCOPED_TRACE(P::EntryName(i));
      const bool shown = i == opened;
      EXPECT_EQ(zones[static_cast<size_t>(i)]->activeSelf(), shown);
      if (shown) continue;
      ASSERT_LT(signs, locks->LockedSigns().size());
      GameObject* s = locks->LockedSigns()[signs++].get();
      ASSERT_TRUE(s);
      EXPECT_EQ(s->transform()->parent(), locks->transform());
      const Vec3 expected = zones[static_cast<size_t>(i)]->transform()->position() + Vec3(0, 1, 0);
      EXPECT_LT(engine::math::Distance(s->transform()->position(), expected), 1e-4f);
      EXPECT_NEAR(s->transform()->eulerAngles().y, 45, 0.01f);
    }
    EXPECT_EQ(locks->LockedSigns().size(), signs);
    rt.StepFrames(5);  // applied once only
    EXPECT_EQ(locks->LockedSigns().size(), signs);
    // The next pass makes its own controller, so this one has to be gone first or two would share
    // the same zones.
    engine::Destroy(locks->gameObject());
    rt.Step();
  }
}

TEST_F(RivalLocks, AllOpenHidesNothingAndMakesNoSign) {
  P* locks = MakeLocks(P::kEntryCount, {true, true, true, true});
  rt.StepFrames(3);
  // Applied tells that the locks were worked through, not that anything was locked.
  EXPECT_TRUE(locks->Applied());
  for (GameObject* z : zones) EXPECT_TRUE(z->activeSelf());
  EXPECT_TRUE(locks->LockedSigns().empty());
}

// Regression: a level file with fewer than four entries read past its list.
TEST_F(RivalLocks, MissingEntriesAreNamedAndTheEntriesThereStillLock) {
  // Must exist before the frames run, since the errors checked below are logged during them.
  engine::LogCapture log;
  P* locks = MakeLocks(2, {});
  // Added after the object is switched on but before its first frame, which is early enough as the
  // locking waits for the second. Entry 2 is then there but empty, while entry 3 is absent: two
  // different faults, with one line each.
  locks->baseUtilites.push_back({});  // entry 2 names no object
  rt.StepFrames(2);
  EXPECT_FALSE(zones[P::kRocket]->activeSelf());
  EXPECT_FALSE(zones[P::kReforger]->activeSelf());
  EXPECT_TRUE(zones[P::kCar]->activeSelf());
  EXPECT_TRUE(zones[P::kPubUpgrade]->activeSelf());
  EXPECT_EQ(locks->LockedSigns().size(), 2u);
  const auto errors = log.Lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("object \"UtilityLocks\": component ProggressionUnlockController: field "
                           "\"baseUtilites[2].utilies\": names no first object for the car garage"),
            std::string::npos)
      << errors[0];
  EXPECT_NE(errors[1].find("field \"baseUtilites\": has no entry 3 (the soldier level)"),
            std::string::npos)
      << errors[1];
}

TEST_F(RivalLocks, WithoutASignTemplateTheZonesStillHide) {
  P* locks = MakeLocks(P::kEntryCount, {});
  // Cleared before the first frame, so the controller has no template when it comes to lock;
  // hiding a zone must not depend on a sign being made.
  locks->lockedButton = {};
  rt.StepFrames(2);
  for (GameObject* z : zones) EXPECT_FALSE(z->activeSelf());
  EXPECT_TRUE(locks->LockedSigns().empty());
}

}  // namespace
