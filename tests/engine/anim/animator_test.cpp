/*
 * Checks the animator as a component on a game object, driven by the runtime's frame loop instead
 * of by direct updates. A frame runs the behaviours' Update first and the animator system after
 * it, so a trigger set in Update is used in the same frame. The other tests cover what reaches the
 * stepping: time scale, enabling, switching the object on and off, waking and destruction. The
 * last one builds a scene from data and checks how a controller that fails to load is reported.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace {

using engine::Animator;
using engine::GameObject;

const std::string kPeople = std::string(TURF_SOURCE_DIR) + "/assets/anim/people.json";
const int kIsDead = Animator::StringToHash("IsDead");
const int kIsRunning = Animator::StringToHash("IsRunning");

// Sets the death trigger from its Update, as the health behaviours do.
class Killer : public engine::Behaviour {
 public:
  engine::Ref<Animator> target;
  bool armed = false;

 protected:
  void Update() override {
    if (armed && target) target->SetTrigger(kIsDead);
    // Disarming makes it a single shot; otherwise the trigger would be set again in each later
    // frame and the check that it was used up would fail.
    armed = false;
  }
};

class AnimatorComponent : public testing::Test {
 protected:
  AnimatorComponent() {
    object = GameObject::Create("soldier");
    animator = object->AddComponent<Animator>();
    EXPECT_TRUE(animator->LoadController(kPeople));
  }

  // Members are built before the constructor's body runs, so the runtime already exists when the
  // object is created there.
  engine::Runtime rt;
  GameObject* object = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorComponent, FrameLoopStepsItAfterUpdateInTheSameFrame) {
  auto* killer = object->AddComponent<Killer>();
  killer->target = animator;
  rt.Step();
  killer->armed = true;
  rt.Step();
  // The trigger set in this frame's Update was taken by this frame's animator step.
  EXPECT_FALSE(animator->GetTrigger(kIsDead));
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_EQ(animator->NextStateName(0), "Death");

  // The trigger's own frame was the Step above, so it is not counted here. Death plays during its
  // fade, so what remains is 1.2 s, or 72 frames, and not 78.
  int frames = rt.StepUntil(
      [&] { return animator->IsInState(0, "Death") && animator->CurrentNormalizedTime(0) >= 1.0; },
      600);
  EXPECT_NEAR(frames, 72, 2);  // the rest of a 0.1 s fade and a 1.2 s death at 60 frames a second
}

TEST_F(AnimatorComponent, StandsStillAtTimeScaleZero) {
  rt.StepFrames(10);
  const double before = animator->CurrentNormalizedTime(0);
  EXPECT_GT(before, 0.0);
  engine::Time::SetTimeScale(0.0f);
  rt.StepFrames(10);
  EXPECT_DOUBLE_EQ(animator->CurrentNormalizedTime(0), before);
  // The scale is set through a static call and not on the runtime, so the test puts it back
  // itself.
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(AnimatorComponent, SwitchingTheObjectOffStartsItOverButKeepsSpeed) {
  animator->SetSpeed(1.1f);
  animator->SetBool(kIsRunning, true);
  animator->SetTrigger(kIsDead);
  // 120 frames are 2 s, well past the fade and the 1.2 s death.
  rt.StepFrames(120);
  ASSERT_EQ(animator->CurrentStateName(0), "Death");

  // The start-over happens inside SetActive: the state and the bool are checked before another
  // frame runs.
  object->SetActive(false);
  EXPECT_EQ(animator->CurrentStateName(0), "Idle");
  EXPECT_FALSE(animator->GetBool(kIsRunning));
  rt.StepFrames(5);
  EXPECT_DOUBLE_EQ(animator->CurrentNormalizedTime(0), 0.0);  // an inactive object is not stepped

  object->SetActive(true);
  rt.Step();
  EXPECT_EQ(animator->CurrentStateName(0), "Idle");
  EXPECT_GT(animator->CurrentNormalizedTime(0), 0.0);
  EXPECT_FLOAT_EQ(animator->Speed(), 1.1f);
}

TEST_F(AnimatorComponent, DisabledAnimatorIsNotStepped) {
  animator->SetEnabled(false);
  rt.StepFrames(10);
  EXPECT_DOUBLE_EQ(animator->CurrentNormalizedTime(0), 0.0);
  animator->SetEnabled(true);
  rt.Step();
  EXPECT_GT(animator->CurrentNormalizedTime(0), 0.0);
}

TEST_F(AnimatorComponent, AnimatorsJoinWhenTheyWakeAndLeaveWhenDestroyed) {
  auto& system = rt.activeScene()->System<engine::AnimatorSystem>();
  GameObject* sleeper = GameObject::Create("sleeper");
  sleeper->SetActive(false);
  Animator* late = sleeper->AddComponent<Animator>();
  late->LoadController(kPeople);
  // The one counted is the fixture's. Loading a controller does not register an animator; waking
  // does, and the count rises as soon as the object is switched on.
  EXPECT_EQ(system.Count(), 1u);  // not awake yet

  sleeper->SetActive(true);
  EXPECT_EQ(system.Count(), 2u);
  rt.Step();
  EXPECT_GT(late->CurrentNormalizedTime(0), 0.0);

  engine::Destroy(object);
  rt.Step();  // takes effect at the end of the frame
  EXPECT_EQ(system.Count(), 1u);
  rt.StepFrames(3);  // the survivor keeps being stepped
  // The late animator has had five frames: one after waking, the one that ended with the
  // destruction, and three more. With Idle lasting 2 s that is 5/60/2, about 0.042.
  EXPECT_NEAR(late->CurrentNormalizedTime(0), 5.0 / 60 / 2.0, 1e-4);
}

TEST_F(AnimatorComponent, BadControllerLeavesAHarmlessAnimator) {
  GameObject* g = GameObject::Create("broken");
  Animator* broken = g->AddComponent<Animator>();
  EXPECT_FALSE(
      broken->LoadController(std::string(TURF_FIXTURES_DIR) + "/anim/broken_state_length.json"));
  broken->SetTrigger(kIsDead);
  rt.StepFrames(3);
  EXPECT_EQ(broken->CurrentStateName(0), "");
  EXPECT_FALSE(broken->HasController());
}

}  // namespace

namespace {

TEST(AnimatorFromScene, ControllerFieldLoadsByPathAndABadOneNamesSceneObjectAndField) {
  engine::Runtime rt;
  engine::AssetDatabase db(TURF_FIXTURES_DIR);
  engine::LoadContext ctx("anim/animator_scene.json", &db);
  engine::Scene* scene = rt.NewScene("animated");
  scene->BeginBuild();
  db.BuildScene(*scene, "anim/animator_scene.json", ctx);
  scene->EndBuild();

  const std::string broken =
      (std::filesystem::path(TURF_FIXTURES_DIR) / "anim/broken_state_length.json").string();
  // Comparing the whole list proves that the bad controller gives exactly one error, and that the
  // scene, object, field and inner cause are all in it.
  EXPECT_EQ(
      ctx.errors(),
      std::vector<std::string>{
          "anim/animator_scene.json: object \"ghost\": component Animator: field \"controller\": "
          "cannot "
          "load \"anim/broken_state_length.json\": " +
          broken +
          ": layers[0] \"Base\" states[1] \"Run\": field \"length\": must be above 0, got 0"});

  auto animators = scene->FindObjectsOfType<Animator>();
  // The object with the bad controller keeps its Animator, so two are found. The next line picks
  // by name and does not rely on their order.
  ASSERT_EQ(animators.size(), 2u);
  Animator* soldier = animators[0]->gameObject()->name() == "soldier" ? animators[0] : animators[1];
  ASSERT_TRUE(soldier->HasController());
  EXPECT_EQ(soldier->CurrentStateName(0), "Idle");
  soldier->SetTrigger(kIsDead);
  rt.Step();
  // One step is enough here because this controller enters Death without a fade, unlike the people
  // one.
  EXPECT_EQ(soldier->CurrentStateName(0), "Death");
}

}  // namespace
