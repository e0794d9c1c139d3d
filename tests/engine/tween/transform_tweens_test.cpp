/*
 * Checks the ready-made tweens for a transform (moves, jumps, turns, scales, punches and shakes),
 * and the generic punch, shake and alpha tweens that work through a getter and a setter. Each test
 * starts a tween on a fresh object, steps the runtime by fixed amounts or until the tween ends,
 * and compares the pose with values worked out by hand. Linear easing is used where a midpoint is
 * checked, so that half the time means half the way. Turns are compared by the forward vector,
 * because different Euler angles can stand for the same rotation.
 */
#include "engine/tween/transform_tweens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {

// An eps of 0 asks for exact equality, which the seed test relies on.
void ExpectVecNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The runtime is a member, so it already exists when SetUp creates the object, and each test gets
// its own of both.
class TransformTweens : public ::testing::Test {
 protected:
  void SetUp() override {
    object = GameObject::Create("o");
    t = object->transform();
  }
  void Steps(int n, float dt = 0.25f) {
    for (int i = 0; i < n; ++i) rt.Step(dt);
  }
  Runtime rt;
  GameObject* object = nullptr;
  Transform* t = nullptr;
};

TEST_F(TransformTweens, MoveInWorldAndLocalSpace) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->SetPosition(Vec3(10, 0, 0));
  // With false the child keeps its local position, so it starts on top of the parent at world x
  // 10. The world move to 12 is then half done at 11 and ends at local x 2.
  t->SetParent(parent->transform(), false);
  TweenMove(t, Vec3(12, 0, 0), 1).SetEase(Ease::Linear);
  Steps(2);
  ExpectVecNear(t->position(), Vec3(11, 0, 0));
  Steps(2);
  ExpectVecNear(t->localPosition(), Vec3(2, 0, 0));
  // A local target of (0, 4, 0) under a parent at x 10 is (10, 4, 0) in the world.
  TweenLocalMove(t, Vec3(0, 4, 0), 0.5f);
  Steps(2);
  ExpectVecNear(t->position(), Vec3(10, 4, 0));
}

TEST_F(TransformTweens, SingleAxisMoveLeavesTheOtherAxesToOthers) {
  // The leader's height tweens while he walks: the walk must not be undone.
  TweenMoveY(t, 1, 1).SetRelative().SetEase(Ease::Linear);
  // Each round walks first and steps after, so a tween that wrote back a whole stored position
  // would wipe out x and z. Four rounds walk 4 along x and 2 along z while y rises by 1.
  for (int i = 1; i <= 4; ++i) {
    t->SetPosition(t->position() + Vec3(1, 0, 0.5f));
    Steps(1);
  }
  ExpectVecNear(t->position(), Vec3(4, 1, 2));
  TweenLocalMoveZ(t, -3, 0.25f);
  Steps(1);
  ExpectVecNear(t->localPosition(), Vec3(4, 1, -3));
}

// A jump is the straight line from start to end with the height of the hops added to y. Halfway
// through a single hop the line is at (2, 1, 0) and the hop adds its full 2, giving y 3.
TEST_F(TransformTweens, JumpArcsOverTheStraightLine) {
  struct Case {
    int jumps;
    float at;  // share of the trip
    Vec3 expected;
  };
  // From (0,0,0) to (4,2,0), jump height 2, even pace.
  const Case cases[] = {
      {1, 0.5f, Vec3(2, 1 + 2, 0)},      // the top of the only hop
      {2, 0.25f, Vec3(1, 0.5f + 2, 0)},  // the top of the first of two
      {2, 0.5f, Vec3(2, 1, 0)},          // touching down between them
      {3, 1.0f, Vec3(4, 2, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jumps);
    t->SetPosition(Vec3(0));
    bool landed = false;
    TweenJump(t, Vec3(4, 2, 0), 2, c.jumps, 1).SetEase(Ease::Linear).OnComplete([&] {
      landed = true;
    });
    // The share becomes quarter-second steps: 0.5 is two of them.
    Steps(static_cast<int>(c.at / 0.25f));
    ExpectVecNear(t->position(), c.expected);
    // Four more steps end every case, wherever it was checked, so the tween is over before the
    // landed flag it refers to goes out of scope.
    Steps(4);
    EXPECT_TRUE(landed);
    ExpectVecNear(t->position(), Vec3(4, 2, 0));
  }
}

// With no rotation forward is +Z, and a yaw of 90 turns it to +X. A yaw of A degrees gives (sin A,
// 0, cos A), so the long way to 270 is at 135 halfway and the short way at -45.
TEST_F(TransformTweens, RotateModes) {
  struct Case {
    const char* name;
    Vec3 angles;
    RotateMode mode;
    bool relative;
    int steps;  // of 0.25 s in a 1 s linear tween
    Vec3 forward;
  };
  const Case cases[] = {
      {"fast to 90", Vec3(0, 90, 0), RotateMode::Fast, false, 4, Vec3(1, 0, 0)},
      {"fast halfway", Vec3(0, 90, 0), RotateMode::Fast, false, 2,
       Vec3(std::sqrt(0.5f), 0, std::sqrt(0.5f))},
      // 720 degrees: a quarter of the way is half a turn, facing back.
      {"beyond 360", Vec3(0, 720, 0), RotateMode::FastBeyond360, false, 1, Vec3(0, 0, -1)},
      // The shortest way to 270 is back through -90; beyond-360 goes the long way.
      {"fast short way", Vec3(0, 270, 0), RotateMode::Fast, false, 2,
       Vec3(-std::sqrt(0.5f), 0, std::sqrt(0.5f))},
      {"beyond long way", Vec3(0, 270, 0), RotateMode::FastBeyond360, false, 2,
       Vec3(std::sqrt(0.5f), 0, -std::sqrt(0.5f))},
      {"local axis add", Vec3(0, 360, 0), RotateMode::LocalAxisAdd, false, 1, Vec3(1, 0, 0)},
      {"relative fast", Vec3(0, 90, 0), RotateMode::Fast, true, 4, Vec3(1, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t->SetRotation(math::Identity());
    TweenRotate(t, c.angles, 1, c.mode).SetRelative(c.relative).SetEase(Ease::Linear);
    Steps(c.steps);
    ExpectVecNear(t->forward(), c.forward);
    // Some cases stop partway, and without this their tween would go on turning the object during
    // the next case.
    KillTweens(t);
  }
}

// Each loop adds the same half-turn on top of where the last one ended. A loop that restarted
// would be back at 180 after 1.5 s, facing -Z instead of +Z.
TEST_F(TransformTweens, EndlessIncrementalSpinKeepsTurning) {
  t->SetEulerAngles(Vec3(0, 90, 0));
  TweenRotate(t, Vec3(0, 270, 0), 1, RotateMode::FastBeyond360)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);
  Steps(6);  // one and a half half-turns past the start: 90 + 270 = 360 -> facing +Z
  ExpectVecNear(t->forward(), Vec3(0, 0, 1));
  Steps(2);  // two half-turns: back where it started
  ExpectVecNear(t->forward(), Vec3(1, 0, 0));
}

TEST_F(TransformTweens, LocalRotateAndLookAt) {
  GameObject* parent = GameObject::Create("p");
  parent->transform()->SetEulerAngles(Vec3(0, 90, 0));
  t->SetParent(parent->transform(), false);
  TweenLocalRotate(t, Vec3(0, 90, 0), 0.5f);
  Steps(2);
  ExpectVecNear(t->forward(), Vec3(0, 0, -1));  // 90 of its own on top of the parent's 90
  // The target is a point in world space, so the parent's turn must be taken out. The object sits
  // at the origin, and looking at (-5, 0, 0) means facing -X.
  TweenLookAt(t, Vec3(-5, 0, 0), 0.5f);
  Steps(2);
  ExpectVecNear(t->forward(), Vec3(-1, 0, 0));
}

TEST_F(TransformTweens, ScaleUniformAndPerAxis) {
  TweenScale(t, 0.0f, 0.5f).SetEase(Ease::Linear);
  Steps(1);
  ExpectVecNear(t->localScale(), Vec3(0.5f));
  Steps(1);
  ExpectVecNear(t->localScale(), Vec3(0));
  // Grow with an overshoot: it passes 1 on the way and ends on it.
  float peak = 0;
  TweenScale(t, Vec3(1, 2, 1), 0.5f).SetEase(Ease::OutBack).OnUpdate([&] {
    peak = std::max(peak, t->localScale().y);
  });
  // Small steps make sure that a sample falls on the overshoot. The 40 steps last about 0.67 s,
  // enough for the 0.5 s tween to finish.
  Steps(10, 1.0f / 60);
  Steps(30, 1.0f / 60);
  EXPECT_GT(peak, 2.0f);
  ExpectVecNear(t->localScale(), Vec3(1, 2, 1));
}

// A punch must reach nearly its full size, never exceed it, swing back past the start and then
// settle exactly there. All three channels are reset before each case and checked after it, so a
// punch that disturbs another channel is caught too.
TEST_F(TransformTweens, PunchesKickAndSettleWhereTheyBegan) {
  struct Case {
    const char* name;
    int channel;  // 0 position, 1 rotation, 2 scale
  };
  for (const Case& c : {Case{"position", 0}, Case{"rotation", 1}, Case{"scale", 2}}) {
    SCOPED_TRACE(c.name);
    t->SetLocalPosition(Vec3(1, 2, 3));
    t->SetLocalEulerAngles(Vec3(0, 30, 0));
    t->SetLocalScale(Vec3(1));
    const Vec3 punch(0, 1.5f, 0);
    Tween tw = c.channel == 0   ? TweenPunchPosition(t, punch * 1.0f, 1, 6, 1)
               : c.channel == 1 ? TweenPunchRotation(t, Vec3(0, 0, 20), 1, 6, 1)
                                : TweenPunchScale(t, punch, 1, 6, 1);
    float most = 0, least = 0;
    while (tw.IsActive()) {
      rt.Step();
      // The distance from rest, signed. DeltaAngle turns an angle that reads as 350 into -10, so a
      // swing to the other side counts as negative.
      float off = c.channel == 0   ? t->localPosition().y - 2
                  : c.channel == 1 ? math::DeltaAngle(0, t->localEulerAngles().z)
                                   : t->localScale().y - 1;
      most = std::max(most, off);
      least = std::min(least, off);
    }
    const float size = c.channel == 1 ? 20 : 1.5f;
    EXPECT_GT(most, size * 0.9f);
    EXPECT_LE(most, size + 1e-3f);
    EXPECT_LT(least, -size * 0.3f);  // elasticity 1 swings back past the start
    ExpectVecNear(t->localPosition(), Vec3(1, 2, 3));
    ExpectVecNear(t->forward(), math::Euler(Vec3(0, 30, 0)) * Vec3(0, 0, 1));
    ExpectVecNear(t->localScale(), Vec3(1));
  }
}

// The limit holds for each axis on its own, not for the length of the offset: x may move by up to
// 0.75 while y stays within 0.35.
TEST_F(TransformTweens, ShakeStaysWithinItsStrengthAndEndsAtTheStart) {
  const Vec3 strength(0.75f, 0.35f, 0);
  Vec3 most(0);
  t->SetLocalScale(Vec3(1));
  Tween tw = TweenShakeScale(t, 0.5f, strength, 6, 65, true);
  int moved = 0;
  while (tw.IsActive()) {
    rt.Step();
    Vec3 off = glm::abs(t->localScale() - Vec3(1));
    most = glm::max(most, off);
    if (off.x + off.y > 1e-3f) ++moved;
  }
  // Without this a shake that did nothing at all would pass the limits below.
  EXPECT_GT(moved, 5);
  EXPECT_LE(most.x, strength.x + 1e-4f);
  EXPECT_LE(most.y, strength.y + 1e-4f);
  EXPECT_EQ(most.z, 0);  // no strength on z: that axis never moves
  ExpectVecNear(t->localScale(), Vec3(1));
}

TEST_F(TransformTweens, ShakeIsTheSameForTheSameSeed) {
  auto path = [this] {
    // The seed has to be set before the shake is made and stepped, so that both runs draw the same
    // random numbers.
    Random::InitState(42);
    t->SetLocalPosition(Vec3(0));
    std::vector<Vec3> out;
    Tween tw = TweenShakePosition(t, 0.5f, 3, 9, 65);
    while (tw.IsActive()) {
      rt.Step();
      out.push_back(t->localPosition());
    }
    return out;
  };
  std::vector<Vec3> a = path(), b = path();
  // The loop below indexes both paths by the length of the first, so a difference in length must
  // stop the test here.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) ExpectVecNear(a[i], b[i], 0);
}

// There is no target here, only a local variable behind the lambdas. Both tweens are stepped until
// they end, so neither can touch it after the test returns.
TEST_F(TransformTweens, GenericPunchAndShakeWorkThroughAGetterAndSetter) {
  Vec3 anchored(100, 50, 0);
  Tween punch = TweenPunch(
      nullptr, [&] { return anchored; }, [&](Vec3 v) { anchored = v; }, Vec3(20, 30, 5), 0.5f, 9,
      1);
  bool moved = false;
  while (punch.IsActive()) {
    rt.Step();
    moved = moved || glm::length(anchored - Vec3(100, 50, 0)) > 1;
  }
  EXPECT_TRUE(moved);
  ExpectVecNear(anchored, Vec3(100, 50, 0));
  Tween shake = TweenShake(
      nullptr, [&] { return anchored; }, [&](Vec3 v) { anchored = v; }, 0.5f, Vec3(3), 9, 65);
  while (shake.IsActive()) rt.Step();
  ExpectVecNear(anchored, Vec3(100, 50, 0));
}

// The tween must read the colour afresh on each step and replace only its alpha. If it wrote back
// the colour it started from, the green set to 0 halfway would return to 1.
TEST_F(TransformTweens, AlphaTweenKeepsTheOtherChannelsAsOthersSetThem) {
  Color c{1, 1, 1, 0};
  TweenAlpha(
      nullptr, [&] { return c; }, [&](Color v) { c = v; }, 1, 0.5f)
      .SetEase(Ease::Linear);
  Steps(1);
  EXPECT_EQ(c, (Color{1, 1, 1, 0.5f}));
  c.g = 0;  // tinted by someone else halfway through the fade
  Steps(1);
  EXPECT_EQ(c, (Color{1, 0, 1, 1}));
}

}  // namespace
