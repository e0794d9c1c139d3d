// The rival families' panels: the boss animation's slow motion never outlives
// the panel, a family whose bosses are all down opens and closes cleanly, the
// close offers the interstitial only while the level is still being played,
// and the count of defeated bosses is kept across runs only for a won level.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/ui/text.h"
#include "flow/game_state/ui_manager.h"
#include "game/campaign/clans/barrack_clan_proggress_handler.h"
#include "game/campaign/clans/family_clan_opener.h"
#include "game/campaign/clans/family_clan_progress_controller.h"
#include "game/campaign/clans/leader_board_shower.h"
#include "game/combat/enemy_health.h"
#include "game/combat/health_display.h"
#include "game/combat/team.h"
#include "framework/wait/wait_system.h"
#include "services/ads/ads_system.h"
#include "services/analytics/analytics_handler.h"
#include "tests/engine/platform/temp_dir.h"
#include "tests/services/services_test_util.h"

namespace {

using engine::GameObject;
using engine::Prefs;
using engine::Time;

// MakePanel builds this many portraits and CrossedOut walks the same number, so valid portrait
// indices run from 0 to 2, and a stored count of 3 means the whole family is down.
constexpr int kBosses = 3;

// Holds plain pointers into the scene and owns none of them. Once the panel's object is destroyed,
// `clan` must be set to null and the portraits, which are its descendants, must not be touched.
struct Panel {
  FamilyClanProgressController* clan = nullptr;
  std::vector<GameObject*> portraits;
  // Finds the overlay by position, not by name: it has to stay the first child that MakePanel
  // gives a portrait. Stroke relies on child order in the same way, with `k` being 0 or 1.
  GameObject* Overlay(int i) const { return portraits[static_cast<size_t>(i)]->transform()->GetChild(0)->gameObject(); }
  GameObject* Stroke(int i, int k) const { return Overlay(i)->transform()->GetChild(k)->gameObject(); }
  // Reads each overlay's own active flag, so the result does not depend on whether the panel
  // around it is shown.
  int CrossedOut() const {
    int n = 0;
    for (int i = 0; i < kBosses; ++i) n += Overlay(i)->activeSelf() ? 1 : 0;
    return n;
  }
};

// A hidden panel of `kBosses` portraits in a row, as the level generator lays it out.
Panel MakePanel(int team) {
  Panel p;
  GameObject* root = GameObject::Create("Family" + std::to_string(team));
  // Hidden before the controller is added, so its id and references are all filled in by the time
  // a test shows the panel with SetActive(true).
  root->SetActive(false);
  GameObject* bosses = GameObject::Create("Bosses", root->transform());
  for (int i = 0; i < kBosses; ++i) {
    GameObject* portrait = GameObject::Create("Boss" + std::to_string(i), bosses->transform());
    // The portraits stand at x = 0, 2 and 4, all away from the point at (0, 5, 0), so a portrait
    // caught on its way there can be told from one at home.
    portrait->transform()->SetPosition({static_cast<float>(i) * 2, 0, 0});
    GameObject* overlay = GameObject::Create("Defeated", portrait->transform());
    GameObject::Create("Stroke1", overlay->transform());
    GameObject::Create("Stroke2", overlay->transform());
    // Starts hidden, so CrossedOut counts only the overlays that the controller has switched on.
    overlay->SetActive(false);
    p.portraits.push_back(portrait);
  }
  GameObject* point = GameObject::Create("PointToMove", root->transform());
  point->transform()->SetPosition({0, 5, 0});
  GameObject* close = GameObject::Create("ClanCloseButton", root->transform());
  p.clan = root->AddComponent<FamilyClanProgressController>();
  p.clan->id = team;
  p.clan->bossImagesParent.Reset(bosses->transform());
  p.clan->pointToMove.Reset(point->transform());
  p.clan->closeButtonTransform.Reset(close->transform());
  return p;
}

// The game state and the time scale are static and would leak into the next test, so TearDown puts
// both back. It runs before the members are destroyed, while `rt` still exists.
class FamilyClans : public ::testing::Test {
 protected:
  engine::Runtime rt;
  void SetUp() override { UIManager::currentState = GameState::Game; }
  void TearDown() override {
    UIManager::currentState = GameState::None;
    Time::SetTimeScale(1);
  }
  // Shows the panel and waits for the slow motion to begin.
  void ShowIntoSlowMotion(const Panel& p) {
    p.clan->gameObject()->SetActive(true);
    // StepUntil's result is negative when the condition isn't met within the 120 frames. A failed
    // ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_GE(rt.StepUntil([] { return Time::timeScale() < 1; }, 120), 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), FamilyClanProgressController::kSlowMotionScale);
  }
};

// Every boss already down: the count points past the last portrait, which the
// close once read when it restored "the current" portrait.
TEST_F(FamilyClans, FullyDefeatedFamilyOpensWithoutAnimationAndClosesCleanly) {
  // Stored before the panel is shown, so the controller finds all three bosses already beaten when
  // it opens.
  Prefs::SetInt(FamilyClanProgressController::KilledNumberKey(1), kBosses);
  Panel p = MakePanel(1);
  const engine::Vec3 last = p.portraits.back()->transform()->position();
  p.clan->gameObject()->SetActive(true);
  rt.StepFrames(90);
  EXPECT_EQ(p.CrossedOut(), kBosses);
  EXPECT_EQ(Time::timeScale(), 1) << "no animation, so no slow motion";
  // The running count is one more than the stored one: 3 stored gives 4, while the portraits end
  // at index 2. Closing must therefore not use it to pick a portrait.
  EXPECT_EQ(p.clan->killedNumberOfCurrentGangsters, kBosses + 1);

  p.clan->CloseFamilyClan();
  rt.StepFrames(2);
  EXPECT_FALSE(p.clan->gameObject()->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(p.portraits.back()->transform()->position(), last);
}

// `go` takes the panel by mutable reference because the destroying case has to clear `clan`, which
// the test then uses to choose its checks.
struct GoneCase {
  const char* name;
  std::function<void(Panel&)> go;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

class PanelGoes : public FamilyClans, public ::testing::WithParamInterface<GoneCase> {};

// The slow motion once lasted into the hub when the panel went with the level.
TEST_P(PanelGoes, TimeScaleComesBackAndThePortraitEndsCrossedOut) {
  // Nothing is stored for family 2, so its first boss, portrait 0, is the one being animated.
  Panel p = MakePanel(2);
  const engine::Vec3 home = p.portraits[0]->transform()->position();
  ShowIntoSlowMotion(p);
  // Closed while the portrait is on its way to the middle.
  engine::Transform* portrait = p.portraits[0]->transform();
  // The portrait grows as it moves, so a scale above 1.5 shows that the animation is well under
  // way and that there is something to undo.
  ASSERT_GE(rt.StepUntil([&] { return portrait->localScale().x > 1.5f; }, 600), 0);
  GetParam().go(p);
  rt.StepFrames(2);
  EXPECT_EQ(Time::timeScale(), 1);
  if (p.clan) {  // still there: the portrait is back home in its final look
    EXPECT_EQ(p.portraits[0]->transform()->position(), home);
    EXPECT_TRUE(p.Overlay(0)->activeSelf());
    EXPECT_TRUE(p.Stroke(0, 0)->activeSelf());
    EXPECT_TRUE(p.Stroke(0, 1)->activeSelf());
    EXPECT_FALSE(p.Overlay(1)->activeSelf());
  }
}

INSTANTIATE_TEST_SUITE_P(
    FamilyClans, PanelGoes,
    ::testing::Values(GoneCase{"Closed", [](Panel& p) { p.clan->CloseFamilyClan(); }},
                      GoneCase{"Hidden", [](Panel& p) { p.clan->gameObject()->SetActive(false); }},
                      GoneCase{"DestroyedWithTheLevel",
                               [](Panel& p) {
                                 engine::Destroy(p.clan->gameObject());
                                 // The portraits go with the panel, so the null makes the test
                                 // skip the position and overlay checks and look at the time scale
                                 // alone.
                                 p.clan = nullptr;
                               }}),
    [](const ::testing::TestParamInfo<GoneCase>& c) { return std::string(c.param.name); });

struct OfferCase {
  const char* name;
  GameState state;    // when the close button is pressed
  bool adUsedBefore;  // an interstitial was shown just before: the cool-down is on
  bool offered;
};
void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class ClanCloseOffer : public FamilyClans, public ::testing::WithParamInterface<OfferCase> {
 protected:
  // Declared in the derived fixture, so it is built after the base's runtime and destroyed before
  // it.
  services_test::AdsTestEnvironment env;
};

// Builds the whole log line, since the test counts exact texts. AdLine("AdStarted", "started")
// contains "AdStarted:AdType:interstitial: Placement:enemy_base_destroyed: Result:started" between
// the colour tags.
std::string AdLine(const char* head, const char* result) {
  return std::string("<color=red>") + head + ":AdType:interstitial: Placement:enemy_base_destroyed: Result:" + result +
         "</color>";
}

TEST_P(ClanCloseOffer, CloseGivesTimeBackAndOffersTheInterstitialOnlyInPlay) {
  const OfferCase c = GetParam();
  engine::LogCapture log;
  GameObject* system = GameObject::Create("System");
  system->AddComponent<Template::Scripts::Wait::WaitSystem>();
  auto* ads = system->AddComponent<AdsSystem>();
  system->AddComponent<AnalyticsHandler>()->OnInit();
  // Waits until an interstitial is ready, so that a "not_available" later on comes from the
  // cool-down and not from an ad that is still loading.
  ASSERT_GE(rt.StepUntil([&] { return ads->IsAvailableInter(); }, 600), 0);
  if (c.adUsedBefore) ads->SetIsShownReward(true);
  Panel p = MakePanel(1);
  ShowIntoSlowMotion(p);
  // Set after the panel has opened in play, so it is the state at the moment of closing that
  // decides on the offer.
  UIManager::currentState = c.state;
  p.clan->CloseFamilyClan();
  // No frame is stepped after the close: the time scale and the hiding must both take effect
  // within the call itself.
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(p.clan->gameObject()->activeSelf());
  // Tells a refused offer from one never made. InPlay expects one "success", CoolingDown one
  // "not_available", and LevelWon neither of the two lines.
  const size_t asked = c.state == GameState::LevelComplete ? 0u : 1u;
  EXPECT_EQ(log.Count(AdLine("AdAvailable", "success")), c.offered ? 1u : 0u);
  EXPECT_EQ(log.Count(AdLine("AdAvailable", "not_available")), c.offered ? 0u : asked);
  EXPECT_EQ(log.Count(AdLine("AdStarted", "started")), c.offered ? 1u : 0u);
  rt.StepFrames(5 * 60);  // the interstitial plays out and closes
  EXPECT_EQ(log.Count(AdLine("AdWatch", "watched")), c.offered ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    FamilyClans, ClanCloseOffer,
    ::testing::Values(OfferCase{"InPlay", GameState::Game, false, true},
                      OfferCase{"CoolingDown", GameState::Game, true, false},
                      OfferCase{"LevelWon", GameState::LevelComplete, false, false}),
    [](const ::testing::TestParamInfo<OfferCase>& c) { return std::string(c.param.name); });

// The count was never read back, so a second win stored this level's defeats alone.
TEST(FamilyClanCounts, SurviveARestartOnlyWhenTheLevelIsWon) {
  // Outlives all the runs below, so the preferences on disk are what carries the count from one to
  // the next.
  turf_test::TempDir dir("clans");
  const std::string key = FamilyClanProgressController::KilledNumberKey(1);
  // Plays one level as a separate start of the game: statics are reset, the preferences opened,
  // and the runtime destroyed before they are committed and closed.
  auto playLevel = [&](GameState end) {
    engine::ResetAllStatics();
    ASSERT_TRUE(Prefs::Open(dir.path()));
    {
      engine::Runtime rt;
      UIManager::currentState = GameState::Game;
      Panel p = MakePanel(1);
      p.clan->gameObject()->SetActive(true);
      rt.StepFrames(3);
      p.clan->CloseFamilyClan();
      // The close above happens in play in every run. The outcome is set only now, so a won and a
      // lost level differ only when the panel is destroyed, and the frame after that must run
      // before the state changes again.
      UIManager::currentState = end;
      engine::Destroy(p.clan->gameObject());
      rt.StepFrames(1);
    }
    UIManager::currentState = GameState::None;
    Time::SetTimeScale(1);
    ASSERT_TRUE(Prefs::Commit());
    Prefs::Close();
  };
  // The first win stores 1 and the second, starting from 1, stores 2. The lost level reaches 3
  // while it runs but must leave 2 behind.
  playLevel(GameState::LevelComplete);
  playLevel(GameState::LevelComplete);
  playLevel(GameState::LevelFailed);

  engine::ResetAllStatics();
  ASSERT_TRUE(Prefs::Open(dir.path()));
  EXPECT_EQ(Prefs::GetInt(key, -1), 2) << "two wins, and the lost level kept the count";
  {
    engine::Runtime rt;
    UIManager::currentState = GameState::Game;
    Panel p = MakePanel(1);
    p.clan->gameObject()->SetActive(true);
    // Checked without stepping a frame: showing the panel is enough to read the count and cross
    // out the earlier defeats.
    EXPECT_EQ(p.clan->KilledNumberOfGangsters(), 2);
    EXPECT_EQ(p.CrossedOut(), 2) << "the third visit shows both earlier defeats";
    UIManager::currentState = GameState::None;
  }
  // This test has no fixture to restore the time scale, so it does so itself.
  Time::SetTimeScale(1);
  FamilyClanProgressController::ResetStoredCounts();
  // The default of -1 tells a stored 0 from a missing key, so the reset must write all three keys,
  // even for families 2 and 3, which were never played here.
  for (int clan = 1; clan <= 3; ++clan)
    EXPECT_EQ(Prefs::GetInt(FamilyClanProgressController::KilledNumberKey(clan), -1), 0);
  Prefs::Close();
}

// A falling rival barracks drops money where it stood and opens its own family's panel, once.
TEST_F(FamilyClans, FallenBarracksOpensItsFamilysPanelOnce) {
  std::vector<Panel> panels = {MakePanel(1), MakePanel(2), MakePanel(3)};
  GameObject* piece = GameObject::Create("MoneyPiece");
  piece->SetActive(false);
  GameObject* clans = GameObject::Create("FamilyClans");
  auto* opener = clans->AddComponent<FamilyClanOpener>();
  for (auto& p : panels) opener->families.emplace_back(p.clan);

  GameObject* barracks = GameObject::Create("Barracks");
  // The layer is the only thing here that ties the barracks to family 2; the handler is given just
  // the health component.
  barracks->SetLayer(team::SideLayer(2));
  barracks->transform()->SetPosition({4, 0, 9});
  auto* health = barracks->AddComponent<EnemyHealth>();
  health->healthPoints = 10;
  auto* handler = GameObject::Create("ClanProgress")->AddComponent<BarrackClanProggressHandler>();
  handler->_playerHealth.Reset(health);
  int raised = 0;
  engine::Vec3 at{0};
  rt.StepFrames(2);
  FamilyClanOpener::SetFamilyProgress += [&](int team, engine::Vec3 p) {
    // Counted rather than flagged, so that a second raise during the 70 frames after the fall
    // would fail the test.
    ++raised;
    at = p;
    EXPECT_EQ(team, 2);
  };
  health->SetHealthPoints(0);
  rt.StepFrames(70);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(at, engine::Vec3(4, 0, 9));
  // Families count from 1 and the vector from 0, so index 1 is the panel of family 2.
  EXPECT_TRUE(panels[1].clan->gameObject()->activeSelf());
  EXPECT_FALSE(panels[0].clan->gameObject()->activeSelf());
  EXPECT_FALSE(panels[2].clan->gameObject()->activeSelf());
}

TEST_F(FamilyClans, LeaderboardRanksTheSidesByTotalHealth) {
  GameObject* board = GameObject::Create("LeaderBoard");
  auto* shower = board->AddComponent<LeaderBoardShower>();
  std::vector<engine::Text*> rows;
  for (int i = 0; i < 4; ++i) {
    rows.push_back(GameObject::Create("Row" + std::to_string(i), board->transform())->AddComponent<engine::Text>());
    shower->texts.emplace_back(rows.back());
  }
  // Indexed by side id, not by row: side 1 leads, so the top row is expected in the second colour,
  // red.
  shower->_colors = {{0, 0, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 0, 1, 1}};
  struct Side {
    int id, health;
  };
  std::vector<TeamHealthShower*> counters;
  for (Side s : {Side{0, 250}, Side{1, 900}, Side{2, 40}}) {
    auto* c = GameObject::Create("Leader" + std::to_string(s.id))->AddComponent<TeamHealthShower>();
    c->id = s.id;
    counters.push_back(c);
  }
  // Their own sums would read 0 (they have no squads here): the board alone runs.
  for (auto* c : counters) c->SetEnabled(false);
  // Given out of order, so the board has to sort them: 900, 250, 40. The ids 0 to 2 also differ
  // from the printed ranks, which start at 1.
  counters[0]->allHealth = 250, counters[1]->allHealth = 900, counters[2]->allHealth = 40;
  rt.StepFrames(1);
  EXPECT_EQ(rows[0]->text, "1   900");
  EXPECT_EQ(rows[1]->text, "2   250");
  EXPECT_EQ(rows[2]->text, "3   40");
  EXPECT_EQ(rows[0]->color, engine::Color(1, 0, 0, 1));
  EXPECT_FALSE(rows[3]->gameObject()->activeSelf()) << "no fourth side";

  // Side 1 keeps its place on the board with 0 in place of 900, so it drops from first to last and
  // side 0 leads with 250.
  counters[1]->gameObject()->SetActive(false);  // the red leader is down: counted as 0 from the next frame
  rt.StepFrames(2);
  EXPECT_EQ(rows[0]->text, "1   250");
  EXPECT_EQ(rows[2]->text, "3   0");
}

}  // namespace
