// The player's base utilities in the shipped levels: on a fresh install every
// level hides the five zones (mortar, soldier level, workshop, exchange,
// garage) behind five locked signs; a utility whose key is stored as unlocked
// shows its zone and only its sign is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/prefs.h"
#include "game/campaign/utilities/base_utilities_unlocker.h"
#include "tests/game/level/level_world.h"

namespace {

using engine::GameObject;
using level_test::Joined;
using level_test::LevelWorld;

// A zone of the player's base as the unlocker holds it, with the key that unlocks it.
struct Zone {
  const char* field;
  const char* name;
  UtilityState utility;
};
constexpr Zone kZones[] = {
    {"rocketLauncherObject", "MortarZone", UtilityState::Rocket},
    {"upgradeUnitsLvlObject", "UnitLevelZone", UtilityState::UpgradeUnitLvl},
    {"reforgerUnlockerObject", "WorkshopZone", UtilityState::Reforger},
    {"valuteChangerObject", "Exchange", UtilityState::ValuteChanger},
    {"carUnlockerObject", "GarageZone", UtilityState::Car},
};
void PrintTo(const Zone& z, std::ostream* os) { *os << z.name; }

GameObject* ZoneOf(const BaseUtilitiesUnlocker& u, UtilityState s) {
  switch (s) {
    case UtilityState::Rocket: return u.rocketLauncherObject.get();
    case UtilityState::UpgradeUnitLvl: return u.upgradeUnitsLvlObject.get();
    case UtilityState::Reforger: return u.reforgerUnlockerObject.get();
    case UtilityState::ValuteChanger: return u.valuteChangerObject.get();
    case UtilityState::Car: return u.carUnlockerObject.get();
  }
  return nullptr;
}

bool UnderPlayerBase(GameObject* g) {
  for (engine::Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
    if (t->gameObject()->name() == "PlayerBase") return true;
  return false;
}

// The level at `index` loaded and past its first frames; its player's unlocker.
BaseUtilitiesUnlocker* LoadLevel(LevelWorld& world, int index) {
  if (!world.Load(index)) {
    ADD_FAILURE() << "level " << index << " does not load\n" << Joined(world.errors());
    return nullptr;
  }
  world.rt().StepFrames(3);
  std::vector<BaseUtilitiesUnlocker*> all = engine::FindObjectsOfType<BaseUtilitiesUnlocker>(true);
  if (all.size() != 1u) {
    ADD_FAILURE() << "level " << index << " holds " << all.size() << " player's utility unlockers, not 1";
    return nullptr;
  }
  return all[0];
}

// Every zone is the named one of the player's base; those shown are exactly `shown`, and one locked sign stands
// (at the zone, a metre up) for each of the others.
void ExpectLocks(const BaseUtilitiesUnlocker& u, const std::vector<UtilityState>& shown, const std::string& where) {
  size_t hidden = 0;
  for (const Zone& z : kZones) {
    GameObject* zone = ZoneOf(u, z.utility);
    ASSERT_NE(zone, nullptr) << where << ": " << z.field << " names no object";
    EXPECT_EQ(zone->name(), z.name) << where << ": " << z.field;
    EXPECT_TRUE(UnderPlayerBase(zone)) << where << ": " << z.name << " is not the player's";
    const bool open = std::find(shown.begin(), shown.end(), z.utility) != shown.end();
    EXPECT_EQ(zone->activeSelf(), open) << where << ": " << z.name;
    if (open) continue;
    ++hidden;
    bool signed_ = false;
    for (int k = 0; k < u.transform()->childCount(); ++k) {
      const engine::Vec3 d = u.transform()->GetChild(k)->position() - (zone->transform()->position() + engine::Vec3(0, 1, 0));
      if (glm::dot(d, d) < 1e-4f) signed_ = true;
    }
    EXPECT_TRUE(signed_) << where << ": no locked sign over " << z.name;
  }
  EXPECT_EQ(static_cast<size_t>(u.transform()->childCount()), hidden) << where << ": locked signs";
}

TEST(BaseUtilityLocks, AFreshInstallShowsFiveLockedSignsAndNoZoneInEveryLevel) {
  LevelWorld world;
  const auto& build = world.rt().buildList();
  int levels = 0;
  for (size_t index = level_test::kLevel1Index; index < build.size(); ++index) {
    if (build[index].city) continue;
    ++levels;
    BaseUtilitiesUnlocker* u = LoadLevel(world, static_cast<int>(index));
    if (!u) continue;
    ExpectLocks(*u, {}, build[index].path);
  }
  EXPECT_GE(levels, 1);
}

class StoredUnlock : public ::testing::TestWithParam<Zone> {};

TEST_P(StoredUnlock, ShowsItsZoneInLevel1AndKeepsTheOthersLocked) {
  engine::Prefs::SetInt(BaseUtilitiesUnlocker::kKeys[static_cast<size_t>(GetParam().utility)], 1);
  LevelWorld world;
  BaseUtilitiesUnlocker* u = LoadLevel(world, level_test::kLevel1Index);
  ASSERT_NE(u, nullptr);
  ExpectLocks(*u, {GetParam().utility}, "level 1");
}

INSTANTIATE_TEST_SUITE_P(EachUtility, StoredUnlock, ::testing::ValuesIn(kZones),
                         [](const ::testing::TestParamInfo<Zone>& p) { return std::string(p.param.name); });

TEST(BaseUtilityLocks, EveryUtilityUnlockedLeavesNoSign) {
  for (const char* key : BaseUtilitiesUnlocker::kKeys) engine::Prefs::SetInt(key, 1);
  LevelWorld world;
  BaseUtilitiesUnlocker* u = LoadLevel(world, level_test::kLevel1Index);
  ASSERT_NE(u, nullptr);
  ExpectLocks(*u, {UtilityState::Rocket, UtilityState::UpgradeUnitLvl, UtilityState::Reforger,
                   UtilityState::ValuteChanger, UtilityState::Car},
              "level 1");
}

}  // namespace
