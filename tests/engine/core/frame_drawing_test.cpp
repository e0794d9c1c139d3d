// A runtime with drawing off skips only the render step: the game goes on
// frame for frame as it would with a window drawing every frame.
#include "engine/core/frame_drawing.h"

#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

using namespace engine;

namespace {

int g_drawn = 0;
const bool kDrawProbe = RegisterFrameHook(FramePhase::Render, 0, [](Runtime&) { ++g_drawn; });

class Counter : public Behaviour {
 public:
  int updates = 0, lateUpdates = 0;
  const char* TypeName() const override { return "FrameDrawingCounter"; }

 protected:
  void Update() override { ++updates; }
  void LateUpdate() override { ++lateUpdates; }
};

TEST(FrameDrawing, OffSkipsTheRenderStepAndNothingElse) {
  ASSERT_TRUE(kDrawProbe);
  Runtime rt;
  auto* c = GameObject::Create("Counter")->AddComponent<Counter>();
  g_drawn = 0;
  rt.StepFrames(3);
  EXPECT_EQ(g_drawn, 3);
  EXPECT_TRUE(FrameDrawing::enabled());
  FrameDrawing::SetEnabled(false);
  const int frame = Time::frameCount();
  const double time = Time::timeAsDouble();
  rt.StepFrames(10);
  EXPECT_EQ(g_drawn, 3);
  EXPECT_EQ(c->updates, 13);
  EXPECT_EQ(c->lateUpdates, 13);
  EXPECT_EQ(Time::frameCount(), frame + 10);
  EXPECT_NEAR(Time::timeAsDouble() - time, 10.0 / 60.0, 1e-6);
  FrameDrawing::SetEnabled(true);
  rt.Step();
  EXPECT_EQ(g_drawn, 4);
}

}  // namespace
