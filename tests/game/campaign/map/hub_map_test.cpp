// The shipped hub's map as a player handles it: a state's menu tells its
// name, stars, utility and rivals and hands its level the state to store;
// the map drags within its area and every state, however many the campaign
// holds, can be brought into view;
// R starts the campaign over, with developer keys only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/input.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow/game_state/level_dev_keys.h"
#include "flow/game_state/ui_manager.h"
#include "flow/progression/build_indices.h"
#include "flow/progression/level_links.h"
#include "flow/progression/scene_progression.h"
#include "game/campaign/map/char_map_move_controller.h"
#include "game/campaign/map/lvls_resset_manager.h"
#include "game/campaign/map/ui_map_manager.h"
#include "game/campaign/map/usa_state_controller.h"
#include "game/economy/gems_valute_manager.h"
#include "game/player/camera_following.h"
#include "game/player/player_tuning.h"
#include "tests/game/level/level_world.h"

using engine::Prefs;

namespace {

class HubMap : public ::testing::Test {
 protected:
  ~HubMap() override {
    engine::Input::ReleaseAll();
    LevelDevKeys::enabled = false;
  }
  // A campaign one conquest in: state 0 won, its neighbours open.
  void EnterHub() {
    Prefs::SetInt(ConqueredStateKey(0), 1);
    Prefs::SetInt(SceneProgression::TotalFinishedScenesKey, 2);
    ASSERT_TRUE(w.Load(level_test::kHubIndex)) << (w.errors().empty() ? "" : w.errors().front());
    ASSERT_GE(w.rt().StepUntil(
                  [this] {
                    for (UsaStateController* s : States())
                      if (!s->Settled()) return false;
                    return true;
                  },
                  30),
              0);
  }
  std::vector<UsaStateController*> States() {
    return w.rt().activeScene()->FindObjectsOfType<UsaStateController>();
  }
  UsaStateController* State(int id) {
    for (UsaStateController* s : States())
      if (s->ID() == id) return s;
    return nullptr;
  }
  bool Shown(const std::string& name) const { return w.Shown(name); }
  // The open menu tells the state's name, its stars, the utility it unlocks
  // and its rivals by side, the red badge taking the green one's place when
  // it is alone.
  void ExpectMenuOf(const CampaignState& entry) {
    SCOPED_TRACE("state " + std::to_string(entry.id));
    EXPECT_TRUE(Shown("StateMenu"));
    std::string title = entry.name;
    for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(w.Named("StateMenu")->transform()->Find("Title")->gameObject()->GetComponent<engine::Text>()->text, title);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown("Star" + std::to_string(i)), i < entry.difficultyLvl) << "star " << i;
    for (int u = 0; u < 5; ++u) EXPECT_EQ(Shown("Utility" + std::to_string(u)), u == entry.utility) << "utility " << u;
    const int counts[3] = {entry.redTeams, entry.greenTeams, entry.yellowTeams};
    const char* icons[3] = {"RedTeams", "GreenTeams", "YellowTeams"};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(Shown(icons[k]), counts[k] > 0) << icons[k];
      if (counts[k] > 0) {
        EXPECT_EQ(w.Named(icons[k])->transform()->Find("Count")->gameObject()->GetComponent<engine::Text>()->text,
                  std::to_string(counts[k]));
      }
    }
    auto at = [&](const char* icon) { return w.Named(icon)->GetComponent<engine::RectTransform>()->anchoredPosition; };
    const bool alone = entry.greenTeams == 0 && entry.yellowTeams == 0;
    EXPECT_EQ(at("RedTeams").x == at("GreenTeams").x, alone) << "the red badge's place";
  }

  level_test::LevelWorld w;
};

TEST_F(HubMap, AStatesMenuShowsWhatWaitsThereAndTellsItsLevelWhichStateItIs) {
  EnterHub();
  const CampaignMap& map = *CampaignMap::Current();
  const CampaignState& entry = *map.Find(1);
  UsaStateController* state = State(1);
  ASSERT_NE(state, nullptr);
  ASSERT_TRUE(state->gameObject()->CompareTag(UsaStateController::kOpenTag));
  auto* walker = w.rt().activeScene()->FindObjectOfType<CharMapMoveController>();
  auto* menu = w.rt().activeScene()->FindObjectOfType<UIMapManager>();
  ASSERT_TRUE(walker->TapState(*state));
  ASSERT_GE(w.rt().StepUntil([&] { return menu->OpenState() == state; }, 60 * 10), 0);
  w.rt().StepFrames(30);

  ExpectMenuOf(entry);
  // What the level that GO! loads will store after a win, and report to analytics.
  const std::string scene = w.rt().buildList()[static_cast<size_t>(entry.scene)].path;
  EXPECT_EQ(menu->nameOfCurrentStateLvl, scene);
  EXPECT_EQ(LevelLinks::StateInstanceName(), scene);
  EXPECT_EQ(LevelLinks::Difficulty(), entry.difficultyLvl < 3 ? "easy" : entry.difficultyLvl == 3 ? "middle" : "hard");

  menu->CloseMenu();
  w.rt().StepFrames(40);
  EXPECT_FALSE(Shown("StateMenu"));
  for (int u = 0; u < 5; ++u) EXPECT_FALSE(Shown("Utility" + std::to_string(u)));
  EXPECT_FALSE(walker->IsHit()) << "the map takes the next tap";
}

// Each state's menu, whatever the state holds: one to three rival sides,
// one to five stars, a utility or none.
TEST_F(HubMap, EveryStatesMenuShowsWhatTheCampaignSaysOfIt) {
  EnterHub();
  auto* menu = w.rt().activeScene()->FindObjectOfType<UIMapManager>();
  ASSERT_NE(menu, nullptr);
  const CampaignMap& map = *CampaignMap::Current();
  for (const CampaignState& entry : map.states) {
    UsaStateController* state = State(entry.id);
    ASSERT_NE(state, nullptr) << "state " << entry.id << " has no piece on the map";
    menu->OpenMenu(*state, *state->transform());
    w.rt().StepFrames(30);
    ExpectMenuOf(entry);
    menu->CloseMenu();
    w.rt().StepFrames(40);
    EXPECT_FALSE(Shown("StateMenu")) << "state " << entry.id;
  }
}

// The states ask the hub's own state machine which level was won last; that
// answer is the hub's, so once the hub is gone it is the default again.
TEST_F(HubMap, TheLastWonStateIsAnsweredOnlyWhileTheHubStands) {
  const std::string won = w.rt().buildList()[static_cast<size_t>(CampaignMap::Current()->Find(1)->scene)].path;
  Prefs::SetString(UIManager::InstanceIDStateKey, won);
  EnterHub();
  ASSERT_TRUE(UIManager::GetNewInstanceMapStateId);
  EXPECT_EQ(UIManager::GetNewInstanceMapStateId(), won);
  EXPECT_EQ(State(1)->IsConquered(), 1);
  ASSERT_TRUE(w.rt().LoadSceneNow(kBootBuildIndex));
  w.rt().Step();
  ASSERT_TRUE(UIManager::GetNewInstanceMapStateId);
  EXPECT_EQ(UIManager::GetNewInstanceMapStateId(), " ");
  EXPECT_EQ(Prefs::GetString(UIManager::InstanceIDStateKey, ""), won) << "the stored answer stays";
}

// Drags the map with a finger from the middle of the screen toward `dir`
// (screen pixels per frame) for `frames` frames.
void Drag(engine::Runtime& rt, engine::Vec2 dir, int frames) {
  engine::Vec2 at(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
  engine::Input::SetPointer(at, true, engine::PointerKind::Touch);
  rt.Step();
  for (int i = 0; i < frames; ++i) {
    // Back and forth about a point off the middle: the stick holds its side, the pointer keeps moving.
    at += (i % 2 == 0 ? 1.0f : 0.5f) * dir;
    engine::Input::SetPointer(at, true, engine::PointerKind::Touch);
    rt.Step();
  }
  engine::Input::SetPointer(at, false, engine::PointerKind::Touch);
  rt.StepFrames(30);
}

TEST_F(HubMap, TheMapDragsWithinItsAreaAndEveryStateComesIntoView) {
  EnterHub();
  ASSERT_GE(w.rt().StepUntil([] { return CameraFollowing::currentState == CameraFollowing::CameraState::Map; }, 120), 0);
  auto* follow = w.rt().activeScene()->FindObjectOfType<CameraFollowing>();
  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(follow, nullptr);
  const PlayerTuning& area = PlayerTuning::Of(follow->tuning);
  engine::Transform* t = follow->transform();
  const float step = area.dragDistance / 60.0f + 0.01f;  // one frame's slide past the edge, no more

  // Toward each edge in turn, far past it: the camera stops at the edge, and
  // the states on that side of the map are on screen there.
  struct Edge {
    const char* name;
    engine::Vec2 drag;
  };
  for (const Edge& e : {Edge{"east", {-6, 0}}, Edge{"west", {6, 0}}, Edge{"north", {0, -6}}, Edge{"south", {0, 6}}}) {
    Drag(w.rt(), e.drag, 240);
    const engine::Vec3 p = t->position();
    EXPECT_GE(p.x, area.mapMinX - step) << e.name;
    EXPECT_LE(p.x, area.mapMaxX + step) << e.name;
    EXPECT_GE(p.z, area.mapMinZ - step) << e.name;
    EXPECT_LE(p.z, area.mapMaxZ + step) << e.name;
    // ...and got there: the edge stopped it, not the end of the drag.
    if (e.drag.x != 0) {
      EXPECT_NEAR(p.x, e.drag.x < 0 ? area.mapMaxX : area.mapMinX, 1.0f) << e.name;
    } else {
      EXPECT_NEAR(p.z, e.drag.y < 0 ? area.mapMaxZ : area.mapMinZ, 1.0f) << e.name;
    }
    // At the east and west edges the state farthest that way is in view; at
    // the north and south ones the state farthest that way, of those the
    // nearest the camera's side.
    UsaStateController* due = nullptr;
    auto reach = [&](UsaStateController* s) {
      const engine::Vec3 at = s->transform()->position();
      if (e.drag.x < 0) return at.x;
      if (e.drag.x > 0) return -at.x;
      return (e.drag.y < 0 ? at.z : -at.z) - 0.5f * std::abs(at.x - p.x);
    };
    auto better = [&](UsaStateController* s) { return reach(s) > reach(due); };
    for (UsaStateController* s : States())
      if (!due || better(s)) due = s;
    for (UsaStateController* s : States()) {
      if (s != due) continue;
      const engine::Vec3 at = s->transform()->position();
      const engine::Vec3 screen = cam->WorldToScreenPoint(at);
      EXPECT_TRUE(screen.z > 0 && screen.x >= 0 && screen.x <= engine::Screen::width() && screen.y >= 0 &&
                  screen.y <= engine::Screen::height())
          << "state " << s->ID() << " is off screen at the " << e.name << " edge (camera at " << p.x << ", " << p.z << ")";
    }
  }
}

// However many states the map holds: the camera starts over state 0 inside
// its drag area, and every state can be brought near the middle of the
// screen from some place within that area.
TEST_F(HubMap, EveryStateCanBeBroughtToTheMiddleOfTheScreen) {
  EnterHub();
  auto* follow = w.rt().activeScene()->FindObjectOfType<CameraFollowing>();
  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(follow, nullptr);
  ASSERT_NE(cam, nullptr);
  const PlayerTuning& area = PlayerTuning::Of(follow->tuning);
  engine::Transform* t = follow->transform();
  auto inArea = [&](engine::Vec3 p) {
    return p.x >= area.mapMinX - 0.01f && p.x <= area.mapMaxX + 0.01f && p.z >= area.mapMinZ - 0.01f &&
           p.z <= area.mapMaxZ + 0.01f;
  };
  const engine::Vec3 start = t->position();
  EXPECT_TRUE(inArea(start)) << "the camera starts at " << start.x << ", " << start.z << " outside its drag area";
  const engine::Vec3 first = State(0)->transform()->position();
  const engine::Vec3 seen = cam->WorldToViewportPoint(first);
  EXPECT_TRUE(seen.z > 0 && seen.x > 0.2f && seen.x < 0.8f && seen.y > 0.2f && seen.y < 0.8f)
      << "state 0 at the start is at " << seen.x << ", " << seen.y << " of the screen";

  const size_t n = CampaignMap::Current()->states.size();
  ASSERT_EQ(States().size(), n);
  for (UsaStateController* s : States()) {
    const engine::Vec3 at = s->transform()->position();
    engine::Vec3 p = at + follow->Offset();
    p.x = std::clamp(p.x, area.mapMinX, area.mapMaxX);
    p.z = std::clamp(p.z, area.mapMinZ, area.mapMaxZ);
    t->SetPosition(p);
    const engine::Vec3 v = cam->WorldToViewportPoint(at);
    EXPECT_TRUE(v.z > 0 && v.x > 0.15f && v.x < 0.85f && v.y > 0.15f && v.y < 0.85f)
        << "state " << s->ID() << " (" << s->DisplayName() << ") comes no nearer the middle than " << v.x << ", "
        << v.y << " (camera at " << p.x << ", " << p.z << ")";
  }
}

struct ResetCase {
  const char* name;
  bool devKeys;
};
void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }

class HubResetKey : public HubMap, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(HubResetKey, RStartsTheCampaignOverOnlyWithDeveloperKeys) {
  LevelDevKeys::enabled = GetParam().devKeys;
  EnterHub();
  Prefs::SetInt(GemsValuteManager::countGemsPrefsId, 2);
  Prefs::SetInt("IsUnlockedCarButtonPrefs", 1);
  Prefs::SetInt(LvlsRessetManager::kClanKeyPrefix + std::string("2"), 3);
  const int loop = SceneProgression::LvlLoop();
  engine::Input::SetKey(engine::KeyCode::R, true);
  w.rt().Step();
  engine::Input::SetKey(engine::KeyCode::R, false);
  w.rt().StepFrames(3);
  const bool reset = GetParam().devKeys;
  EXPECT_EQ(Prefs::GetInt(ConqueredStateKey(0), -1), reset ? 0 : 1);
  EXPECT_EQ(Prefs::GetInt(GemsValuteManager::countGemsPrefsId, -1), reset ? 0 : 2);
  EXPECT_EQ(Prefs::GetInt("IsUnlockedCarButtonPrefs", -1), reset ? 0 : 1);
  EXPECT_EQ(Prefs::GetInt(LvlsRessetManager::kClanKeyPrefix + std::string("2"), -1), reset ? 0 : 3);
  EXPECT_EQ(SceneProgression::LvlLoop(), reset ? loop + 1 : loop);
  EXPECT_EQ(w.Index(), reset ? kBootBuildIndex : level_test::kHubIndex);
}

INSTANTIATE_TEST_SUITE_P(HubMap, HubResetKey,
                         ::testing::Values(ResetCase{"WithDevKeys", true}, ResetCase{"WithoutDevKeys", false}),
                         [](const ::testing::TestParamInfo<ResetCase>& i) { return std::string(i.param.name); });

}  // namespace
