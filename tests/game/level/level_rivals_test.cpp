// The rivals' content of every shipped level, as the rival leaders' AI reads
// it: one bank marker over every bank, a base marker on every base's root
// with the barracks below it, the sniper posts under their marker, the
// level's rival statistics, and each rival leader wired to his own base's
// zones (none left empty, none another base's).
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/log.h"
#include "game/ai/ai_char_movement.h"
#include "game/ai/bot_stats_controller.h"
#include "game/army/barracks.h"
#include "game/base/defence.h"
#include "game/base/tower_repair.h"
#include "game/base/unit_lvl_upgrader.h"
#include "game/base/unlock_controllers.h"
#include "game/combat/health.h"
#include "game/combat/barracks_support.h"
#include "game/economy/conquest.h"
#include "game/economy/economy_markers.h"
#include "game/npc/citizens.h"
#include "game/npc/neutral_units_spawner.h"
#include "tests/game/level/level_world.h"

namespace {

// Whether `g` lies under `root` (or is it).
bool Under(const engine::GameObject* g, const engine::GameObject* root) {
  // The walk starts at the object itself, so an object counts as under itself. A null `g` starts
  // with no transform and gives false, which lets callers pass an unset object.
  for (const engine::Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == root) return true;
  return false;
}

// The parameter is a scene's build index, handed straight to LevelWorld::Load.
class LevelRivals : public ::testing::TestWithParam<int> {};

TEST_P(LevelRivals, MarkersAndEveryRivalLeadersZonesAreWired) {
  engine::LogCapture quiet;
  level_test::LevelWorld world;
  // Fatal on failure, since the next line dereferences the active scene.
  ASSERT_TRUE(world.Load(GetParam()));
  engine::Scene& scene = *world.rt().activeScene();

  const auto markers = scene.FindObjectsOfType<BankHandler>(true);
  // Must be an ASSERT: markers[0] is read for every bank below.
  ASSERT_EQ(markers.size(), 1u) << "one marker over all banks";
  const auto banks = scene.FindObjectsOfType<ConquerBuildingController>(true);
  // Without this a level with no banks would pass, as the loop would check nothing and zero
  // spawners would equal zero banks.
  ASSERT_FALSE(banks.empty());
  for (const ConquerBuildingController* b : banks)
    EXPECT_TRUE(Under(b->gameObject(), markers[0]->gameObject())) << b->gameObject()->name();
  // Compares totals only; it does not tie a given spawner to a given bank.
  EXPECT_EQ(scene.FindObjectsOfType<NeutralUnitsSpawner>(true).size(), banks.size())
      << "neutral guards refill every bank";
  EXPECT_FALSE(scene.FindObjectsOfType<CitizenSpawner>(true).empty());
  EXPECT_EQ(scene.FindObjectsOfType<BotStatsController>(true).size(), 1u);

  const auto postMarkers = scene.FindObjectsOfType<ConquerableDangerObjectsHandler>(true);
  ASSERT_EQ(postMarkers.size(), 1u);
  const auto posts = scene.FindObjectsOfType<ConquerSniperPostController>(true);
  EXPECT_FALSE(posts.empty());
  for (const ConquerSniperPostController* p : posts)
    EXPECT_TRUE(Under(p->gameObject(), postMarkers[0]->gameObject()));

  const auto bases = scene.FindObjectsOfType<BaseHandler>(true);
  // Again only the totals are compared. The loop below then ties each base to a barracks of its
  // own.
  EXPECT_EQ(bases.size(), scene.FindObjectsOfType<UnitsPurchaseController>(true).size())
      << "a base marker for every barracks";
  for (const BaseHandler* base : bases) {
    // The leader checks below take the topmost object above a leader as his base, so a base nested
    // under another object would break them.
    EXPECT_EQ(base->transform()->parent(), nullptr) << base->gameObject()->name() << " is a root";
    EXPECT_NE(base->GetComponentInChildren<BarracksConsequnce>(true), nullptr);
  }

  const auto leaders = scene.FindObjectsOfType<AICharMovement>(true);
  ASSERT_FALSE(leaders.empty());
  for (const AICharMovement* ai : leaders) {
    // A leader's base is found by climbing to the root of his own hierarchy, not through any field
    // he holds.
    const engine::GameObject* home = ai->transform()->root()->gameObject();
    SCOPED_TRACE(home->name());
    ASSERT_NE(home->GetComponent<BaseHandler>(), nullptr) << "his base is one the others list";
    // Every component reference is tested before its object is taken, so an empty field becomes a
    // null entry instead of a crash. The order matters when reading a failure, which names the
    // field by index: 0 is purchaseUnitsButton, 11 is unitLvlUpgrader.
    const engine::GameObject* zones[] = {
        ai->purchaseUnitsButton ? ai->purchaseUnitsButton->gameObject() : nullptr,
        ai->barracks ? ai->barracks->gameObject() : nullptr,
        ai->weaponReforger ? ai->weaponReforger->gameObject() : nullptr,
        ai->weaponHouse.get(),
        ai->weaponLootPlace ? ai->weaponLootPlace->gameObject() : nullptr,
        ai->weaponUnlockButton.get(),
        ai->armyCountUpgradeButton ? ai->armyCountUpgradeButton->gameObject() : nullptr,
        ai->unitsPurchaseController ? ai->unitsPurchaseController->gameObject() : nullptr,
        ai->_towerRepairController ? ai->_towerRepairController->gameObject() : nullptr,
        ai->minometUnlockControler ? ai->minometUnlockControler->gameObject() : nullptr,
        ai->carUnlockController ? ai->carUnlockController->gameObject() : nullptr,
        ai->unitLvlUpgrader ? ai->unitLvlUpgrader->gameObject() : nullptr};
    for (size_t i = 0; i < std::size(zones); ++i) {
      // Fatal, because the message on the next line calls name() on the zone. It also ends the
      // test for this level, so later fields and leaders go unchecked until this one is fixed.
      ASSERT_NE(zones[i], nullptr) << "field " << i << " is empty";
      EXPECT_TRUE(Under(zones[i], home)) << zones[i]->name() << " lies outside his base";
    }
  }
}

// Build indices of the levels; the test name takes one off, so index 2 runs as Level1 and 4 as
// Level3. A newly shipped level has to be added here to be covered.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelRivals, ::testing::Values(2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param - 1); });

}  // namespace
