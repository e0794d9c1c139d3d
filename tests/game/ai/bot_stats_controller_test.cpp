// The per-level rival statistics: set on creation, before any first frame, on
// every rival leader (weapon look, health, run speed, wallet) and every rival
// base lock; figures outside their limits in a level file are refused with the
// file, object and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/platform/log.h"
#include "game/ai/ai_char_movement.h"
#include "game/ai/bot_stats_controller.h"
#include "game/base/progression_unlock_controller.h"
#include "game/combat/enemy_health.h"
#include "game/combat/weapons.h"
#include "game/economy/money_manager.h"

namespace {

using engine::GameObject;
namespace fs = std::filesystem;

// Raw pointers to one leader's parts. A pointer stays null when the leader was made without that
// part, so tests with fewer parts must not read it.
struct Rival {
  GameObject* body = nullptr;
  EnemyWeaponChoseController* chooser = nullptr;
  EnemyHealth* health = nullptr;
  engine::NavMeshAgent* agent = nullptr;
  MoneyManager* wallet = nullptr;
};

// Builds rival leaders first and the statistics object last, since that object acts at once on the
// leaders and locks it finds when it is activated.
class BotStats : public ::testing::Test {
 protected:
  engine::Runtime rt;

  // Full has a weapon chooser, health, agent and wallet; NoChooser lacks only the chooser;
  // WalletOnly has just the wallet.
  enum class Parts { Full, NoChooser, WalletOnly };
  std::vector<GameObject*> made;  // roots, to clear a case away

  // A rival leader as the rival base makes him, with all his parts or fewer.
  Rival MakeRival(const std::string& squad, Parts parts = Parts::Full, int looks = 3) {
    Rival r;
    GameObject* parent = GameObject::Create(squad);
    made.push_back(parent);
    // The leader sits under the squad object, which gives the path "RivalSquad/Leader" that the
    // log messages quote.
    r.body = GameObject::Create("Leader", parent->transform());
    r.body->SetTag("PlayerLeader");
    r.wallet = r.body->AddComponent<MoneyManager>();
    // Starting amounts that no case expects, so a wallet that was not written, even with 0, shows
    // up. The health of 100 and speed of 3 below do the same job.
    r.wallet->SetCountOfMoney(999);
    r.wallet->SetCountOfMetal(999);
    if (parts != Parts::WalletOnly) {
      r.health = r.body->AddComponent<EnemyHealth>();
      r.health->SetHealthPoints(100);
      r.agent = r.body->AddComponent<engine::NavMeshAgent>();
      r.agent->SetSpeed(3);
    }
    if (parts == Parts::Full) {
      GameObject* hands = GameObject::Create("Hands", r.body->transform());
      r.chooser = hands->AddComponent<EnemyWeaponChoseController>();
      for (int i = 0; i < looks; ++i) {
        GameObject* look = GameObject::Create("Gun" + std::to_string(i), hands->transform());
        // Looks start hidden, so after the first frame an active one was shown by the chooser.
        look->SetActive(false);
        r.chooser->weapons.emplace_back(look->AddComponent<WeaponStatsApplier>());
      }
    }
    // The controller's aICharMovements list is expected to hold one entry for each leader made
    // here.
    r.body->AddComponent<AICharMovement>();
    return r;
  }

  // Made last, as the level file lists it, and acting in its creation call.
  BotStatsController* MakeStats(const std::function<void(BotStatsController&)>& figures) {
    GameObject* g = GameObject::Create("RivalStats");
    made.push_back(g);
    // Kept inactive while the figures are filled in. Activating it then runs the creation call
    // with them in place; on an active object the call would come before the figures were set.
    g->SetActive(false);
    auto* stats = g->AddComponent<BotStatsController>();
    // An empty function leaves the component's own defaults, which is how the defaults case is
    // run.
    if (figures) figures(*stats);
    g->SetActive(true);
    return stats;
  }
};

// Runs the same two-rival setup with default and with designer figures. The results are checked
// before any step is taken, so the values must come from the creation call itself.
TEST_F(BotStats, SetsEveryLeaderAndLockOnCreationWithTheLevelsFiguresOrTheGamesDefaults) {
  struct Case {
    const char* name;
    std::function<void(BotStatsController&)> figures;
    int weapon, health;
    float speed;
    int money, metal;
    bool rocket, reforger, pub, car;
  };
  // Weapon levels count from 1 while looks count from 0, so level 2 expects look 1. The default
  // level 0 also gives look 0.
  const Case cases[] = {
      {"defaults", nullptr, 0, 500, 9, 0, 0, false, false, false, false},
      {"designer",
       [](BotStatsController& s) {
         s.lvlOfWeapon = 2, s.health = 650, s.runSpeed = 7.5f, s.startMoneyValue = 120;
         s.startMetalValue = 5, s.isUnlockedRocket = true, s.isUnlockedPubUpgrade = true;
       },
       1, 650, 7.5f, 120, 5, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two squads, so that setting only the first leader found would fail.
    const Rival rivals[] = {MakeRival("RivalSquad1"), MakeRival("RivalSquad2")};
    GameObject* lockObject = GameObject::Create("UtilityLocks");
    made.push_back(lockObject);
    auto* lock = lockObject->AddComponent<ProggressionUnlockController>();
    BotStatsController* stats = MakeStats(c.figures);

    // Before any first frame: the leaders' own first frames see the level's figures.
    EXPECT_EQ(stats->aICharMovements.size(), 2u);
    EXPECT_EQ(stats->proggressionUnlockControllers.size(), 1u);
    EXPECT_EQ(stats->moneyManagers.size(), 2u);
    for (const Rival& r : rivals) {
      EXPECT_EQ(r.chooser->NumberOfWeapon(), c.weapon);
      EXPECT_EQ(r.health->HealthPoints(), c.health);
      EXPECT_FLOAT_EQ(r.agent->Speed(), c.speed);
      EXPECT_EQ(r.wallet->CountOfMoney(), c.money);
      EXPECT_EQ(r.wallet->CountOfMetal(), c.metal);
    }
    EXPECT_EQ(lock->IsUnlockedRocket(), c.rocket);
    EXPECT_EQ(lock->IsUnlockedReforger(), c.reforger);
    EXPECT_EQ(lock->IsUnlockedPubUpgrade(), c.pub);
    EXPECT_EQ(lock->IsUnlockedCarUpgrade(), c.car);

    rt.Step();  // the chooser's first frame shows the look it was given
    for (const Rival& r : rivals)
      for (size_t i = 0; i < r.chooser->weapons.size(); ++i)
        EXPECT_EQ(r.chooser->weapons[i]->gameObject()->activeSelf(),
                  static_cast<int>(i) == c.weapon);
    // Clears this case away, with a step to complete the destruction. Otherwise the next
    // controller could also find the old leaders and its count of 2 would be wrong.
    for (GameObject* g : made) engine::Destroy(g);
    made.clear();
    rt.Step();
  }
}

// Level 5 asks for look 4, but three looks end at index 2. The leader gets that last look, and a
// single error names the object, field and leader.
TEST_F(BotStats, AWeaponLevelPastTheLeadersLooksIsNamedAndHeWearsTheLast) {
  engine::LogCapture log;
  const Rival r = MakeRival("RivalSquad", Parts::Full, 3);
  MakeStats([](BotStatsController& s) { s.lvlOfWeapon = 5; });
  EXPECT_EQ(r.chooser->NumberOfWeapon(), 2);
  const auto errors = log.Lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("object \"RivalStats\": component BotStatsController: field "
                           "\"lvlOfWeapon\": 5 asks for weapon look 4, but rival leader "
                           "\"RivalSquad/Leader\" has 3 looks; he wears the last one"),
            std::string::npos)
      << errors[0];
  // The first frame must show the limited look, not only store its number.
  rt.Step();
  EXPECT_TRUE(r.chooser->weapons[2]->gameObject()->activeSelf());
}

// With only a wallet present, money and metal are still set. The three missing parts are gathered
// into one warning, each with the figure that could not be applied.
TEST_F(BotStats, ALeaderMissingPartsGetsWhatHeHasAndOneWarningNamesTheRest) {
  engine::LogCapture log;
  const Rival r = MakeRival("RivalSquad", Parts::WalletOnly);
  MakeStats([](BotStatsController& s) {
    // A metal value of 0 must really be written over the wallet's 999, not taken as unset.
    s.lvlOfWeapon = 2, s.startMoneyValue = 40, s.startMetalValue = 0;
  });
  EXPECT_EQ(r.wallet->CountOfMoney(), 40);
  EXPECT_EQ(r.wallet->CountOfMetal(), 0);
  const auto warnings = log.Lines(engine::LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("rival leader \"RivalSquad/Leader\" has no EnemyWeaponChoseController "
                             "(lvlOfWeapon), EnemyHealth (health), NavMeshAgent (runSpeed)"),
            std::string::npos)
      << warnings[0];
}

// A level without a chooser on its leaders and the first weapon level loses nothing: no warning.
TEST_F(BotStats, TheFirstWeaponLevelNeedsNoChooser) {
  engine::LogCapture log;
  const Rival r = MakeRival("RivalSquad", Parts::NoChooser);
  // The null function leaves the defaults, so the weapon level is 0 and the missing chooser makes
  // no difference, while health is still set to 500.
  MakeStats(nullptr);
  EXPECT_TRUE(log.Lines(engine::LogLevel::Warning).empty());
  EXPECT_EQ(r.health->HealthPoints(), 500);
}

// Loads a level file from disk with six bad figures and one good one. Each bad field must produce
// its own error with file, object and component, so loading may not stop at the first.
TEST(BotStatsFile, FiguresOutsideTheirLimitsAreRefusedWithFileObjectAndField) {
  const fs::path root = fs::path(testing::TempDir()) / "bot_stats_file";
  // Removes what an earlier, aborted run may have left in the temporary folder.
  fs::remove_all(root);
  fs::create_directories(root / "scenes");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the database reads the file. The Rocket flag is a string where a boolean is needed; the five
  // numbers have the right type but lie outside their limits.
  std::ofstream(root / "scenes/s.json")
      << R"({"objects": [{"name": "RivalStats", "components": [{"type": "BotStatsController",
           "lvlOfWeapon": 0, "health": 0, "runSpeed": -1, "startMoneyValue": -5,
           "startMetalValue": 2000000000, "isUnlockedRocket": "yes", "isUnlockedCarUpgrade": true}]}]})";
  engine::Runtime rt;
  engine::AssetDatabase db(root);
  engine::Scene scene("s", "scenes/s.json", 0);
  // The scene is put into its build phase before the database fills it with objects.
  scene.BeginBuild();
  engine::LoadContext ctx("scenes/s.json", &db);
  db.BuildScene(scene, "scenes/s.json", ctx);
  // Joins all errors into one text, so a field can be searched for without relying on the order of
  // the messages, and a failure prints the lot.
  std::string all;
  for (const std::string& e : ctx.errors()) all += e + "\n";
  for (const char* field : {"lvlOfWeapon", "health", "runSpeed", "startMoneyValue",
                            "startMetalValue", "isUnlockedRocket"}) {
    SCOPED_TRACE(field);
    EXPECT_NE(all.find(std::string("scenes/s.json: object \"RivalStats\": component "
                                   "BotStatsController: field \"") +
                       field + "\""),
              std::string::npos)
        << all;
  }
  // The one valid field must not be mentioned, which shows that the errors are about single fields
  // and not the whole component.
  EXPECT_EQ(all.find("isUnlockedCarUpgrade"), std::string::npos) << all;
  fs::remove_all(root);
}

}  // namespace
