// Wallets, the level-reward balance, gems, donations, metal drops and the
// economy's head-up labels.
#include <gtest/gtest.h>

#include <climits>

#include "economy_rig.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/money/money_system.h"
#include "game/army/barracks.h"
#include "game/combat/health.h"
#include "game/economy/economy_displays.h"
#include "game/economy/gems_valute_manager.h"
#include "game/economy/loot.h"
#include "game/economy/metal_handler.h"
#include "game/economy/money_donator.h"
#include "tests/param_name.h"

using economy_test::EconomyTest;
using engine::GameObject;
using engine::Prefs;
using engine::Vec3;

namespace {

// Amounts are written to wallets, the reward balance and the gem store, then read back directly,
// through the preferences or from labels after a frame. Derived fixtures add donation cases,
// fighters that may drop metal, and a base with squad positions. Frame order matters in much of
// it: wallets announce themselves, donors pay and labels refresh while frames are stepped, so
// inputs are set first and results read afterwards. Wallet subscribers and the gem count are
// static state shared between objects.
class WalletTest : public EconomyTest {};

// A killable stand-in whose death is set by the test.
class TestHealth : public Health {
 public:
  // Death here is just the flag, raised at 0 points or below. The drop tests skip damage and write
  // the flag directly.
  void TakeDamage(int damage) override {
    healthPoints -= damage;
    if (healthPoints <= 0) isKilled = true;
  }
};

TEST_F(WalletTest, SettersNeverStoreANegativeAmount) {
  // Each amount goes through both setters. The two int limits show that clamping cuts off at 0
  // only and leaves the largest value whole.
  struct Case {
    int written, stored;
  } cases[] = {{-5, 0}, {0, 0}, {7, 7}, {INT_MIN, 0}, {INT_MAX, INT_MAX}};
  auto* wallet = GameObject::Create("W")->AddComponent<MoneyManager>();
  for (const Case& c : cases) {
    wallet->SetCountOfMoney(c.written);
    wallet->SetCountOfMetal(c.written);
    EXPECT_EQ(wallet->CountOfMoney(), c.stored) << c.written;
    EXPECT_EQ(wallet->CountOfMetal(), c.stored) << c.written;
  }
  wallet->SetID(-2);  // the side is never clamped
  EXPECT_EQ(wallet->ID(), -2);
}

TEST_F(WalletTest, CreditsSaturateInsteadOfWrapping) {
  auto* wallet = GameObject::Create("W")->AddComponent<MoneyManager>();
  wallet->SetCountOfMoney(INT_MAX - 1);
  // One below the limit plus 10 would pass INT_MAX by 9, so the sum must stop at the limit and not
  // wrap to a negative amount.
  wallet->AddMoney(10);
  EXPECT_EQ(wallet->CountOfMoney(), INT_MAX);
  // -INT_MAX fits in an int and brings the full wallet to exactly 0.
  wallet->AddMoney(-INT_MAX);
  EXPECT_EQ(wallet->CountOfMoney(), 0);
}

TEST_F(WalletTest, OnlyASubscriberAddedAfterTheLastWalletHearsIt) {
  int early = 0, late = 0;
  GameObject::Create("First")->AddComponent<MoneyManager>();
  // Subscribed between the two wallets, so creating the second one wipes it from the list before a
  // frame has run.
  MoneyManager::GetMoneyManager += [&](MoneyManager*, int) { ++early; };
  GameObject::Create("Second")->AddComponent<MoneyManager>();  // resets the list
  MoneyManager::GetMoneyManager += [&](MoneyManager*, int) { ++late; };
  // Announcements happen while frames run. Both wallets, the first included, then reach the one
  // subscriber left.
  rt.StepFrames(4);
  EXPECT_EQ(early, 0);
  EXPECT_EQ(late, 2);  // once per wallet
}

TEST_F(WalletTest, AnnouncementComesOneFrameAfterTheFirstFrame) {
  std::vector<int> heardAt;
  auto* wallet = GameObject::Create("W")->AddComponent<MoneyManager>();
  wallet->SetID(2);
  // Subscribed after the wallet exists, because creating a wallet clears the list.
  MoneyManager::GetMoneyManager += [&](MoneyManager* w, int id) {
    EXPECT_EQ(w, wallet);
    EXPECT_EQ(id, 2);
    heardAt.push_back(engine::Time::frameCount());
  };
  const int start = engine::Time::frameCount();
  // Two frames more than the announcement needs, so a repeated one would show up as a second
  // entry.
  rt.StepFrames(4);
  ASSERT_EQ(heardAt.size(), 1u);
  EXPECT_EQ(heardAt[0], start + 2);  // first frame runs Start, the next frame announces
}

TEST_F(WalletTest, BotWalletStaysSilent) {
  auto* bot = GameObject::Create("Bot")->AddComponent<MoneyManager>();
  // Set before the first frame, ahead of the point where a wallet would announce itself.
  bot->isBot = true;
  int heard = 0;
  MoneyManager::GetMoneyManager += [&](MoneyManager*, int) { ++heard; };
  rt.StepFrames(4);
  EXPECT_EQ(heard, 0);
}

// [SECTION] level-reward balance

TEST_F(WalletTest, FreshInstallReadsZeroBalanceAndZeroGems) {
  MoneySystem money;
  money.OnInit();
  // Nothing has been stored in this test, so both loads must fall back to 0 when their key is
  // absent.
  EXPECT_EQ(money.PlayerMoney(), 0);
  GemsValuteManager::LoadGems();
  EXPECT_EQ(GemsValuteManager::GemsCount(), 0);
}

TEST_F(WalletTest, RewardBalanceRefusesNonPositiveAddsAndOverdrafts) {
  MoneySystem money;
  money.OnInit();
  EXPECT_FALSE(money.Add(0));
  EXPECT_FALSE(money.Add(-3));
  EXPECT_FALSE(Prefs::HasKey(MoneySystem::PlayerMoneyPrefsId)) << "a refused add wrote the store";
  // A price of 0 can be met even by an empty balance.
  EXPECT_TRUE(money.IsPurchasable(0));

  ASSERT_TRUE(money.Add(40));
  // The key is spelled out so that renaming the constant, which would lose saved balances, fails
  // here. The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(Prefs::GetInt("PlayerMoney", -1), 40);
  // One more than the balance is refused whole: the 40 stays, with no partial payment.
  EXPECT_FALSE(money.Decrement(41));
  EXPECT_EQ(money.PlayerMoney(), 40);
  EXPECT_TRUE(money.IsPurchasable(40));
  EXPECT_FALSE(money.IsPurchasable(41));
  // Spending exactly the balance is allowed, and the resulting 0 is written to the store.
  EXPECT_TRUE(money.Decrement(40));
  EXPECT_EQ(money.PlayerMoney(), 0);
  EXPECT_EQ(Prefs::GetInt("PlayerMoney", -1), 0);
  EXPECT_TRUE(money.IsPurchasable(0));
}

// [SECTION] gems

TEST_F(WalletTest, GemsWriteThroughClampAndReset) {
  GemsValuteManager::SetGemsCount(12);
  EXPECT_EQ(Prefs::GetInt("PlayerCountGems", -1), 12);
  // The clamp must apply to the stored value as well as the one in memory, or a reload would bring
  // back the -4.
  GemsValuteManager::SetGemsCount(-4);
  EXPECT_EQ(GemsValuteManager::GemsCount(), 0);
  EXPECT_EQ(Prefs::GetInt("PlayerCountGems", -1), 0);

  // Another writer (the skin shop) changes the store; a scene's manager reloads it.
  Prefs::SetInt("PlayerCountGems", 30);
  // The count in memory does not follow a direct write to the store. The component's first frame
  // is what reads the 30.
  GameObject::Create("Gems")->AddComponent<GemsValuteManager>();
  rt.Step();
  EXPECT_EQ(GemsValuteManager::GemsCount(), 30);

  GemsValuteManager::ResetGems();
  EXPECT_EQ(GemsValuteManager::GemsCount(), 0);
  EXPECT_EQ(Prefs::GetInt("PlayerCountGems", -1), 0);
}

// [SECTION] donations

struct DonationCase {
  // The first pair is what the car holds, the second what the leader should end with. He starts
  // with 5 money and 1 metal, so {3, 4} gives 8 and 5.
  int money, metal;
  int leaderMoney, leaderMetal;
};

class DonationTest : public WalletTest, public ::testing::WithParamInterface<DonationCase> {};

TEST_P(DonationTest, MovesWholeAmountsOnTheIntervalFrame) {
  const DonationCase c = GetParam();
  auto* leader = GameObject::Create("Leader")->AddComponent<MoneyManager>();
  leader->SetCountOfMoney(5);
  leader->SetCountOfMetal(1);
  GameObject* car = GameObject::Create("Car");
  auto* own = car->AddComponent<MoneyManager>();
  auto* donor = car->AddComponent<MoneyDonator>();
  donor->leadersMoneyManager.Reset(leader);
  donor->interval = 4;
  // The amounts go in after this frame, so they cannot be paid out early if its number is already
  // a multiple of 4.
  rt.Step();
  own->SetCountOfMoney(c.money);
  own->SetCountOfMetal(c.metal);
  // Step to the frame before the next multiple of 4: nothing moved yet.
  while ((engine::Time::frameCount() + 1) % 4 != 0) rt.Step();
  EXPECT_EQ(leader->CountOfMoney(), 5);
  EXPECT_EQ(leader->CountOfMetal(), 1);
  // This frame's number is the multiple of 4. From frame 5, for example, the loop steps to 7 and
  // stops, and the payment falls on frame 8.
  rt.Step();
  EXPECT_EQ(leader->CountOfMoney(), c.leaderMoney);
  EXPECT_EQ(leader->CountOfMetal(), c.leaderMetal);
  // The car keeps nothing back: both amounts move in the same frame.
  EXPECT_EQ(own->CountOfMoney(), 0);
  EXPECT_EQ(own->CountOfMetal(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DonationTest,
                         ::testing::Values(DonationCase{0, 7, 5, 8}, DonationCase{20, 0, 25, 1},
                                           DonationCase{3, 4, 8, 5}, DonationCase{0, 0, 5, 1}),
                         [](const auto& p) {
                           const DonationCase& c = p.param;
                           // gtest needs unique names made of letters, digits or underscores, so
                           // the four numbers are joined by words, as in Money0Metal7Leader5And8.
                           return "Money" + std::to_string(c.money) + "Metal" +
                                  std::to_string(c.metal) + "Leader" +
                                  std::to_string(c.leaderMoney) + "And" +
                                  std::to_string(c.leaderMetal);
                         });

TEST_F(WalletTest, DonorWithZeroIntervalReportsOnceAndMovesNothing) {
  auto* leader = GameObject::Create("Leader")->AddComponent<MoneyManager>();
  GameObject* car = GameObject::Create("Car");
  car->AddComponent<MoneyManager>()->SetCountOfMoney(9);
  auto* donor = car->AddComponent<MoneyDonator>();
  donor->leadersMoneyManager.Reset(leader);
  donor->interval = 0;
  // Capture starts before the first frame so that the single report is not missed. Five frames
  // then show that it is not repeated.
  engine::LogCapture log;
  rt.StepFrames(5);
  EXPECT_EQ(leader->CountOfMoney(), 0);
  EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
  EXPECT_TRUE(
      log.Contains("ECONOMY: MoneyDonator on \"Car\": field interval must be above 0, got 0"));
}

// [SECTION] metal drops

class MetalDropTest : public WalletTest {
 protected:
  GameObject* MakeFighter(bool killed) {
    GameObject* g = GameObject::Create("Fighter");
    // Off the origin, so a gun dropped at a default position would be noticed.
    g->transform()->SetPosition(Vec3(3, 0, 4));
    g->AddComponent<TestHealth>()->isKilled = killed;
    g->AddComponent<MetalHandler>()->metalResource = Load("metal.json");
    return g;
  }
  // Counts the pick-ups lying in the whole scene, so drops from earlier steps of a test stay in
  // the figure.
  size_t Drops() const { return engine::FindObjectsOfType<LootableMetal>().size(); }
};

TEST_F(MetalDropTest, KilledFighterLeavesOneGunWhereItStood) {
  GameObject* g = MakeFighter(true);
  // The fighter lives through one frame first, so its components are running when it is destroyed.
  rt.Step();
  engine::Destroy(g);
  rt.Step();
  auto drops = engine::FindObjectsOfType<LootableMetal>();
  ASSERT_EQ(drops.size(), 1u);
  const Vec3 p = drops[0]->transform()->position();
  // Only the ground position is compared; the drop's height is left open.
  EXPECT_FLOAT_EQ(p.x, 3);
  EXPECT_FLOAT_EQ(p.z, 4);
}

TEST_F(MetalDropTest, LivingOrQuittingFighterDropsNothing) {
  GameObject* alive = MakeFighter(false);
  rt.Step();
  engine::Destroy(alive);
  rt.Step();
  EXPECT_EQ(Drops(), 0u);

  GameObject* dead = MakeFighter(true);
  rt.Step();
  dead->GetComponent<MetalHandler>()->SetEnabled(false);  // dead but only switched off: drops
  // No frame is stepped in between, so the drop is made inside the SetEnabled call.
  EXPECT_EQ(Drops(), 1u);

  GameObject* quitting = MakeFighter(true);
  rt.Step();
  // Quitting is announced before the fighter goes, so its handler can tell shutdown from death.
  // The count stays at 1, the gun dropped above.
  rt.RequestQuit();
  engine::Destroy(quitting);
  rt.Step();
  EXPECT_EQ(Drops(), 1u);
}

// [SECTION] labels

TEST_F(WalletTest, MoneyLabelsShowPlainIntegers) {
  auto* wallet = GameObject::Create("Leader")->AddComponent<MoneyManager>();
  GameObject* hud = GameObject::Create("Hud");
  auto* money = GameObject::Create("Money", hud->transform())->AddComponent<engine::Text>();
  auto* metal = GameObject::Create("Metal", hud->transform())->AddComponent<engine::Text>();
  auto* shower = hud->AddComponent<MoneyShower>();
  shower->moneyText.Reset(money);
  shower->mettallText.Reset(metal);
  shower->_moneyManager.Reset(wallet);
  // Large amounts carry no separators, and -3 shows as 0 because the wallet clamps it before the
  // label reads it.
  struct Case {
    int money, metal;
    const char *moneyText, *metalText;
  } cases[] = {{0, 0, "0", "0"}, {1500000, 7, "1500000", "7"}, {-3, 42, "0", "42"}};
  for (const Case& c : cases) {
    wallet->SetCountOfMoney(c.money);
    wallet->SetCountOfMetal(c.metal);
    // The labels are compared after a frame because they pick up the wallet's amounts while frames
    // run.
    rt.Step();
    EXPECT_EQ(money->text, c.moneyText);
    EXPECT_EQ(metal->text, c.metalText);
  }
}

TEST_F(WalletTest, GemLabelHidesOutsideTheHubUnlessItIsTheCity) {
  // Index 1 shows the gems by itself, index 2 hides them, and index 5 shows them because of the
  // city flag.
  struct Case {
    int buildIndex;
    bool isCity, shown;
  } cases[] = {{1, false, true}, {2, false, false}, {5, true, true}};
  for (const Case& c : cases) {
    rt.NewScene("s", "", c.buildIndex);
    GemsValuteManager::SetGemsCount(17);
    GameObject* panel = GameObject::Create("Panel");
    // The label sits under a panel because it is the parent that gets switched off, as the check
    // on panel shows.
    GameObject* label = GameObject::Create("Gems", panel->transform());
    auto* text = label->AddComponent<engine::Text>();
    label->AddComponent<GemsTextShower>()->isCity = c.isCity;
    rt.Step();
    EXPECT_EQ(panel->activeSelf(), c.shown) << c.buildIndex;
    if (c.shown) {
      EXPECT_EQ(text->text, "17");
      // A change after the first frame must reach the label too, so it cannot be filled just once
      // at the start.
      GemsValuteManager::SetGemsCount(18);
      rt.Step();
      EXPECT_EQ(text->text, "18");
    }
  }
}

class CapacityLabelTest : public WalletTest {
 protected:
  UnitsPurchaseController* barracks = nullptr;
  CapacityTextShower* shower = nullptr;
  engine::Text* text = nullptr;
  engine::Image* icon = nullptr;
  GameObject* maxMarker = nullptr;
  std::vector<GameObject*> poses;

  // A base whose barracks has `total` squad positions, `active` of them switched on.
  // The barracks object stays inactive so that only the test moves its counts.
  void Build(int total, int active) {
    GameObject* base = GameObject::Create("Base");
    GameObject* b = GameObject::Create("Barracks", base->transform());
    b->SetActive(false);
    barracks = b->AddComponent<UnitsPurchaseController>();
    for (int i = 0; i < total; ++i) {
      poses.push_back(GameObject::Create("Pose", base->transform()));
      barracks->squadPoses.emplace_back(poses.back());
    }
    SetActive(active);
    GameObject* label = GameObject::Create("Capacity", base->transform());
    text = label->AddComponent<engine::Text>();
    icon = GameObject::Create("Icon", label->transform())->AddComponent<engine::Image>();
    maxMarker = GameObject::Create("Max", label->transform());
    // Off from the start, so finding it on later means the shower switched it.
    maxMarker->SetActive(false);
    shower = label->AddComponent<CapacityTextShower>();
    shower->countImageIcon.Reset(icon);
    shower->textMaxObj.Reset(maxMarker);
  }
  // Refills the list with the first n positions. n must not exceed the total given to Build, since
  // the index is not checked.
  void SetActive(int n) {
    barracks->activeSquadPoses.clear();
    for (int i = 0; i < n; ++i)
      barracks->activeSquadPoses.emplace_back(poses[static_cast<size_t>(i)]);
  }
};

TEST_F(CapacityLabelTest, CountChangesRewriteTheLabelAndTheLastOneShowsMax) {
  Build(4, 2);
  rt.Step();
  EXPECT_EQ(text->text, "CAPACITY 2");
  SetActive(3);
  rt.Step();
  EXPECT_EQ(text->text, "CAPACITY 3");
  EXPECT_TRUE(icon->enabled());
  EXPECT_FALSE(maxMarker->activeSelf());
  // All 4 of 4 positions are in use, so the icon gives way to the marker in the same frame as the
  // new text.
  SetActive(4);
  rt.Step();
  EXPECT_EQ(text->text, "CAPACITY 4");
  EXPECT_FALSE(icon->enabled());
  EXPECT_TRUE(maxMarker->activeSelf());
  SetActive(3);  // the MAX state is never undone
  rt.Step();
  EXPECT_EQ(text->text, "CAPACITY 3");
  EXPECT_TRUE(maxMarker->activeSelf());
}

TEST_F(CapacityLabelTest, FullOnTheFirstFrameShowsNoMaxUntilTheCountChanges) {
  Build(3, 3);
  // The count is 3 of 3 from the start and does not change, so further frames leave the marker off
  // even though the base is full.
  rt.StepFrames(3);
  EXPECT_EQ(text->text, "CAPACITY 3");
  EXPECT_FALSE(maxMarker->activeSelf());
  EXPECT_TRUE(icon->enabled());
}

}  // namespace
