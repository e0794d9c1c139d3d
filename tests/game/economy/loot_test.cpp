// Money bundles, metal pick-ups, gun piles and street money, on the real
// collision world and navigation mesh.
#include "game/economy/loot.h"

#include <gtest/gtest.h>

#include "economy_rig.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_settings.h"
#include "engine/physics/collider.h"
#include "game/economy/conquest.h"
#include "game/economy/economy_feedback.h"

using economy_test::EconomyTest;
using economy_test::Leader;
using engine::GameObject;
using engine::Vec3;

namespace {

// Scenes are built on a real collision world, frames are stepped, and the outcome is read from
// wallet totals, the haptic counter and whether the loot still exists. EconomyTest supplies the
// leaders and the clock; LootTest counts pulses and puts bundles on owned piles, and ExchangeTest
// adds a store with a stack of guns. Loot that may be destroyed mid-test is held in an
// engine::Ref, which turns false once the object is gone. The amounts come from the fixtures: 10
// money for a bundle, 3 metal for a pick-up.
class LootTest : public EconomyTest {
 protected:
  int softPulses = 0;
  void SetUp() override {
    // The hook is static while the counter belongs to one fixture object, and gtest builds a new
    // fixture for each test, so it has to be pointed at the current counter every time.
    EconomyFeedback::softImpact = [this] { ++softPulses; };
  }

  // A bundle lying on a payment point owned by `owner`.
  LootableMoney* BundleOnPile(int owner, Vec3 at, PaymentPointID** pointOut = nullptr) {
    GameObject* pile = GameObject::Create("PaymentPoint");
    pile->transform()->SetPosition(at);
    auto* point = pile->AddComponent<PaymentPointID>();
    // The owner is written before the bundle is instantiated under the pile, so it is already
    // there when the bundle looks for its side.
    point->id = owner;
    if (pointOut) *pointOut = point;
    GameObject* b =
        engine::Instantiate(Load("bundle.json"), at, engine::Quat(1, 0, 0, 0), pile->transform());
    return b->GetComponent<LootableMoney>();
  }
};

TEST_F(LootTest, RivalOnThePlayersBundleLeavesItForThePlayer) {
  engine::Ref<LootableMoney> bundle(BundleOnPile(0, Vec3(0)));
  Leader rival = MakeLeader(1, Vec3(0));
  Leader player = MakeLeader(0, Vec3(10, 0, 0), "Player");
  Seconds(0.5f);
  ASSERT_TRUE(bundle);
  // Standing on a rival's bundle registers the wallet but claims nothing: the bundle stays active
  // and its list holds that one entry.
  EXPECT_TRUE(bundle->IsActivated());
  EXPECT_EQ(rival.wallet->CountOfMoney(), 0);
  ASSERT_EQ(bundle->EnteredPlayers().size(), 1u);

  // The owner walks in while the rival still stands there: the walk skips the rival.
  player.MoveTo(Vec3(0.2f, 0, 0));
  // Half a second is 30 frames, enough for both the claim and the bundle's flight to the wallet.
  Seconds(0.5f);
  EXPECT_FALSE(bundle) << "the claimed bundle should be gone after its flight";
  EXPECT_EQ(player.wallet->CountOfMoney(), 10);
  EXPECT_EQ(rival.wallet->CountOfMoney(), 0);
  EXPECT_EQ(softPulses, 1);
}

TEST_F(LootTest, BundleChangesHandsWithItsBuildingAndGoesToTheNewOwnerStandingThere) {
  PaymentPointID* point = nullptr;
  engine::Ref<LootableMoney> bundle(BundleOnPile(0, Vec3(0), &point));
  // The rival stands inside the zone before the handover, so no fresh entry can trigger the claim
  // later. It has to come from the wallets already listed.
  Leader rival = MakeLeader(2, Vec3(0));
  Seconds(0.3f);
  ASSERT_TRUE(bundle);
  // The rival's side takes the building: the pile is handed over at once.
  point->id = 2;
  // Changing the point's id does not reach the bundle by itself here; this call re-reads the
  // owner, so it must come after the assignment.
  bundle->UpdateForNewPossibleOwner();
  // No frame has passed since the call, so the claim is made inside it. The money is checked only
  // after the flight.
  EXPECT_FALSE(bundle->IsActivated());
  Seconds(0.3f);
  EXPECT_EQ(rival.wallet->CountOfMoney(), 10);
  EXPECT_EQ(softPulses, 0) << "rivals get no haptic pulse";
}

TEST_F(LootTest, LeaderWithoutWalletAndUntaggedWalletsAreIgnored) {
  engine::Ref<LootableMoney> bundle(BundleOnPile(0, Vec3(0)));
  Leader player = MakeLeader(0, Vec3(0));
  // This leader keeps his wallet and loses the tag, while the bare object below has the tag and no
  // wallet. Together they show that both are needed to enter the list.
  player.object->SetTag("Player");  // a soldier, not a leader
  GameObject* bare = GameObject::Create("Bare");
  bare->SetTag("PlayerLeader");
  bare->AddComponent<engine::CharacterController>();
  Seconds(0.5f);
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(bundle->EnteredPlayers().empty());
  EXPECT_EQ(player.wallet->CountOfMoney(), 0);
}

TEST_F(LootTest, LooseBundleKeepsItsOwnSideAndIsClaimedOnce) {
  GameObject* b = engine::Instantiate(Load("bundle.json"), Vec3(0), engine::Quat(1, 0, 0, 0));
  auto* bundle = b->GetComponent<LootableMoney>();
  // With no payment point above it the bundle has no owner to take over, so its side is set by
  // hand.
  bundle->id = 3;
  Leader a = MakeLeader(3, Vec3(0), "A");
  Leader c = MakeLeader(3, Vec3(0.1f, 0, 0), "B");
  Seconds(0.5f);
  // Both leaders are on the bundle's side and within reach. Either may win it, so the sum is
  // checked: 10 means one claim, 20 would mean two.
  EXPECT_EQ(a.wallet->CountOfMoney() + c.wallet->CountOfMoney(), 10);
}

TEST_F(LootTest, LeavingTheZoneDropsTheWalletFromTheList) {
  engine::Ref<LootableMoney> bundle(BundleOnPile(0, Vec3(0)));
  Leader rival = MakeLeader(1, Vec3(0));
  Seconds(0.2f);
  ASSERT_EQ(bundle->EnteredPlayers().size(), 1u);
  // The jump of 8 units skips the zone's edge, yet the wallet must still be dropped, or a later
  // handover could pay a leader who has left.
  rival.MoveTo(Vec3(8, 0, 0));
  Seconds(0.2f);
  EXPECT_TRUE(bundle->EnteredPlayers().empty());
}

// [SECTION] metal

TEST_F(LootTest, MetalLandingNextToALeaderFliesToHimOnce) {
  int sounds = 0;
  Vec3 soundAt(0);
  EconomyFeedback::GunPickedUp += [&](Vec3 p) {
    ++sounds;
    soundAt = p;
  };
  // Two leaders within reach of the landing point, outside the pick-up's own zone.
  Leader player = MakeLeader(0, Vec3(0.9f, 1.25f, 0), "Player", 0.05f);
  Leader rival = MakeLeader(1, Vec3(-0.9f, 1.25f, 0), "Rival", 0.05f);
  engine::Ref<GameObject> metal(
      engine::Instantiate(Load("metal.json"), Vec3(0, 0, 0), engine::Quat(1, 0, 0, 0)));
  Seconds(1.5f);
  EXPECT_FALSE(metal);
  // Which of the two equally distant leaders gets the gun is left open. A total of 3 rules out
  // paying both.
  EXPECT_EQ(player.wallet->CountOfMetal() + rival.wallet->CountOfMetal(), 3);
  EXPECT_EQ(sounds, 1);
}

TEST_F(LootTest, MetalIsTakenByAnyLeaderWalkingIntoIt) {
  Leader rival = MakeLeader(2, Vec3(20, 0, 0), "Rival");
  engine::Ref<GameObject> metal(
      engine::Instantiate(Load("metal.json"), Vec3(0), engine::Quat(1, 0, 0, 0)));
  // Two seconds let the pick-up settle with the leader 20 units off, so what follows tests walking
  // into it and not the check made on landing.
  Seconds(2);
  ASSERT_TRUE(metal) << "no one was near";
  // The position is read now and not assumed to be the spawn point, since the gun may have moved
  // while landing.
  rival.MoveTo(metal->transform()->position());
  Seconds(0.5f);
  EXPECT_FALSE(metal);
  EXPECT_EQ(rival.wallet->CountOfMetal(), 3);
  EXPECT_EQ(softPulses, 0) << "only the player's layer gives a pulse";
}

TEST_F(LootTest, MetalWaitsForALeaderWithAWalletThoughAnAllyWithoutOneStandsOnIt) {
  // An allied bot leader is tagged a leader but carries no wallet: a gun flown
  // to him was gone for good.
  GameObject* ally = GameObject::Create("BotLeader");
  // Built by hand because MakeLeader gives everyone a wallet. As there, the object stays off until
  // its mover has its final radius.
  ally->SetActive(false);
  ally->SetTag("PlayerLeader");
  ally->SetLayer(economy_test::SideLayer(0));
  ally->transform()->SetPosition(Vec3(0.9f, 1.25f, 0));
  ally->AddComponent<engine::CharacterController>()->radius = 0.05f;
  ally->SetActive(true);
  engine::Ref<GameObject> metal(
      engine::Instantiate(Load("metal.json"), Vec3(0), engine::Quat(1, 0, 0, 0)));
  Seconds(2);
  ASSERT_TRUE(metal) << "left where it landed";
  // The player arrives after the landing, which shows that passing over the ally did not leave the
  // gun spent.
  Leader player = MakeLeader(0, Vec3(20, 0, 0), "Player");
  player.MoveTo(metal->transform()->position());
  Seconds(0.5f);
  EXPECT_FALSE(metal);
  EXPECT_EQ(player.wallet->CountOfMetal(), 3);
}

TEST_F(LootTest, PlayerTakingMetalGetsAPulseAndTheSoundPlaysOnce) {
  GameObject* speaker = GameObject::Create("PickUpSound");
  // The test never calls this component, so its count can come only from the pick-up itself.
  auto* sound = speaker->AddComponent<GunPickUpSound>();
  Leader player = MakeLeader(0, Vec3(0));
  engine::Instantiate(Load("metal.json"), Vec3(0), engine::Quat(1, 0, 0, 0));
  Seconds(0.5f);
  EXPECT_EQ(player.wallet->CountOfMetal(), 3);
  EXPECT_EQ(softPulses, 1);
  EXPECT_EQ(sound->Played(), 1);
}

// [SECTION] gun piles

class ExchangeTest : public LootTest {
 protected:
  LootExchangeController* point = nullptr;
  MoneyManager* wallet = nullptr;
  engine::AudioSource* sound = nullptr;

  // The store's trigger is a 2-unit cube, reaching 1 unit to each side, and the guns are its
  // direct children, so childCount tells how many are left.
  void Build(int guns) {
    GameObject* store = GameObject::Create("Store");
    auto* zone = store->AddComponent<engine::BoxCollider>();
    zone->SetIsTrigger(true);
    zone->SetSize(Vec3(2));
    point = store->AddComponent<LootExchangeController>();
    // Credit per gun: a pile of 3 pays 3 * 4 = 12 metal.
    point->paymentNumber = 4;
    sound = store->AddComponent<engine::AudioSource>();
    point->gunpickUpSound.Reset(sound);
    for (int i = 0; i < guns; ++i)
      GameObject::Create("Gun", store->transform())
          ->transform()
          ->SetLocalPosition(Vec3(0, 0.1f * i, 0));
  }
};

TEST_F(ExchangeTest, LeaderCollectsThePileIntoTheExchangeWallet) {
  Build(3);
  Leader leader = MakeLeader(0, Vec3(10, 0, 0));
  point->_moneyManager.Reset(leader.wallet);
  // A frame with the leader still outside the zone makes the move below a real entry.
  rt.Step();
  leader.MoveTo(Vec3(0));
  rt.Step();
  // The full 12 is credited in the entry frame, before the guns have gone. The same figure after
  // the flight shows that their arrival does not pay again.
  EXPECT_EQ(leader.wallet->CountOfMetal(), 12);
  EXPECT_EQ(point->transform()->childCount(), 3) << "the guns fly before they vanish";
  Seconds(0.4f);
  EXPECT_EQ(point->transform()->childCount(), 0);
  EXPECT_EQ(leader.wallet->CountOfMetal(), 12);
}

TEST_F(ExchangeTest, EmptyPileCreditsNothingAndOthersAreIgnored) {
  Build(0);
  Leader leader = MakeLeader(0, Vec3(10, 0, 0));
  point->_moneyManager.Reset(leader.wallet);
  GameObject* soldier = MakeSoldier(0, Vec3(10, 0, 0));
  // The soldier gets a mover like a leader's, so the zone can notice him and what sets him apart
  // is the missing tag.
  soldier->AddComponent<engine::CharacterController>();
  rt.Step();
  soldier->transform()->SetPosition(Vec3(0));
  leader.MoveTo(Vec3(0.3f, 0, 0));
  Seconds(0.5f);
  EXPECT_EQ(leader.wallet->CountOfMetal(), 0);
  EXPECT_FALSE(sound->isPlaying());
}

// [SECTION] street money

TEST_F(LootTest, StreetMoneyLandsOnTheMeshAroundTheSpawner) {
  engine::Scene* scene = rt.activeScene();
  engine::NavGeometry ground;
  // The 40-unit square reaches well past the spawn distance of 5, so no sample falls off its edge.
  ground.AddGroundQuad({.centre = {0, 0, 0}, .size = {40, 40}});
  engine::NavSettings settings;
  settings.bake.cellSize = 0.25f;
  settings.bake.cellHeight = 0.1f;
  // The mesh must be in place before the spawner's first frame, which is when the money is laid
  // out.
  ASSERT_EQ(scene->System<engine::NavigationSystem>().Load(ground, settings, "", "street").status,
            engine::NavStatus::Ok);
  GameObject* g = GameObject::Create("Spawner");
  g->transform()->SetPosition(Vec3(0, 0, 0));
  auto* spawner = g->AddComponent<MoneySpawner>();
  spawner->money = Load("bundle.json");
  spawner->countOfObjects = 12;
  spawner->dist = 5;
  rt.Step();
  // Samples may miss, so the test asks for more than half of the 12 and not the full count.
  ASSERT_GT(g->transform()->childCount(), 6) << "most samples of a flat square find the mesh";
  for (engine::Transform* child : g->transform()->children()) {
    const Vec3 p = child->position();
    EXPECT_NEAR(p.y, 0, 0.3f);
    // Distance is measured on the ground plane. The extra 0.5 allows for a sample being moved when
    // it is fitted to the mesh.
    EXPECT_LE(std::sqrt(p.x * p.x + p.z * p.z), 5.0f + 0.5f);
    EXPECT_NE(child->gameObject()->GetComponent<LootableMoney>(), nullptr);
  }
}

TEST_F(LootTest, StreetMoneyWithoutAMeshMakesNothing) {
  GameObject* g = GameObject::Create("Spawner");
  auto* spawner = g->AddComponent<MoneySpawner>();
  // The template and count are valid, so the missing mesh alone accounts for the empty result.
  spawner->money = Load("bundle.json");
  spawner->countOfObjects = 5;
  rt.Step();
  EXPECT_EQ(g->transform()->childCount(), 0);
}

}  // namespace
