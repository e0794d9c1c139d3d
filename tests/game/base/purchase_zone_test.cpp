// Every kind of base purchase zone on a real trigger: the player's leader must
// stand still (the garage excepted), a rival's pays at once, each kind pays at
// its own rate, and payment stops when the leader dies or is switched off.
#include <gtest/gtest.h>

#include "base_rig.h"
#include "game/army/barracks.h"
#include "game/base/car_spawner.h"
#include "game/base/tower_repair.h"
#include "game/base/unit_lvl_upgrader.h"
#include "game/base/unlock_controllers.h"
#include "game/reforge/reforge_costs.h"
#include "game/reforge/reforge_weapon_upgrade_controller.h"

namespace base_test {
namespace {

using engine::GameObject;
using engine::Vec3;

// Pairs a zone with a probe for its completion, so the loops below can drive every kind alike. The
// probe holds raw pointers to the scene's objects, so don't call it after Remove has destroyed the
// zone.
struct Zone {
  PurchaseZone* zone = nullptr;
  std::function<bool()> done;  // the purchase (or the first level) has completed
};

enum class Kind { Tower, Mortar, Car, Workshop, UnitLevel, WeaponLevel, Repair };

struct KindCase {
  const char* name;
  Kind kind;
  int price;            // from prices.json
  float seconds;        // nominal time of the whole price; 0: a step a frame
  bool playerStandsStill;
};

// The price divided into the seconds gives the wait between steps. The tower waits 0.5 / 12 s,
// about 2.5 frames, while the repair's 0.1 / 12 s is shorter than a frame, so the frame rate
// limits it instead.
const KindCase kKinds[] = {
    {"tower", Kind::Tower, 12, 0.5f, true},
    {"mortar", Kind::Mortar, 15, 0.5f, true},
    {"garage", Kind::Car, 20, 0, false},
    {"workshop", Kind::Workshop, 40, 2.0f, true},
    {"soldier level", Kind::UnitLevel, 30, 1.5f, true},
    {"weapon level", Kind::WeaponLevel, 30, 1.5f, true},
    {"tower repair", Kind::Repair, 12, 0.1f, true},
};

class PurchaseZones : public BaseTest {
 protected:
  // A template because it fills fields on the concrete controller type. The payer is always the
  // fixture's own leader's wallet, whichever side isPlayer puts the zone on.
  template <typename T>
  void Common(T& z, bool isPlayer) {
    z._moneyManager.Reset(leader.wallet);
    z.isPlayer = isPlayer;
    z._housesCostManager = prices;
    z.dollar = dollar;
    z.fillUpgradeImage.Reset(MakeRing("Ring"));
    z.requiredMoneyText.Reset(MakeLabel("Price"));
  }

  // A zone that sells `building` once.
  template <typename T>
  Zone Unlock(GameObject* building, bool isPlayer) {
    auto* z = MakeOff<T>("Zone", {0, 0, 0}, [this, isPlayer, building](T& c) {
      Common(c, isPlayer);
      c.building.Reset(building);
    });
    return {z, [z] { return z->Opened() == 1; }};
  }

  // Returns a zone at the origin that has already run at least one frame. The leader is not moved
  // here, so callers fill the wallet and bring him in afterwards.
  Zone Build(Kind kind, bool isPlayer) {
    Zone out;
    GameObject* building = GameObject::Create("Building");
    building->transform()->SetPosition({0, 0, 6});
    switch (kind) {
      case Kind::Tower:
        out = Unlock<TowerUnlockController>(building, isPlayer);
        break;
      case Kind::Mortar:
        out = Unlock<MinometUnlockControler>(building, isPlayer);
        break;
      case Kind::Car:
        building->AddComponent<CarSpawner>();
        out = Unlock<CarUnlockController>(building, isPlayer);
        break;
      case Kind::Workshop:
        out = Unlock<WeaponReforgerUnlockController>(building, isPlayer);
        break;
      case Kind::UnitLevel: {
        // The barracks is only read and written here; it never wakes.
        GameObject* b = GameObject::Create("Barracks");
        b->SetActive(false);
        auto* barracks = b->AddComponent<UnitsPurchaseController>();
        auto* z = MakeOff<UnitLvlUpgrader>("LevelZone", {0, 0, 0}, [this, isPlayer, &barracks](auto& c) {
          Common(c, isPlayer);
          c._unitsPurchaseController.Reset(barracks);
          c.maxUnitLvl = 3;
        });
        // Three levels are on sale but the probe turns true at the first, so the wallet has to be
        // read on that very frame, before a second level starts to cost money.
        out = {z, [barracks] { return barracks->UnitLvl() >= 1; }};
        break;
      }
      case Kind::WeaponLevel: {
        engine::LoadContext ctx("test", &db);
        auto table = std::dynamic_pointer_cast<ReforgeCosts>(
            db.LoadDataAsset("reforge.json", std::type_index(typeid(ReforgeCosts)), ctx));
        auto* z = MakeOff<ReforgeWeaponUpgradeController>(
            "UpgradeZone", {0, 0, 0}, [this, isPlayer, &table](auto& c) {
          Common(c, isPlayer);
          c._reforgeCosts = table;
        });
        // The threshold is 2 because a weapon below its first upgrade is at level 1, unlike
        // soldiers, who start from 0.
        out = {z, [z] { return z->WeaponLvl() >= 2; }};
        break;
      }
      case Kind::Repair: {
        auto* health = building->AddComponent<PlayerHealth>();
        health->isTower = true;
        health->healthPoints = 80;
        GameObject* visuals = GameObject::Create("RepairVisuals");
        auto* sound = visuals->AddComponent<engine::AudioSource>();
        auto* z = MakeOff<TowerRepairController>(
            "RepairZone", {0, 0, 0}, [this, isPlayer, &building, &health, &sound](auto& c) {
          Common(c, isPlayer);
          c.sniperTower.Reset(building);
          c.sniperHealth.Reset(health);
          c.audio.Reset(sound);
        });
        // The tower must live through one frame before it is killed, because the repair gives back
        // the state of its first frame.
        rt.Step();
        health->SetIsKilled(true);
        rt.Step();  // the zone opens the frame after the death
        // Completion is the tower's revival here, not a counter on the zone as with the unlock
        // kinds.
        out = {z, [health] { return !health->IsKilled(); }};
        break;
      }
    }
    rt.Step();
    return out;
  }

  // The leader walks off (a garage's push runs out first) and the zone goes.
  void Remove(Zone& z) {
    rt.StepFrames(10);
    Place({30, 0, 0});
    rt.Step();
    // Only the zone's object is destroyed. Buildings and other helpers from earlier rounds stay in
    // the scene until the test ends.
    engine::Destroy(z.zone->gameObject());
    rt.Step();
  }
};

TEST_F(PurchaseZones, PlayerMustStandStillWhileRivalsPayAtOnce) {
  for (const KindCase& c : kKinds) {
    for (bool isPlayer : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (isPlayer ? ", player's zone" : ", rival's zone"));
      Zone z = Build(c.kind, isPlayer);
      // The wallet is shared by all rounds, so it is refilled each time; any amount below 1000
      // then means that this zone took money.
      leader.wallet->SetCountOfMoney(1000);
      WalkThrough();
      const bool paid = leader.wallet->CountOfMoney() < 1000;
      // For the player's tower this gives false || false, so nothing may be paid. For the player's
      // garage it gives false || true, and a rival's zone must charge in every case.
      EXPECT_EQ(paid, !isPlayer || !c.playerStandsStill);
      Remove(z);
    }
  }
}

TEST_F(PurchaseZones, EachKindPaysItsWholePriceAtItsOwnRate) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.name);
    Zone z = Build(c.kind, /*isPlayer=*/true);
    leader.wallet->SetCountOfMoney(1000);
    Place({0, 0, 0});
    // The jump into the zone counts as movement on the first frame, so two frames pass before the
    // timing starts.
    rt.Step();
    rt.Step();  // standing still from here
    const int frames = rt.StepUntil(z.done, 600);
    ASSERT_GE(frames, 0) << "never completed";
    EXPECT_EQ(leader.wallet->CountOfMoney(), 1000 - c.price);
    // At most one step a frame, each waiting (nominal time) / price.
    const float least = std::max(c.seconds, c.price / 60.0f);
    // For the repair, least is max(0.1, 12 / 60) = 0.2 s, which allows about 10 to 22 frames. For
    // the tower it is 0.5 s, or 28 to 51 frames. Two frames of slack cover payment that began
    // during the settling steps.
    EXPECT_GE(frames / 60.0f, least - 2 / 60.0f);
    // The factor leaves room for waits that round up to whole frames. If the tower's 2.5 frames
    // become 3, its 12 steps take 36 frames instead of 30.
    EXPECT_LE(frames / 60.0f, least * 1.6f + 3 / 60.0f);
    Remove(z);
  }
}

TEST_F(PurchaseZones, PaymentStopsWhenTheLeaderDiesOrIsSwitchedOff) {
  for (const KindCase& c : kKinds) {
    for (bool dies : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (dies ? ", leader dies" : ", leader switched off"));
      Zone z = Build(c.kind, /*isPlayer=*/true);
      leader.wallet->SetCountOfMoney(1000);
      Place({0, 0, 0});
      // Long enough for every kind to start paying, yet too short to finish. Even the cheapest
      // price, 12, needs 12 paying frames at one step a frame, and the first frames go to
      // settling.
      rt.StepFrames(12);
      ASSERT_LT(leader.wallet->CountOfMoney(), 1000) << "payment never started";
      if (dies)
        leader.health->SetIsKilled(true);
      else
        leader.body->SetActive(false);
      // One frame passes before the balance is noted, so the zone has had a chance to notice the
      // change. From then on not a single coin may go.
      rt.Step();
      const int left = leader.wallet->CountOfMoney();
      // Half a second is many times the longest wait between steps, 0.05 s for the workshop and
      // the levels, so a payment still running would show.
      rt.StepFrames(30);
      EXPECT_EQ(leader.wallet->CountOfMoney(), left);
      EXPECT_FALSE(z.zone->isUpgrading);
      EXPECT_FALSE(z.done());
      // Back on his feet and still in the zone, he pays on.
      leader.health->SetIsKilled(false);
      // Both states are restored whichever one was changed; setting the other again makes no
      // difference. The leader is not moved, so payment has to resume without a new entry.
      leader.body->SetActive(true);
      EXPECT_GE(rt.StepUntil(z.done, 600), 0);
      Remove(z);
    }
  }
}

TEST_F(PurchaseZones, AWalletBelowTheStepPaysOneAndEmpties) {
  auto* building = GameObject::Create("Tower");
  auto* z = MakeOff<TowerUnlockController>("Zone", {0, 0, 0}, [this, &building](TowerUnlockController& c) {
    Common(c, /*isPlayer=*/false);
    // A step of 5 against a wallet of 3 forces the short payment. The wallet drops from 3 to 0,
    // the price from 12 to 11, and the ring shows 5 / 12.
    c.speedMoneyTaking = 5;
    c.building.Reset(building);
  });
  leader.wallet->SetCountOfMoney(3);
  Place({0, 0, 0});
  rt.StepFrames(30);
  EXPECT_EQ(leader.wallet->CountOfMoney(), 0);
  EXPECT_EQ(z->RequiredMoneyForUpgrade(), 12 - 1);
  EXPECT_NEAR(z->FillAmount(), 5.0f / 12, 1e-5f) << "the ring moves by a whole step";
}

TEST_F(PurchaseZones, PartPaymentsStayForTheNextVisit) {
  struct Case {
    Kind kind;
    bool resumesWithoutLeaving;
  };
  // Money back while he stands there: the tower goes on, the garage waits for
  // him to come in again.
  for (Case c : {Case{Kind::Tower, true}, Case{Kind::Car, false}}) {
    SCOPED_TRACE(c.kind == Kind::Tower ? "tower" : "garage");
    Zone z = Build(c.kind, /*isPlayer=*/true);
    // Five is less than either price, 12 or 20, so the money runs out part-way in both cases.
    leader.wallet->SetCountOfMoney(5);
    Place({0, 0, 0});
    rt.StepFrames(60);
    ASSERT_EQ(leader.wallet->CountOfMoney(), 0);
    const int left = z.zone->RequiredMoneyForUpgrade();
    EXPECT_LT(left, z.zone->costOfHouse);
    leader.wallet->SetCountOfMoney(100);
    // A second and a half is ample for the tower, whose whole price takes about half a second, so
    // a purchase still open by then means that payment did not resume.
    rt.StepFrames(90);
    EXPECT_EQ(z.done(), c.resumesWithoutLeaving);
    if (!c.resumesWithoutLeaving) {
      EXPECT_EQ(z.zone->RequiredMoneyForUpgrade(), left);
      Place({30, 0, 0});
      // The frame between the two moves lets the zone see him leave. Without it he would never
      // seem to have been away.
      rt.Step();
      Place({0, 0, 0});
      EXPECT_GE(rt.StepUntil(z.done, 120), 0);
    }
    // Only the remainder may be charged, so the coins from the first visit count towards the price
    // in both cases.
    EXPECT_EQ(leader.wallet->CountOfMoney(), 100 - left);
    Remove(z);
  }
}

TEST_F(PurchaseZones, ARivalLeaderCannotBuyThePlayersBuilding) {
  Zone z = Build(Kind::Tower, /*isPlayer=*/true);
  Leader rival = MakeLeader("Rival", {0, 0, 0});
  rival.wallet->SetCountOfMoney(1000);
  // About three times the tower's nominal payment time, so a rival who was able to pay would have
  // finished.
  rt.StepFrames(90);
  EXPECT_EQ(rival.wallet->CountOfMoney(), 1000);
  EXPECT_FALSE(z.done());
}

TEST_F(PurchaseZones, TheSoldierLevelZoneSellsUpToItsLastLevelAndCloses) {
  GameObject* b = GameObject::Create("Barracks");
  b->SetActive(false);
  auto* barracks = b->AddComponent<UnitsPurchaseController>();
  GameObject* looks = GameObject::Create("Looks");
  // The children stand for levels 0, 1 and 2 in order, and only the starting look is switched on.
  for (int i = 0; i < 3; ++i) GameObject::Create("Look" + std::to_string(i), looks->transform())->SetActive(i == 0);
  GameObject* reward = GameObject::Create("Reward");
  reward->SetActive(false);
  auto* z = MakeOff<UnitLvlUpgrader>(
      "LevelZone", {0, 0, 0}, [this, &barracks, &looks, &reward](UnitLvlUpgrader& c) {
    Common(c, /*isPlayer=*/true);
    c._unitsPurchaseController.Reset(barracks);
    c.upgradedBuildingsParent.Reset(looks);
    c.maxUnitLvl = 2;
    c.rewardButton.Reset(reward);
  });
  leader.wallet->SetCountOfMoney(1000);
  Place({0, 0, 0});
  // The zone switching itself off is the signal that the last level has been sold.
  ASSERT_GE(rt.StepUntil([&] { return !z->gameObject()->activeSelf(); }, 600), 0);
  EXPECT_EQ(barracks->UnitLvl(), 2);
  EXPECT_EQ(leader.wallet->CountOfMoney(), 1000 - 2 * 30);
  EXPECT_TRUE(reward->activeSelf());
  EXPECT_FALSE(looks->transform()->GetChild(0)->gameObject()->activeSelf());
  EXPECT_TRUE(looks->transform()->GetChild(2)->gameObject()->activeSelf());
  // A reward past the building's looks keeps the last one.
  barracks->SetUnitLvl(5);
  // The higher limit gives the reopened zone something to sell. The leader never left, so he pays
  // as soon as it is switched on.
  z->maxUnitLvl = 9;
  z->gameObject()->SetActive(true);
  // One level takes 90 to 120 frames, with waits of 3 or 4 frames for each of 30 steps. So 150
  // frames complete level 6 but cannot complete level 7.
  rt.StepFrames(150);
  EXPECT_EQ(barracks->UnitLvl(), 6);
  EXPECT_TRUE(looks->transform()->GetChild(2)->gameObject()->activeSelf());
}

TEST_F(PurchaseZones, BanknotesFlyIntoTheZoneOnlyWhilePaying) {
  auto notes = [&] {
    int n = 0;
    // Counts root objects by name and skips those already marked for destruction, which may still
    // be listed.
    for (GameObject* g : rt.activeScene()->GetRootGameObjects())
      n += g->name() == "Dollar" && !g->IsDestroyRequested();
    return n;
  };
  Zone z = Build(Kind::Workshop, /*isPlayer=*/true);  // 2 s of paying
  leader.wallet->SetCountOfMoney(1000);
  WalkThrough();
  EXPECT_EQ(notes(), 0) << "walking through pays nothing and shows nothing";
  Place({0, 0, 0});
  StepSeconds(1);
  // One every 0.25 s, each flying 0.85 s.
  EXPECT_GE(notes(), 3);
  EXPECT_LE(notes(), 4);
  ASSERT_GE(rt.StepUntil(z.done, 300), 0);
  // Longer than a note's 0.85 s flight, so the last one sent has landed by the check.
  StepSeconds(1);
  EXPECT_EQ(notes(), 0);
}

}  // namespace
}  // namespace base_test
