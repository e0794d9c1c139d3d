// Conquerable buildings: the conquest bar, payments onto the pile, the pile's
// hand-over, the guard squad and the guide arrow.
#include "game/economy/conquest.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

#include "economy_rig.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "game/army/busy_point_checker.h"
#include "game/economy/economy_feedback.h"
#include "game/economy/loot.h"

using economy_test::EconomyTest;
using economy_test::Leader;
using engine::Color;
using engine::GameObject;
using engine::Vec3;

namespace {

// Nothing exists until a test calls Build, so that has to come first. Afterwards the tests place
// soldiers in the zone, let time pass and read the bar, the owner and the pile.
class ConquestTest : public EconomyTest {
 protected:
  ConquerBuildingController* bank = nullptr;
  engine::Image* bar = nullptr;
  engine::MeshRenderer* renderer = nullptr;
  GameObject* pile = nullptr;
  PaymentPointID* point = nullptr;
  int successPulses = 0;

  const Color kGrey{0.5f, 0.5f, 0.5f, 1};

  // A bank at the origin whose zone is 8 m wide (scale 16 / 2 / 2 each way).
  void Build() {
    // The hook is shared by the whole program and captures this fixture, so each Build points it
    // at the current test's counter.
    EconomyFeedback::success = [this] { ++successPulses; };
    GameObject* g = GameObject::Create("Bank");
    g->transform()->SetLocalScale(Vec3(16, 4, 16));
    renderer = g->AddComponent<engine::MeshRenderer>();
    renderer->material().color = kGrey;
    bar = GameObject::Create("Bar")->AddComponent<engine::Image>();
    bar->SetFillAmount(0);
    pile = GameObject::Create("Pile");
    // Well outside the zone, which reaches 4 m from the origin, so whoever stands at the pile does
    // not take part in the conquest.
    pile->transform()->SetPosition(Vec3(20, 0, 0));
    bank = g->AddComponent<ConquerBuildingController>();
    // The position in this list is the side's number: 0 is the player, 1 to 3 the rivals and 4 the
    // neutrals. The colours and materials below must keep the same order.
    for (const char* layer : {"Player", "EnemyLayer", "EnemyLayer 2", "EnemyLayer 3", "Neutral"})
      bank->playerLayer.push_back(engine::LayerMask::GetMask({layer}));
    bank->colors = {Color{0, 0, 1, 1}, Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{1, 1, 0, 1},
                    Color{1, 1, 1, 1}};
    for (const Color& c : bank->colors) {
      engine::Material m;
      m.color = c;
      bank->_materials.push_back(m);
    }
    bank->fillableImage.Reset(bar);
    bank->building.Reset(renderer);
    bank->paymentPoint.Reset(pile);
    bank->collectableMoney = Load("bundle.json");
    point = pile->AddComponent<PaymentPointID>();
    point->_conquerBuildingController.Reset(bank);
  }
  // Starts as a player's soldier and is then moved to the Neutral layer, since the zone tells
  // sides apart by layer.
  GameObject* Neutral(Vec3 at) {
    GameObject* g = MakeSoldier(0, at);
    g->SetLayer(engine::LayerMask::NameToLayer("Neutral"));
    return g;
  }
  float Fill() const { return bar->FillAmount(); }
};

TEST_F(ConquestTest, SoleSideConquersInAboutTwoThirdsOfASecond) {
  Build();
  MakeSoldier(0, Vec3(1, 0, 1));
  // Allows 4 s at most. Zero is refused as well, because a building must not be conquered at once.
  const int frames = rt.StepUntil([&] { return bank->IsConquered(); }, 240);
  ASSERT_GT(frames, 0);
  EXPECT_NEAR(frames / 60.0f, 0.66f + 5 / 60.0f, 0.15f);  // plus up to one sampling gap
  EXPECT_EQ(bank->ID(), 0);
  EXPECT_EQ(bank->previousId, 0);
  EXPECT_EQ(bar->color, (Color{0, 0, 1, 1}));
  EXPECT_EQ(successPulses, 1);
  // The soldier stays in the zone for far longer than the fill takes, which would push an
  // unlimited bar above 1.
  Seconds(3);
  EXPECT_LE(Fill(), 1.0f) << "the bar never banks more than full";
  rt.StepFrames(12);  // the owner's material lands on a tenth frame
  EXPECT_EQ(renderer->materials[0].color, (Color{0, 0, 1, 1}));
  EXPECT_EQ(successPulses, 1) << "the conquest pulse plays once per claim";
}

TEST_F(ConquestTest, ContestedZoneNeitherFillsNorDrains) {
  Build();
  GameObject* mine = MakeSoldier(0, Vec3(1, 0, 1));
  // Stops about halfway through the fill, so the bar could still move either way.
  Seconds(0.4f);
  const float before = Fill();
  ASSERT_GT(before, 0.1f);
  MakeSoldier(1, Vec3(-1, 0, -1));
  rt.StepFrames(6);  // the next sample sees both
  // The reference is taken only now, because the bar may still rise until the next sample notices
  // the second soldier.
  const float contested = Fill();
  Seconds(1);
  EXPECT_FLOAT_EQ(Fill(), contested);
  EXPECT_FALSE(bank->IsConquered());
  (void)mine;
}

TEST_F(ConquestTest, AnotherSideDrainsTheClaimThenTakesTheBuilding) {
  Build();
  GameObject* mine = MakeSoldier(0, Vec3(1, 0, 1));
  ASSERT_GT(rt.StepUntil([&] { return bank->IsConquered(); }, 240), 0);
  rt.StepFrames(12);
  // The player's soldier has to go first; with both sides present the zone would be contested and
  // the bar would stand still.
  engine::Destroy(mine);
  MakeSoldier(2, Vec3(-2, 0, 0));
  // Still the player's until the bar is drained to the floor.
  ASSERT_GT(rt.StepUntil([&] { return !bank->IsConquered(); }, 240), 0);
  // While nobody owns the building, previousId already names the side that is claiming it.
  EXPECT_EQ(bank->previousId, 2);
  EXPECT_LE(Fill(), ConquerBuildingController::kEmpty);
  Seconds(0.5f);  // the colour eases back to the building's own
  EXPECT_EQ(renderer->materials[0].color, kGrey);
  // Taking over has two phases, first draining the old claim and then filling the new one, so it
  // is waited for separately.
  ASSERT_GT(rt.StepUntil([&] { return bank->IsConquered(); }, 240), 0);
  EXPECT_EQ(bank->ID(), 2);
  EXPECT_EQ(successPulses, 1) << "only the player's conquest pulses";
}

TEST_F(ConquestTest, EmptyUnconqueredZoneDecaysToTheFloor) {
  Build();
  GameObject* mine = MakeSoldier(0, Vec3(1, 0, 1));
  Seconds(0.4f);
  engine::Destroy(mine);
  rt.StepFrames(6);
  const float start = Fill();
  Seconds(1);
  // An empty zone loses a quarter of the bar each second. Four more seconds would take a full
  // bar's worth, so the value must stop at the floor.
  EXPECT_NEAR(Fill(), start - 0.25f, 0.02f);
  Seconds(4);
  EXPECT_NEAR(Fill(), ConquerBuildingController::kEmpty, 0.01f);
}

TEST_F(ConquestTest, NeutralGuardsStopPaymentsWithoutRecolouring) {
  Build();
  // Shortened so that several payments fit into the seconds simulated below.
  bank->timeOfGettingMoney = 0.5f;
  GameObject* mine = MakeSoldier(0, Vec3(1, 0, 1));
  ASSERT_GT(rt.StepUntil([&] { return bank->IsConquered(); }, 240), 0);
  rt.StepFrames(12);
  engine::Destroy(mine);
  Neutral(Vec3(-1, 0, 0));
  ASSERT_GT(rt.StepUntil([&] { return !bank->IsConquered(); }, 240), 0);
  // 4 is the neutrals' place in the layer list. They drain the claim like a rival would but do not
  // become the owner.
  EXPECT_EQ(bank->previousId, 4);
  Seconds(0.5f);
  // Unlike a drain by a rival, which brings back the building's own grey, this one leaves the
  // player's blue in place.
  EXPECT_EQ(renderer->materials[0].color, (Color{0, 0, 1, 1})) << "neutrals never recolour";
  const int bundles = bank->BundlesOnPile();
  // Six payment periods pass, so a pile that still grew would show it clearly.
  Seconds(3);
  EXPECT_EQ(bank->BundlesOnPile(), bundles) << "no payment while the neutrals hold the claim";
  EXPECT_FALSE(bank->IsConquered()) << "neutrals can never fill the bar";
  EXPECT_LE(Fill(), ConquerBuildingController::kEmpty);
}

TEST_F(ConquestTest, PaymentsStackUpThePileAFifteenthAtATime) {
  Build();
  bank->timeOfGettingMoney = 0.5f;
  MakeSoldier(0, Vec3(1, 0, 1));
  ASSERT_GT(rt.StepUntil([&] { return bank->IsConquered(); }, 240), 0);
  // One payment period of 0.5 s and a little more, so exactly one bundle has been paid.
  Seconds(0.6f);
  ASSERT_EQ(bank->BundlesOnPile(), 1);
  EXPECT_FLOAT_EQ(bank->PaymentDollarsYPos(), 0);
  Seconds(0.5f);
  ASSERT_EQ(bank->BundlesOnPile(), 2);
  // The first bundle lies at height 0 and the second a fifteenth higher, so the height grows by
  // one step for each bundle after the first.
  EXPECT_FLOAT_EQ(bank->PaymentDollarsYPos(), 1.0f / 15.0f);
  Seconds(1.2f);  // the first bundle has landed on the pile
  engine::Transform* first = pile->transform()->GetChild(0);
  EXPECT_NEAR(first->position().x, 20, 1e-3f);
  EXPECT_NEAR(first->position().y, 0, 1e-3f);

  // Past the height limit the pile height is kept until it is emptied.
  bank->SetPaymentDollarsYPos(2.5f);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(bank->PaymentDollarsYPos(), 2.5f);
}

TEST_F(ConquestTest, PlayersPileWaitsForThePlayerAndPassesToTheNextOwner) {
  Build();
  bank->timeOfGettingMoney = 0.5f;
  // The rival leader stands right on the pile but outside the zone, so he can collect without
  // affecting the conquest.
  Leader rival = MakeLeader(1, Vec3(20, 0, 0), "Rival");
  GameObject* mine = MakeSoldier(0, Vec3(1, 0, 1));
  ASSERT_GT(rt.StepUntil([&] { return bank->IsConquered(); }, 240), 0);
  EXPECT_EQ(point->id, 0);
  // Room for four payments of 0.5 s each; asking for three leaves some slack.
  Seconds(2.2f);
  const int waiting = bank->BundlesOnPile();
  ASSERT_GE(waiting, 3);
  EXPECT_EQ(rival.wallet->CountOfMoney(), 0) << "the rival cannot take the player's bundles";

  // The rival's soldiers take the building: the whole pile becomes his at once.
  engine::Destroy(mine);
  MakeSoldier(1, Vec3(-1, 0, 0));
  ASSERT_GT(rt.StepUntil([&] { return !bank->IsConquered(); }, 240), 0);
  EXPECT_EQ(point->id, 0) << "drained, not yet taken: the pile is still the player's";
  EXPECT_EQ(rival.wallet->CountOfMoney(), 0);
  ASSERT_GT(rt.StepUntil([&] { return bank->IsConquered(); }, 240), 0);
  // One frame for the pile to take over the new owner's number.
  rt.Step();
  EXPECT_EQ(point->id, 1);
  Seconds(0.3f);
  // A bundle is worth 10. The check is "at least" because the new owner's own payments may already
  // be coming in.
  EXPECT_GE(rival.wallet->CountOfMoney(), waiting * 10);
}

// Whose conquest it is decides the guide arrow: the player's hides it, a rival's leaves it.
class ArrowTest : public ConquestTest, public ::testing::WithParamInterface<std::pair<int, bool>> {};

// The arrow starts out active, as a new object is, so only the checker can have hidden it.
TEST_P(ArrowTest, ArrowHidesOnlyWhenThePlayerConquers) {
  const auto [side, shownAfter] = GetParam();
  Build();
  GameObject* arrow = GameObject::Create("Arrow");
  // Added after Build because the checker sits on the bank's own object.
  bank->gameObject()->AddComponent<ConqueredByPlayerChecker>()->arrow.Reset(arrow);
  MakeSoldier(side, Vec3(1, 0, 1));
  ASSERT_GT(rt.StepUntil([&] { return bank->IsConquered(); }, 240), 0);
  rt.Step();
  EXPECT_EQ(arrow->activeSelf(), shownAfter);
}

// The pairs are the conquering side and whether the arrow is still shown afterwards. The lambda
// gives each case a readable name, which gtest requires to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Conquest, ArrowTest,
                         ::testing::Values(std::pair{0, false}, std::pair{1, true}),
                         [](const auto& test) {
                           return std::string(test.param.first == 0 ? "PlayerHidesIt"
                                                                    : "RivalLeavesIt");
                         });

// [SECTION] guard squad

class GuardTest : public ConquestTest {
 protected:
  ConquerBuildingSpawner* spawner = nullptr;
  std::vector<BusyPointChecker*> points;
  GameObject* squad = nullptr;

  // Adds a guard squad to the bank. The points stand at x = 30, 32, 34 and so on, far outside the
  // zone, so the guards do not count as claimants. The templates are indexed by side, and only
  // sides 0 and 1 get one.
  void BuildGuards(int count) {
    Build();
    GameObject* holder = GameObject::Create("SquadPoints", bank->transform());
    for (int i = 0; i < count; ++i) {
      GameObject* p = GameObject::Create("Point", holder->transform());
      p->transform()->SetPosition(Vec3(30.0f + 2.0f * i, 0, 0));
      points.push_back(p->AddComponent<BusyPointChecker>());
    }
    squad = GameObject::Create("Squad");
    spawner = bank->gameObject()->AddComponent<ConquerBuildingSpawner>();
    spawner->squadPoints.Reset(holder);
    spawner->squadParent.Reset(squad->transform());
    spawner->units = {Load("guard.json"), Load("guard.json")};
  }
};

TEST_F(GuardTest, SquadFillsQuicklyAfterConquestThenReplacesSlowly) {
  BuildGuards(3);
  MakeSoldier(0, Vec3(1, 0, 1));
  ASSERT_GT(rt.StepUntil([&] { return bank->IsConquered(); }, 240), 0);
  // Half a second is enough for all three points right after the conquest, since the first filling
  // uses a short delay.
  Seconds(0.5f);
  ASSERT_EQ(squad->transform()->childCount(), 3);
  for (BusyPointChecker* p : points) EXPECT_TRUE(p->IsBusy());
  for (engine::Transform* guard : squad->transform()->children()) {
    auto* mover = guard->gameObject()->GetComponent<engine::CharacterController>();
    // Must be fatal, as the next line dereferences the mover.
    ASSERT_NE(mover, nullptr);
    EXPECT_FALSE(mover->enabled()) << "a standing guard's mover is switched off";
  }
  // Cleared once the squad has been filled; from then on the long delay applies.
  EXPECT_FALSE(spawner->isFirstTimeAfterConquer);

  // Takes away the guard of the middle point, so the replacement has to find the free place
  // between two busy ones.
  engine::Destroy(points[1]->Unit());
  Seconds(2);
  EXPECT_EQ(squad->transform()->childCount(), 2) << "a fallen guard waits for the long delay";
  // Six seconds after the loss the gap is filled again; after two it was still open.
  Seconds(4);
  EXPECT_EQ(squad->transform()->childCount(), 3);
  EXPECT_TRUE(points[1]->IsBusy());
}

TEST_F(GuardTest, NoGuardsBeforeAnyConquestOrForAMissingTemplate) {
  BuildGuards(2);
  // Nobody owns the building yet, so the free points must stay empty although templates exist.
  Seconds(1);
  EXPECT_EQ(squad->transform()->childCount(), 0);
  spawner->units.resize(1);  // side 1 has no guard template
  MakeSoldier(1, Vec3(1, 0, 1));
  // Starts capturing before the conquest, so an error logged in that very frame is counted too.
  engine::LogCapture log;
  ASSERT_GT(rt.StepUntil([&] { return bank->IsConquered(); }, 240), 0);
  Seconds(1);
  EXPECT_EQ(squad->transform()->childCount(), 0);
  // Two points are waiting for a guard, yet the missing template is reported only once, not for
  // each point or frame.
  EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
}

}  // namespace
