// The formation ring: slot timing and placement, widening round obstacles,
// which formations feed a barracks, and slots freeing themselves.
#include "game/army/army_formation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "army_test_rig.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"

namespace army_test {
namespace {

using engine::GameObject;
using engine::Vec3;

// A formation is stepped until its slots are made, and the tests check where the ring puts them
// and who receives them. The slots and their recorded positions share one order, so index i means
// the same slot in both. Id, tuning and barracks are set on the formation before the first step.
// Distances leave out height. The last test drives a single slot without any formation.
float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class Formation : public ArmyTest {
 protected:
  // Obstacles count only on the Building layer. No barracks is linked here, so a test that wants
  // slots handed over has to set one before stepping.
  ArmyFormation* MakeFormation(int slots, Vec3 at = {0, 0, 0}) {
    auto* leader = GameObject::Create("Leader");
    leader->transform()->SetPosition(at);
    auto* points = GameObject::Create("Points", leader->transform());
    auto* f = leader->AddComponent<ArmyFormation>();
    f->numObjects = slots;
    f->pointsParent.Reset(points->transform());
    f->_layerMask = engine::LayerMask::GetMask({"Building"});
    return f;
  }
};

TEST_F(Formation, MakesOneSlotPerIntervalOnTheRingFacingTheLeader) {
  engine::Random::InitState(7);
  ArmyFormation* f = MakeFormation(4, {2, 0, 3});
  StepSeconds(0.25f);
  // The marks fit one slot each tenth of a second: 0.1 and 0.2 have passed by now, 0.3 and 0.4 by
  // the next check.
  EXPECT_EQ(f->BusyPointCheckers().size(), 2u);
  EXPECT_FALSE(f->IsDone());
  StepSeconds(0.25f);
  ASSERT_TRUE(f->IsDone());
  ASSERT_EQ(f->BusyPointCheckers().size(), 4u);
  EXPECT_FLOAT_EQ(f->radius, 1);
  for (size_t i = 0; i < 4; ++i) {
    engine::Transform* slot = f->BusyPointCheckers()[i]->transform();
    EXPECT_EQ(slot->parent(), f->pointsParent.get());
    EXPECT_NEAR(Flat(slot->position(), {2, 0, 3}), 1, 1e-4);
    EXPECT_EQ(slot->position(), f->poses[i]);
    const Vec3 toLeader = glm::normalize(Vec3(2, 0, 3) - slot->position());
    // Both vectors have length 1, so a dot product of 1 means the slot looks straight at the
    // leader.
    EXPECT_NEAR(glm::dot(slot->forward(), toLeader), 1, 1e-4) << "slot " << i;
  }
}

TEST_F(Formation, RingWidensAfterNineteenBlockedTestsAndStaysWide) {
  // A block 7 m square round the leader: no place on a ring under 3.5 m is free.
  auto* block = GameObject::Create("Block");
  block->SetLayer(engine::LayerMask::NameToLayer("Building"));
  block->AddComponent<engine::BoxCollider>()->SetSize(Vec3(6, 2, 6));
  ArmyFormation* f = MakeFormation(3);
  StepSeconds(0.5f);
  ASSERT_TRUE(f->IsDone());
  // 19 tests without growth, then 0.5 per test: 3.5 m needs at least 5 growths.
  EXPECT_GE(f->radius, 3.5f);
  // A radius of 3.5 gives (3.5 - 1) / 0.5 = 5; a fraction would mean the ring grew by some other
  // step.
  const float steps = (f->radius - 1) / 0.5f;
  EXPECT_FLOAT_EQ(steps, std::round(steps)) << "the ring grows in 0.5 m steps";
  // The first slot is the measure for the rest: a ring that shrank back between slots would put a
  // later one nearer.
  const float first = Flat(f->poses[0], {0, 0, 0});
  for (const Vec3& p : f->poses) {
    EXPECT_GE(Flat(p, {0, 0, 0}), 3.5f) << "every slot clear of the block";
    EXPECT_GE(Flat(p, {0, 0, 0}) + 1e-4f, first) << "later slots keep the widened ring";
  }
}

TEST_F(Formation, FewBlockedTestsDoNotWidenTheRing) {
  // Half the ring blocked: a free place turns up long before the 20th test.
  auto* wall = GameObject::Create("Wall");
  wall->SetLayer(engine::LayerMask::NameToLayer("Building"));
  wall->transform()->SetPosition({3, 0, 0});
  // Centred at x = 3 and 6 m wide, the wall covers x from 0 to 6, which takes in the whole right
  // half of a 1 m ring.
  wall->AddComponent<engine::BoxCollider>()->SetSize(Vec3(6, 2, 10));
  // Fixes the random places, so a chance run of blocked ones cannot widen the ring on some runs
  // only.
  engine::Random::InitState(3);
  ArmyFormation* f = MakeFormation(6);
  StepSeconds(1);
  ASSERT_TRUE(f->IsDone());
  EXPECT_FLOAT_EQ(f->radius, 1);
  for (const Vec3& p : f->poses) EXPECT_LT(p.x, 0) << "only the open side is used";
}

TEST_F(Formation, OnlyIdsUpTo664FeedTheBarracks) {
  struct Case {
    int id;
    int lastBarracksId;  // 0: no tuning file, the default 664
    size_t handedOver;
  };
  // The last two rows show that the tuning replaces the default: 11 is refused once the limit is
  // 10, and 665 passes once it is 700.
  for (Case c : {Case{0, 0, 3}, Case{664, 0, 3}, Case{665, 0, 0}, Case{1000, 0, 0},
                 Case{11, 10, 0}, Case{665, 700, 3}}) {
    SCOPED_TRACE(c.id);
    // The side starts with no slots of its own, so the slots counted at the end came from the
    // formation.
    Side s = MakeSide(3, 3, /*slots=*/0, 1000);
    ArmyFormation* f = MakeFormation(3);
    f->id = c.id;
    if (c.lastBarracksId) {
      f->tuning = std::make_shared<ArmyTuning>();
      f->tuning->lastBarracksFormationId = c.lastBarracksId;
    }
    f->unitsPurchaseController.Reset(s.barracks);
    StepSeconds(0.5f);
    // Checked first, so that a count of 0 means the slots were withheld and not that they are
    // still to come.
    ASSERT_TRUE(f->IsDone());
    EXPECT_EQ(s.barracks->BusyPointCheckers().size(), c.handedOver);
  }
}

TEST_F(Formation, NoSlotsWantedIsDoneAtOnce) {
  ArmyFormation* f = MakeFormation(0);
  rt.Step();
  EXPECT_TRUE(f->IsDone());
  EXPECT_TRUE(f->BusyPointCheckers().empty());
}

TEST_F(Formation, SlotFreesItselfTheFrameAfterItsUnitIsGone) {
  auto* slot = GameObject::Create("Slot")->AddComponent<BusyPointChecker>();
  auto* unit = GameObject::Create("Unit");
  slot->SetIsBusy(true);
  slot->SetUnit(unit);
  // A living unit keeps its slot through a frame, so the release below is due to the unit's end.
  rt.Step();
  EXPECT_TRUE(slot->IsBusy());
  engine::Destroy(unit);
  rt.Step();  // destroyed at this frame's end
  EXPECT_TRUE(slot->IsBusy());
  rt.Step();
  EXPECT_FALSE(slot->IsBusy());

  slot->SetIsBusy(true);  // busy without a unit does not hold either
  rt.Step();
  EXPECT_FALSE(slot->IsBusy());
}

}  // namespace
}  // namespace army_test
