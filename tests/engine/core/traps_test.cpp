// The traps the engine guards the game against (the others live beside the
// rules they belong to; docs/engine.md lists them all).
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/runtime.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"

using namespace engine;

namespace {

Event<> g_onSignal;
TURF_STATIC_RESET({ g_onSignal.Reset(); });

struct Listener : Behaviour {
  int heard = 0;
};

struct StepWatch : Behaviour {
  std::function<void()> onUpdate;

 protected:
  void Update() override {
    if (onUpdate) onUpdate();
  }
};

}  // namespace

// A static callback holds a Ref: once its scene is gone the handler finds
// nothing instead of a freed object, and the statics reset empties the list.
TEST(Traps, StaticCallbackWithARefOutlivesItsSceneSafely) {
  Runtime rt;
  rt.SetBuildList({{"a", "a.json"}, {"b", "b.json"}});
  ASSERT_TRUE(rt.LoadSceneNow(0));
  Ref<Listener> listener(GameObject::Create("listener")->AddComponent<Listener>());
  int reachedDead = 0;
  g_onSignal.Reset();
  g_onSignal += [listener, &reachedDead] {
    if (Listener* l = listener.get())
      ++l->heard;
    else
      ++reachedDead;
  };
  g_onSignal.Invoke();
  EXPECT_EQ(listener->heard, 1);
  ASSERT_TRUE(rt.LoadSceneNow(1));
  EXPECT_FALSE(listener);
  g_onSignal.Invoke();
  EXPECT_EQ(reachedDead, 1);
  ResetAllStatics();
  EXPECT_TRUE(g_onSignal.Empty());
}

// A frame at time scale 0 still counts (routines waiting a frame go on) but
// has a step of 0: every behaviour sees 0, and nothing that divides by the
// step is called from the engine's own steps (the zones stand still).
TEST(Traps, ZeroStepFrameCountsButHasNoStep) {
  Runtime rt;
  auto* w = GameObject::Create("w")->AddComponent<StepWatch>();
  float seenStep = -1;
  float seenUnscaled = -1;
  w->onUpdate = [&] {
    seenStep = Time::deltaTime();
    seenUnscaled = Time::unscaledDeltaTime();
  };
  rt.Step();
  const int frame = Time::frameCount();
  Time::SetTimeScale(0);
  rt.Step();
  Time::SetTimeScale(1);
  EXPECT_EQ(Time::frameCount(), frame + 1);
  EXPECT_EQ(seenStep, 0.0f);
  EXPECT_GT(seenUnscaled, 0.0f);
}
