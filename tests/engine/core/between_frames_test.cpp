#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/platform/log.h"

using namespace engine;

namespace {

struct Caller : Behaviour {
  std::function<void()> onUpdate;
  int updates = 0;

 protected:
  void Update() override {
    ++updates;
    if (onUpdate) onUpdate();
  }
};

struct Calls {
  const char* name;
  // True when the call did something: reported success or freed the victim.
  std::function<bool(Runtime&, const Ref<GameObject>& victim)> call;
};

class BetweenFrames : public ::testing::TestWithParam<Calls> {};

}  // namespace

// These calls used to free the scene that the frame was walking (the
// sanitizer build showed the use-after-free); inside a frame they now refuse
// with one line that names the deferred way, and change nothing.
TEST_P(BetweenFrames, CallInsideAFrameIsRefusedAndChangesNothing) {
  Runtime rt;
  rt.SetBuildList({{"only", "scenes/only.json"}});
  Scene* scene = rt.activeScene();
  GameObject* victim = GameObject::Create("victim");
  Ref<GameObject> victimRef(victim);
  auto* caller = GameObject::Create("caller")->AddComponent<Caller>();
  // A later behaviour in the same walk: it must still run on that frame.
  auto* after = GameObject::Create("after")->AddComponent<Caller>();
  bool reported = true;
  caller->onUpdate = [&] {
    Destroy(victim);  // queued for the end of the frame, not now
    reported = GetParam().call(rt, victimRef);
  };
  LogCapture log;
  rt.Step();
  EXPECT_FALSE(reported);
  EXPECT_EQ(rt.activeScene(), scene);
  EXPECT_EQ(after->updates, 1);
  auto errors = log.Lines(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(GetParam().name), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("SceneManager::LoadScene"), std::string::npos) << errors[0];
  // The queued destroy still happened, at the end of the frame.
  EXPECT_FALSE(victimRef);
  // Between frames the same calls work.
  caller->onUpdate = nullptr;
  EXPECT_NE(rt.NewScene("fresh"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, BetweenFrames,
    ::testing::Values(
        Calls{"LoadSceneNow", [](Runtime& rt, auto&) { return rt.LoadSceneNow(0); }},
        Calls{"NewScene", [](Runtime& rt, auto&) { return rt.NewScene() != nullptr; }},
        Calls{"FlushDestroys",
              [](Runtime& rt, const Ref<GameObject>& victim) {
                rt.FlushDestroys();
                return !victim;
              }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(BetweenFramesDeferred, SceneManagerLoadSceneFromUpdateLoadsAtTheEndOfTheFrame) {
  Runtime rt;
  rt.SetBuildList({{"a", "a.json"}, {"b", "b.json"}});
  auto* caller = GameObject::Create("caller")->AddComponent<Caller>();
  caller->onUpdate = [] { SceneManager::LoadScene(1); };
  Ref<Caller> old(caller);
  rt.Step();
  EXPECT_FALSE(old);
  EXPECT_EQ(rt.activeScene()->buildIndex(), 1);
  EXPECT_FALSE(rt.insideFrame());
}
