// The bot commands on a bare squad built in code: the root with its manager,
// the bot leader (switched off until the squad takes the field) with his
// formation and spawner, and soldier templates from tests/fixtures/allies.
// The persistent command reads the stored grant, the reward squad waits for
// its reward, the spawner makes the soldiers on the slots and a new set after
// the leader comes back, and the shop's buyer stores the grant.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/prefs.h"
#include "flow/game_state/ui_manager.h"
#include "game/allies/bot_command.h"
#include "game/allies/bot_command_buyer.h"
#include "game/allies/bot_follow_movement.h"
#include "game/allies/bot_spawner.h"
#include "game/army/army_formation.h"
#include "game/army/busy_point_checker.h"
#include "game/rewards/ressurection_controller.h"
#include "game/skins/skin_selecters.h"
#include "tests/game/ai/counting_health.h"

namespace {

using engine::GameObject;
using engine::Prefs;

// Squads built in code are stepped through real frames to see when their leader is fielded and
// which soldiers appear under the root. Stored grants have to be written before play begins; then
// the squad is built, one frame runs outside play and the game state is switched, and the soldiers
// are read back as the root's children other than the leader. The game state and the current asset
// database are static, so they are set and cleared around each test. The shop tests build no
// squad: they mark skins as owned and look at the same stored keys from the granting side.
class BotCommand : public ::testing::Test {
 protected:
  engine::Runtime rt;
  engine::AssetDatabase db{std::string(TURF_FIXTURES_DIR) + "/allies"};
  std::vector<engine::TemplateRef> soldiers;
  GameObject* root = nullptr;
  GameObject* leader = nullptr;
  ai_test::CountingHealth* health = nullptr;
  ArmyFormation* formation = nullptr;
  BotSpawner* spawner = nullptr;

  void SetUp() override {
    // The database is a member and dies with the fixture, so TearDown clears this static pointer
    // before it can dangle.
    engine::AssetDatabase::SetCurrent(&db);
    engine::LoadContext ctx("bot command test", &db);
    for (const char* f : {"soldier_a.json", "soldier_b.json", "soldier_c.json"}) {
      engine::TemplateRef t;
      t.asset = db.LoadTemplate(f, ctx);
      soldiers.push_back(t);
    }
    // The message is evaluated only when the assertion fails, so a clean load never indexes the
    // error list.
    ASSERT_TRUE(ctx.ok()) << ctx.errors()[0];
    UIManager::currentState = GameState::None;
  }
  void TearDown() override {
    UIManager::currentState = GameState::None;
    engine::AssetDatabase::SetCurrent(nullptr);
  }

  // The squad as a level holds it: the root switched off while it is put
  // together, the leader off until his manager fields him.
  template <typename Manager>
  Manager* Build(int templates = 1) {
    root = GameObject::Create("BotCommand");
    root->SetActive(false);
    root->transform()->SetPosition({10, 0, 10});
    leader = GameObject::Create("BotLeader", root->transform());
    leader->SetTag("PlayerLeader");
    leader->SetActive(false);
    health = leader->AddComponent<ai_test::CountingHealth>();
    health->healthPoints = 500;
    formation = leader->AddComponent<ArmyFormation>();
    formation->numObjects = 40;  // the file's figure: the manager's count replaces it
    formation->time = 0.02f;
    formation->radius = 2;
    // Above 664, the default last id whose slots go to a barracks, so this ring stays with the
    // squad.
    formation->id = 700;
    formation->pointsParent.Reset(GameObject::Create("Slots", leader->transform())->transform());
    spawner = leader->AddComponent<BotSpawner>();
    // At most 3 here: SetUp loads three templates, and a larger count would run past the end of
    // the vector.
    spawner->units.assign(soldiers.begin(), soldiers.begin() + templates);
    auto* manager = root->AddComponent<Manager>();
    // Linked before the root is switched on, so the manager has its formation from its first
    // active frame.
    manager->_armyFormation.Reset(formation);
    root->SetActive(true);
    return manager;
  }

  void Play(int frames = 60) {
    // One frame passes while the state is still None, so play begins on a squad that has already
    // started up. The 60 frames that follow by default are one second.
    rt.Step();
    UIManager::currentState = GameState::Game;
    rt.StepFrames(frames);
  }

  std::vector<GameObject*> Soldiers() const {
    std::vector<GameObject*> out;
    // The child order is kept, which lets a test match soldier k with slot k.
    for (engine::Transform* c : root->transform()->children())
      if (c->gameObject() != leader) out.push_back(c->gameObject());
    return out;
  }
};

TEST_F(BotCommand, ThePersistentCommandTakesTheFieldOnlyWhenTheStoredGrantOpensIt) {
  struct Case {
    const char* name;
    int opened;
    int count;
    bool fielded;
    size_t soldiers;
  };
  // In the last case the leader is fielded although the count is useless: -7 is read as 0, so both
  // the formation and the manager report 0.
  for (Case c : {Case{"never granted", 0, 0, false, 0}, Case{"granted two", 1, 2, true, 2},
                 Case{"a count but not opened", 0, 3, false, 0},
                 Case{"a stored count that is no count", 1, -7, true, 0}}) {
    SCOPED_TRACE(c.name);
    // Stored values outlive a squad. Without this the third case, which writes just a count of 3,
    // would still find the 1 stored by the second and field the leader.
    Prefs::DeleteAll();
    // Play left the state at Game in the previous case, and the 30 frames below must run before
    // play.
    UIManager::currentState = GameState::None;
    // A zero is not written, so the first case covers missing keys rather than stored zeros.
    if (c.opened) Prefs::SetInt("OpenedBotCommandPrefs", c.opened);
    if (c.count) Prefs::SetInt("countOfBotCommandPrefs", c.count);
    auto* manager = Build<BotCommandManager>();
    rt.StepFrames(30);
    EXPECT_FALSE(leader->activeSelf()) << "nothing takes the field before play";
    Play();
    EXPECT_EQ(leader->activeSelf(), c.fielded);
    EXPECT_EQ(Soldiers().size(), c.soldiers);
    if (c.fielded) {
      EXPECT_EQ(formation->numObjects, static_cast<int>(c.soldiers)) << "one slot per soldier";
      EXPECT_EQ(manager->CountOfBotArmy(), static_cast<int>(c.soldiers));
    }
    engine::Destroy(root);
    // Destruction takes effect at the end of a frame, so this clears the old squad before the next
    // case builds its own.
    rt.Step();
  }
}

TEST_F(BotCommand, SoldiersStandOnTheSlotsServeTheLeaderAndUseTheTemplatesInOrder) {
  Prefs::SetInt("OpenedBotCommandPrefs", 1);
  Prefs::SetInt("countOfBotCommandPrefs", 5);
  Build<BotCommandManager>(/*templates=*/3);
  Play();
  const std::vector<GameObject*> made = Soldiers();
  ASSERT_EQ(made.size(), 5u);
  // Past the last template the last one repeats instead of starting over: soldiers 0, 1 and 2 get
  // A, B and C, and soldiers 3 and 4 get C again.
  const std::vector<std::string> names = {"SoldierA", "SoldierB", "SoldierC", "SoldierC", "SoldierC"};
  // Checked before the loop, which indexes the slots by soldier number.
  ASSERT_EQ(formation->BusyPointCheckers().size(), 5u);
  for (size_t k = 0; k < made.size(); ++k) {
    EXPECT_EQ(made[k]->name(), names[k]) << "soldier " << k;
    EXPECT_LT(engine::math::Distance(made[k]->transform()->position(),
                                     formation->BusyPointCheckers()[k]->transform()->position()),
              0.01f)
        << "soldier " << k << " stands on slot " << k;
    auto* follower = made[k]->GetComponent<BotFollowMovement>();
    ASSERT_TRUE(follower);
    EXPECT_EQ(follower->LeaderUnit(), leader->transform());
  }
}

TEST_F(BotCommand, ALeaderWhoComesBackBringsAFullNewSetAndTheSurvivorsStay) {
  Prefs::SetInt("OpenedBotCommandPrefs", 1);
  Prefs::SetInt("countOfBotCommandPrefs", 2);
  Build<BotCommandManager>();
  // It stands outside the root, so it stays active while the leader is off and is not counted
  // among the soldiers.
  GameObject* revivalObject = GameObject::Create("BotCommandRevival");
  revivalObject->SetActive(false);
  auto* revival = revivalObject->AddComponent<RessurectionController>();
  revival->playerChar.Reset(leader);
  revival->ressurectionTime = 0.5f;
  revivalObject->SetActive(true);
  Play();
  std::vector<GameObject*> first = Soldiers();
  ASSERT_EQ(first.size(), 2u);
  engine::Destroy(first[0]);  // one falls in the fight, one survives

  health->TakeDamage(1000);
  rt.Step();  // the spawner sees him down
  leader->SetActive(false);  // his death has played out
  // Ten frames are a sixth of a second, well inside the 0.5 s revival time, so the count is taken
  // while he is still down.
  rt.StepFrames(10);
  EXPECT_EQ(Soldiers().size(), 1u) << "no new soldiers while he is down";
  // Stops on the frame he is back; 120 frames are two seconds, four times the revival time, so a
  // revival that never comes fails instead of hanging.
  for (int i = 0; i < 120 && !leader->activeSelf(); ++i) rt.Step();
  ASSERT_TRUE(leader->activeSelf()) << "revived";
  rt.Step();
  const std::vector<GameObject*> now = Soldiers();
  // One survivor plus the stored count of 2: the spawner does not top the squad up to 2.
  EXPECT_EQ(now.size(), 3u) << "the survivor and a full new set";
  EXPECT_NE(std::find(now.begin(), now.end(), first[1]), now.end()) << "the survivor stays";
}

TEST_F(BotCommand, TheRewardSquadStaysHiddenUntilItsRewardOpensItForTheLevel) {
  auto* squad = Build<RewardBotCommandManager>();
  // This squad's size is a field, not a stored value, so it is set on the component before the
  // first frame.
  squad->countOfBotArmy = 3;
  Play();
  EXPECT_FALSE(leader->activeSelf());
  EXPECT_TRUE(Soldiers().empty());

  BotCommandSquad* asSquad = squad;  // how the reward and the spawner see it
  asSquad->SetOpenedBotCommand(1);
  rt.StepFrames(60);
  EXPECT_TRUE(leader->activeSelf());
  EXPECT_EQ(Soldiers().size(), 3u) << "the spawner reads the reward squad's size through its manager";
  EXPECT_FALSE(squad->enabled()) << "opened once, it has nothing more to do";
}

TEST_F(BotCommand, TheCountOnlyGrows) {
  auto* manager = Build<BotCommandManager>();
  manager->SetCountOfBotArmy(4);
  // The smaller figure is ignored both in the manager and in the store, so a later, lesser grant
  // cannot shrink the squad.
  manager->SetCountOfBotArmy(2);
  EXPECT_EQ(manager->CountOfBotArmy(), 4);
  EXPECT_EQ(Prefs::GetInt("countOfBotCommandPrefs", 0), 4);
  manager->SetOpenedBotCommand(1);
  EXPECT_EQ(Prefs::GetInt("OpenedBotCommandPrefs", 0), 1);
}

// The shop's buyers in the hub, where no command exists: the grant goes to the
// stored keys. The skin's own selecter stays switched off; the tests say
// whether the skin is owned.
class BotCommandShop : public ::testing::Test {
 protected:
  engine::Runtime rt;
  CharSkinSelecter* Skin(int grant, bool owned) {
    GameObject* button = GameObject::Create("HeroSkin");
    button->SetActive(false);
    auto* skin = button->AddComponent<CharSkinSelecter>();
    skin->SetEnabled(false);
    skin->isOpened = owned;
    auto* buyer = button->AddComponent<BotCommandBuyer>();
    buyer->armyCount = grant;
    // Switched on last, when ownership and grant are both set, so the buyer never runs with half
    // of them.
    button->SetActive(true);
    return skin;
  }
};

TEST_F(BotCommandShop, OwningGrantingSkinsStoresTheLargestGrantInAnyOrder) {
  // With two bought first the stored count goes 2, then 4; with four first it is 4 and the later 2
  // must not lower it.
  for (bool fourFirst : {false, true}) {
    SCOPED_TRACE(fourFirst ? "four bought first" : "two bought first");
    Prefs::DeleteAll();
    CharSkinSelecter* two = Skin(2, false);
    CharSkinSelecter* four = Skin(4, false);
    rt.StepFrames(3);
    EXPECT_FALSE(Prefs::HasKey("OpenedBotCommandPrefs")) << "nothing granted while neither is owned";
    (fourFirst ? four : two)->isOpened = true;
    // Nothing tells the buyer of the purchase: it has to notice the changed flag by itself within
    // these frames.
    rt.StepFrames(3);
    EXPECT_EQ(Prefs::GetInt("countOfBotCommandPrefs", 0), fourFirst ? 4 : 2);
    (fourFirst ? two : four)->isOpened = true;
    rt.StepFrames(3);
    EXPECT_EQ(Prefs::GetInt("OpenedBotCommandPrefs", 0), 1);
    EXPECT_EQ(Prefs::GetInt("countOfBotCommandPrefs", 0), 4);
    engine::Destroy(two->gameObject());
    engine::Destroy(four->gameObject());
    // Lets the two owned skins go before the next round clears the keys and expects that nothing
    // is granted.
    rt.Step();
  }
}

}  // namespace
