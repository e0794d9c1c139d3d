// The numbered steps of a frame, each held by a test that fails when its step
// moves. Probes hooked at the edges of every engine phase write the phase into
// a log next to the behaviours' own calls; the modules themselves (physics,
// navigation, tweens, prefs) are checked through what they did by the time
// each call looks.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_test_world.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/input.h"
#include "engine/platform/prefs.h"
#include "engine/platform/temp_dir.h"
#include "engine/tween/transform_tweens.h"

using namespace engine;

namespace {

std::vector<std::string>* g_log = nullptr;
void Note(const std::string& what) {
  if (g_log) g_log->push_back(what);
}

// Probes at both ends of each phase; they write only while a test records.
const bool kProbes = [] {
  const std::pair<FramePhase, const char*> phases[] = {
      {FramePhase::Input, "input"},         {FramePhase::Physics, "physics"},
      {FramePhase::Navigation, "nav"},      {FramePhase::Animation, "anim"},
      {FramePhase::Tweens, "tweens"},       {FramePhase::EndOfFrame, "end"},
      {FramePhase::Render, "render"},
  };
  for (auto [phase, name] : phases) {
    std::string n = name;
    RegisterFrameHook(phase, INT_MIN, [n](Runtime&) { Note(n + "<"); });
    RegisterFrameHook(phase, INT_MAX, [n](Runtime&) { Note(n + ">"); });
  }
  return true;
}();

struct Calls : Behaviour {
  std::string label = "b";
  std::function<void()> onUpdate, onLate, onAwake, onDestroy;

 protected:
  void Awake() override {
    Note(label + ".Awake");
    if (onAwake) onAwake();
  }
  void Start() override { Note(label + ".Start"); }
  void Update() override {
    Note(label + ".Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override {
    Note(label + ".LateUpdate");
    if (onLate) onLate();
  }
  void OnDestroy() override {
    Note(label + ".OnDestroy");
    if (onDestroy) onDestroy();
  }
  void OnTriggerEnter(Collider*) override { Note(label + ".enter"); }
};

Routine EveryFrame(std::function<void()> body) {
  for (;;) {
    co_await NextFrame{};
    body();
  }
}

class FrameOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kProbes);
    g_log = &log;
  }
  void TearDown() override { g_log = nullptr; }

  Calls* Make(const std::string& label) {
    auto* c = GameObject::Create(label)->AddComponent<Calls>();
    c->label = label;
    return c;
  }
  std::vector<std::string> Frame() {
    log.clear();
    rt.Step();
    return log;
  }
  // Index of `what` in `v`, or -1.
  static int At(const std::vector<std::string>& v, const std::string& what) {
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] == what) return static_cast<int>(i);
    return -1;
  }

  std::vector<std::string> log;
  Runtime rt;
};

}  // namespace

// Steps 1 to 11 as one sequence: any two steps swapped in the runtime breaks it.
TEST_F(FrameOrder, StepsRunInTheirNumberedOrder) {
  rt.SetBuildList({{"a", "a.json"}, {"b", "b.json"}});
  rt.SetSceneBuilder([](Scene&, const BuildEntry& e) {
    if (e.name == "b") GameObject::Create("fresh")->AddComponent<Calls>()->label = "fresh";
    return true;
  });
  Calls* b = Make("b");
  Calls* doomed = Make("doomed");
  b->StartCoroutine(EveryFrame([] { Note("routine"); }));
  rt.Step();  // Starts are behind us
  b->onUpdate = [&] {
    Destroy(doomed);
    SceneManager::LoadScene(1);
  };
  const std::vector<std::string> want = {
      "input<",   "input>",       "physics<",      "physics>", "b.Update",        "doomed.Update",
      "routine",  "nav<",         "nav>",          "anim<",    "anim>",           "tweens<",
      "tweens>",  "b.LateUpdate", "doomed.LateUpdate",          "doomed.OnDestroy", "b.OnDestroy",
      "fresh.Awake", "end<",      "end>",          "render<",  "render>"};
  EXPECT_EQ(Frame(), want);
}

// Step 1: what arrived before the frame is this frame's input when Update reads it.
TEST_F(FrameOrder, InputOfTheFrameIsReadyForUpdate) {
  Input::Reset();
  Calls* b = Make("b");
  int downSeen = 0;
  b->onUpdate = [&] { downSeen += Input::GetKeyDown(KeyCode::Space) ? 1 : 0; };
  rt.Step();
  Input::SetKey(KeyCode::Space, true);
  rt.Step();
  EXPECT_EQ(downSeen, 1);
  rt.Step();  // held, not down again
  EXPECT_EQ(downSeen, 1);
  Input::Reset();
}

// Step 2 and the shared-counter trap: physics, Update, routines and LateUpdate
// of one frame all read the same frame counter and step.
TEST_F(FrameOrder, EveryCallOfAFrameReadsOneCounterAndStep) {
  rt.NewScene("zones");
  GameObject* zone = GameObject::Create("zone");
  auto* box = zone->AddComponent<BoxCollider>();
  box->SetSize({2, 2, 2});
  box->SetIsTrigger(true);
  std::vector<std::pair<int, float>> seen;
  auto look = [&] { seen.emplace_back(Time::frameCount(), Time::deltaTime()); };
  struct Stay : Behaviour {
    std::function<void()> fn;
    void OnTriggerStay(Collider*) override { fn(); }
  };
  GameObject* walker = GameObject::Create("walker");
  walker->AddComponent<CapsuleCollider>();
  walker->AddComponent<Rigidbody>()->isKinematic = true;
  walker->AddComponent<Stay>()->fn = look;
  Calls* b = Make("b");
  rt.Step();
  rt.Step();
  b->onUpdate = look;
  b->onLate = look;
  b->StartCoroutine(EveryFrame(look));
  seen.clear();
  rt.Step(0.05f);
  ASSERT_EQ(seen.size(), 4u);  // stay, Update, routine, LateUpdate
  for (auto& [frame, dt] : seen) {
    EXPECT_EQ(frame, Time::frameCount());
    EXPECT_FLOAT_EQ(dt, 0.05f);
  }
}

// Step 3: a move made in Update is seen by the zones at the start of the next
// frame, before that frame's Update.
TEST_F(FrameOrder, TriggerCallsOfAMoveComeBeforeTheNextUpdate) {
  rt.NewScene("zones");
  GameObject* zone = GameObject::Create("zone");
  auto* box = zone->AddComponent<BoxCollider>();
  box->SetSize({2, 2, 2});
  box->SetIsTrigger(true);
  Calls* walker = Make("walker");
  walker->transform()->SetPosition({5, 0, 0});
  walker->gameObject()->AddComponent<CapsuleCollider>();
  walker->gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
  rt.Step();
  walker->onUpdate = [&] { walker->transform()->SetPosition({0, 0, 0}); };
  auto first = Frame();
  EXPECT_EQ(At(first, "walker.enter"), -1);
  walker->onUpdate = nullptr;
  auto second = Frame();
  ASSERT_NE(At(second, "walker.enter"), -1);
  EXPECT_LT(At(second, "walker.enter"), At(second, "walker.Update"));
  EXPECT_GT(At(second, "walker.enter"), At(second, "physics<"));
  EXPECT_LT(At(second, "walker.enter"), At(second, "physics>"));
}

// Steps 5 and 6 with the real crowd: Update and routines see where the agent
// stood before this frame's navigation step, LateUpdate where it stands after.
TEST_F(FrameOrder, RoutinesRunBeforeNavigationAndLateUpdateAfter) {
  Scene* scene = rt.NewScene("wall");
  ASSERT_EQ(scene->System<NavigationSystem>()
                .Load(turf_test::WallLevel(), turf_test::TestSettings(), "", "wall")
                .status,
            NavStatus::Ok);
  Calls* b = Make("soldier");
  b->transform()->SetPosition({-15, 0, 5});
  auto* agent = b->gameObject()->AddComponent<NavMeshAgent>();
  ASSERT_TRUE(agent->SetDestination({15, 0, 5}));
  rt.StepFrames(10);  // walking at speed
  Vec3 inUpdate, inRoutine, inLate;
  b->onUpdate = [&] { inUpdate = b->transform()->position(); };
  b->onLate = [&] { inLate = b->transform()->position(); };
  b->StartCoroutine(EveryFrame([&] { inRoutine = b->transform()->position(); }));
  rt.Step();
  EXPECT_EQ(inRoutine, inUpdate);
  EXPECT_GT(inLate.x, inRoutine.x + 0.01f);
}

// Step 8: this frame's tween step is in place for LateUpdate, not yet for routines.
TEST_F(FrameOrder, TweensStepAfterRoutinesAndBeforeLateUpdate) {
  Calls* b = Make("mover");
  TweenMoveX(b->transform(), 10.0f, 1.0f);
  rt.StepFrames(3);
  float inRoutine = 0, inLate = 0;
  b->onLate = [&] { inLate = b->transform()->position().x; };
  b->StartCoroutine(EveryFrame([&] { inRoutine = b->transform()->position().x; }));
  const float before = b->transform()->position().x;
  rt.Step();
  EXPECT_EQ(inRoutine, before);
  EXPECT_GT(inLate, before);
}

// Step 10: the frame's destroys run before a requested load tears the old
// scene down (so a destroyed object's calls come first and alone), the new
// scene is built before the prefs commit (so what its creation calls store is
// on disk at the end of that frame), and render sees neither the destroyed
// object nor the old scene.
TEST_F(FrameOrder, DestroysThenLoadThenPrefsCommitThenRender) {
  turf_test::TempDir dir("frame-order");
  PrefsOpenResult opened = PrefsStore::Open(dir.path());
  ASSERT_TRUE(opened.store);
  PrefsStore& store = *opened.store;
  Prefs::Use(&store);
  rt.SetBuildList({{"a", "a.json"}, {"b", "b.json"}});
  rt.SetSceneBuilder([](Scene&, const BuildEntry& e) {
    if (e.name == "b") {
      auto* c = GameObject::Create("fresh")->AddComponent<Calls>();
      c->label = "fresh";
      c->onAwake = [] { Prefs::SetInt("FrameOrderProbe", 1); };
    }
    return true;
  });
  Calls* keeper = Make("keeper");
  Calls* doomed = Make("doomed");
  Ref<GameObject> doomedRef(doomed->gameObject());
  bool renderSawDoomed = true;
  int renderSawIndex = -1;
  bool dirtyAtRender = true;
  rt.Step();
  keeper->onUpdate = [&] {
    Destroy(doomed);
    SceneManager::LoadScene(1);
  };
  static std::function<void()> s_atRender;
  static const bool kRenderProbe = RegisterFrameHook(FramePhase::Render, 0, [](Runtime&) {
    if (s_atRender) s_atRender();
  });
  ASSERT_TRUE(kRenderProbe);
  s_atRender = [&] {
    renderSawDoomed = static_cast<bool>(doomedRef);
    renderSawIndex = SceneManager::GetActiveScene()->buildIndex();
    dirtyAtRender = store.IsDirty();
  };
  auto calls = Frame();
  s_atRender = nullptr;
  Prefs::Use(nullptr);
  EXPECT_LT(At(calls, "doomed.OnDestroy"), At(calls, "keeper.OnDestroy"));
  EXPECT_LT(At(calls, "keeper.OnDestroy"), At(calls, "fresh.Awake"));
  EXPECT_FALSE(renderSawDoomed);
  EXPECT_EQ(renderSawIndex, 1);
  EXPECT_EQ(store.GetInt("FrameOrderProbe", 0), 1);
  EXPECT_FALSE(dirtyAtRender);
}
