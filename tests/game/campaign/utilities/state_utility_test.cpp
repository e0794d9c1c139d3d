// The base utility a state grants, in the shipped hub: the hub that starts
// with a state's level just won stores that utility's key, and only that one,
// and pops up its notice; coming back to the hub again grants nothing and
// shows nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/prefs.h"
#include "engine/ui/text.h"
#include "flow/game_state/ui_manager.h"
#include "game/campaign/map/usa_state_controller.h"
#include "game/campaign/utilities/state_utility_unlocker.h"
#include "game/economy/gems_valute_manager.h"
#include "tests/game/level/level_world.h"

using engine::Prefs;

namespace {

// Every utility, its stored key, and the notice that announces it.
struct Utility {
  const char* name;
  int value;
  const char* key;
  int notice;
  const char* caption;
};
void PrintTo(const Utility& u, std::ostream* os) { *os << u.name; }

const Utility kUtilities[] = {
    {"Rocket", 0, "isUnlockedRocketButtonPrefs", 0, "ROCKETS"},
    {"UpgradeUnitLvl", 1, "isUnlockedUpgradeUnitsLvlButtonPrefs", 4, "SOLDIER LEVEL"},
    {"ValuteChanger", 2, "isUnlockedValuteChangerButtonPrefs", 3, "EXCHANGE"},
    {"Reforger", 3, "isUnlockedReforgerButtonPrefs", 1, "WORKSHOP"},
    {"Car", 4, "IsUnlockedCarButtonPrefs", 2, "GARAGE"},
};

// The shipped hub, with state 0's piece granting `utility`.
class HubUtility : public ::testing::TestWithParam<Utility> {
 protected:
  void SetUp() override {
    w.extra = [this](engine::Scene& scene, int index) {
      if (index != level_test::kHubIndex) return;
      for (UsaStateController* s : scene.FindObjectsOfType<UsaStateController>(true))
        if (s->ID() == 0)
          if (auto* u = s->gameObject()->GetComponent<StateUtilityUnlocker>()) u->currentState = GetParam().value;
    };
  }
  // Loads the hub and waits for the states' first frames.
  void EnterHub() {
    ASSERT_TRUE(w.Load(level_test::kHubIndex)) << (w.errors().empty() ? "" : w.errors().front());
    ASSERT_GE(w.rt().StepUntil(
                  [this] {
                    for (UsaStateController* s : w.rt().activeScene()->FindObjectsOfType<UsaStateController>())
                      if (!s->Settled()) return false;
                    return true;
                  },
                  30),
              0);
  }
  // The path of state 0's level: what the level stores once it is won.
  std::string FirstStateScene() {
    const auto& build = w.rt().buildList();
    return build[static_cast<size_t>(CampaignMap::Current()->Find(0)->scene)].path;
  }
  engine::GameObject* Notice(int k) const { return w.Named("Notice" + std::to_string(k)); }
  std::vector<int> ShownNotices() const {
    std::vector<int> shown;
    for (int k = 0; k < 5; ++k)
      if (Notice(k) && Notice(k)->activeInHierarchy()) shown.push_back(k);
    return shown;
  }

  level_test::LevelWorld w;
};

TEST_P(HubUtility, AWonStateUnlocksItsUtilityOnceWithItsNotice) {
  const Utility& u = GetParam();
  Prefs::SetString(UIManager::InstanceIDStateKey, FirstStateScene());
  EnterHub();
  for (const Utility& other : kUtilities)
    EXPECT_EQ(Prefs::GetInt(other.key, 0), other.value == u.value ? 1 : 0) << other.key;
  ASSERT_EQ(ShownNotices(), std::vector<int>{u.notice});
  const engine::Text* caption = w.Named("Notice" + std::to_string(u.notice))
                                    ->transform()
                                    ->Find("Name")
                                    ->gameObject()
                                    ->GetComponent<engine::Text>();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text, u.caption);
  // It pops up, holds and goes by itself.
  w.rt().StepFrames(60);
  EXPECT_EQ(Notice(u.notice)->transform()->localScale().x, 1.0f);
  w.rt().StepFrames(90);
  EXPECT_TRUE(ShownNotices().empty());

  // Back in the hub with the same state as the last won: nothing again.
  const int gems = GemsValuteManager::GemsCount();
  EnterHub();
  EXPECT_EQ(Prefs::GetInt(u.key, -1), 1);
  EXPECT_TRUE(ShownNotices().empty());
  EXPECT_EQ(GemsValuteManager::GemsCount(), gems);
}

// A state conquered before is past granting, even when its key was cleared since.
TEST_P(HubUtility, AStateConqueredBeforeGrantsNothing) {
  const Utility& u = GetParam();
  Prefs::SetInt(ConqueredStateKey(0), 1);
  Prefs::SetString(UIManager::InstanceIDStateKey, FirstStateScene());
  EnterHub();
  EXPECT_EQ(Prefs::GetInt(u.key, 0), 0);
  EXPECT_TRUE(ShownNotices().empty());
}

INSTANTIATE_TEST_SUITE_P(Utilities, HubUtility, ::testing::ValuesIn(kUtilities),
                         [](const ::testing::TestParamInfo<Utility>& i) { return std::string(i.param.name); });

}  // namespace
