/*
 * Pins down when the engine makes each lifecycle call and in what order across objects, parents,
 * scenes and frames. Probe writes every call it gets into the shared g_calls and then runs an
 * optional hook, so a test can act from inside that call. The fixture builds a Runtime and empties
 * the log for each test. A test then creates or switches objects, steps frames and compares the
 * log, often clearing it midway to part creation calls from frame calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/runtime.h"
#include "tests/allocation_count.h"

using namespace engine;

namespace {

// One log for all probes, so it shows order across objects. It outlives a single test, which is
// why SetUp has to clear it.
std::vector<std::string> g_calls;

// Each override logs before it runs its hook, so whatever the hook causes appears after the call
// that caused it.
class Probe : public Behaviour {
 public:
  // Read at the moment of each call, so a label set later changes only later entries.
  std::string label = "p";
  // An empty hook is skipped. On an active object Awake and OnEnable run inside AddComponent, so
  // their hooks must be set while the object is still inactive.
  std::function<void(Probe*)> onAwake, onStart, onUpdate, onEnable;

 protected:
  void Awake() override {
    g_calls.push_back(label + ".Awake");
    if (onAwake) onAwake(this);
  }
  void OnEnable() override {
    g_calls.push_back(label + ".OnEnable");
    if (onEnable) onEnable(this);
  }
  void Start() override {
    g_calls.push_back(label + ".Start");
    if (onStart) onStart(this);
  }
  void Update() override {
    g_calls.push_back(label + ".Update");
    if (onUpdate) onUpdate(this);
  }
  void LateUpdate() override { g_calls.push_back(label + ".LateUpdate"); }
  void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
};

// Tests that compare labelled Awake or OnEnable entries deactivate the object first; otherwise
// those two are logged as "p.Awake" and "p.OnEnable" whatever label is passed.
Probe* AddProbe(GameObject* g, const std::string& label) {
  auto* p = g->AddComponent<Probe>();
  // AddComponent on an active object has already run Awake with the default label.
  p->label = label;
  return p;
}

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  Runtime rt;
};

}  // namespace

TEST_F(Lifecycle, CreationCallsRunInsideAddComponentAndStartBeforeFirstUpdate) {
  auto* g = GameObject::Create("a");
  g->AddComponent<Probe>();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  g_calls.clear();
  rt.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectWakesWhenActivated) {
  auto* g = GameObject::Create("a");
  g->SetActive(false);
  AddProbe(g, "x");
  EXPECT_TRUE(g_calls.empty());
  // A whole frame passes to show that the wake-up is not merely late: an inactive object gets no
  // calls at all.
  rt.Step();
  EXPECT_TRUE(g_calls.empty());
  g->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"x.Awake", "x.OnEnable"}));
  g_calls.clear();
  rt.Step();
  EXPECT_EQ(g_calls.front(), "x.Start");
}

TEST_F(Lifecycle, ChildOfInactiveParentWakesWithParent) {
  auto* parent = GameObject::Create("parent");
  parent->SetActive(false);
  // The child's own flag stays on, but the inactive parent makes it inactive in the hierarchy, and
  // that is what holds back Awake.
  auto* child = GameObject::Create("child", parent->transform());
  AddProbe(child, "c");
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  parent->SetActive(true);
  EXPECT_TRUE(child->activeInHierarchy());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

TEST_F(Lifecycle, DisabledBehaviourAwakesButGetsNoEnableOrStart) {
  auto* g = GameObject::Create("a");
  g->SetActive(false);
  auto* p = AddProbe(g, "d");
  // Awake depends only on the object being active, while OnEnable and Start also need the
  // behaviour enabled.
  p->SetEnabled(false);
  g->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"d.Awake"}));
  rt.Step();
  EXPECT_EQ(g_calls.size(), 1u);
  // Enabling brings OnEnable, and Start follows in the next frame. Awake is not repeated.
  p->SetEnabled(true);
  rt.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"d.Awake", "d.OnEnable", "d.Start", "d.Update",
                                               "d.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectCreatedInUpdateStartsNextFrame) {
  auto* g = GameObject::Create("spawner");
  auto* p = AddProbe(g, "s");
  bool spawned = false;
  // The flag limits this to one spawn; without it each later frame would add another probe and
  // change the log.
  p->onUpdate = [&](Probe*) {
    if (spawned) return;
    spawned = true;
    AddProbe(GameObject::Create("late"), "n");
  };
  rt.Step();
  g_calls.clear();
  rt.Step();
  // The new one woke during frame 1 and waited; frame 2 starts it before its Update.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"n.Start", "s.Update", "n.Update", "s.LateUpdate",
                                               "n.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtEndOfFrameAndRefGoesNull) {
  auto* g = GameObject::Create("a");
  auto* child = GameObject::Create("child", g->transform());
  auto* p = AddProbe(g, "a");
  Ref<GameObject> ref(g);
  Ref<Probe> pref(p);
  Ref<GameObject> childRef(child);
  // These checks run inside Step, right after Destroy, while the object is only marked for
  // destruction.
  p->onUpdate = [&](Probe*) {
    Destroy(g);
    // Still alive, and still a child-bearing parent, until the end of the frame.
    EXPECT_TRUE(ref);
    EXPECT_EQ(g->transform()->childCount(), 1);
  };
  rt.Step();
  // The component and the child go together with the object, so all three references test false
  // and the scene is left empty.
  EXPECT_FALSE(ref);
  EXPECT_FALSE(pref);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(g_calls.back(), "a.OnDestroy");
  EXPECT_EQ(rt.activeScene()->objectCount(), 0u);
}

TEST_F(Lifecycle, DelayedDestroyWaitsGameTime) {
  auto* g = GameObject::Create("a");
  Ref<GameObject> ref(g);
  Destroy(g, 0.5f);
  rt.StepFrames(20);  // 1/3 s
  EXPECT_TRUE(ref);
  // 20 + 15 = 35 frames at 1/60 s is about 0.58 s, past the 0.5 s delay.
  rt.StepFrames(15);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyComponentKeepsObject) {
  auto* g = GameObject::Create("a");
  auto* p = AddProbe(g, "p");
  Ref<Probe> pref(p);
  // Given a component, Destroy removes just that component; the object is still used after the
  // step.
  Destroy(p);
  rt.Step();
  EXPECT_FALSE(pref);
  EXPECT_EQ(g->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(g_calls.back(), "p.OnDestroy");
}

namespace {
// Sorts ahead of a plain Probe, which keeps the order it inherits.
struct EarlyProbe : Probe {
  int ExecutionOrder() const override { return -100; }
};
}  // namespace

TEST_F(Lifecycle, ExecutionOrderRunsLowerFirst) {
  AddProbe(GameObject::Create("a"), "late");
  auto* e = GameObject::Create("b")->AddComponent<EarlyProbe>();
  e->label = "early";
  AddProbe(GameObject::Create("c"), "later");
  g_calls.clear();
  // Created as late, early, later. The order of -100 brings early to the front, and the two equal
  // ones keep their creation order. The first three entries are all starts because every waiting
  // Start runs before the first Update.
  rt.Step();
  // Starts too: a reset on the first frame goes before the lists' extenders.
  EXPECT_EQ(std::vector<std::string>(g_calls.begin(), g_calls.begin() + 3),
            (std::vector<std::string>{"early.Start", "late.Start", "later.Start"}));
  auto firstUpdate = std::find(g_calls.begin(), g_calls.end(), "early.Update");
  auto secondUpdate = std::find(g_calls.begin(), g_calls.end(), "late.Update");
  EXPECT_LT(firstUpdate, secondUpdate);
}

// An object made by a start (a template placed on the first frame) whose
// behaviour runs early starts before the later behaviours still waiting.
TEST_F(Lifecycle, EarlyBehaviourCreatedByAStartStartsBeforeTheRestOfThePass) {
  auto* maker = AddProbe(GameObject::Create("a"), "maker");
  maker->onStart = [](Probe*) {
    GameObject::Create("made")->AddComponent<EarlyProbe>()->label = "made";
  };
  AddProbe(GameObject::Create("b"), "waiting");
  g_calls.clear();
  rt.Step();
  std::vector<std::string> starts;
  // The new probe's Awake and OnEnable land between the starts, under the default label, so only
  // Start entries are kept.
  for (auto& c : g_calls)
    if (c.ends_with(".Start")) starts.push_back(c);
  EXPECT_EQ(starts, (std::vector<std::string>{"maker.Start", "made.Start", "waiting.Start"}));
}

TEST_F(Lifecycle, SceneLoadTearsDownOldThenBuildsAllBeforeCreationCalls) {
  rt.SetBuildList({{"one", "one.json"}, {"two", "two.json"}});
  std::vector<std::string> seenAtAwake;
  // While the builder runs, AddComponent does not wake the probe, so the label and hook set after
  // it still apply to Awake. On an active object outside a load they would come too late.
  rt.SetSceneBuilder([&](Scene& scene, const BuildEntry& e) {
    for (int i = 0; i < 3; ++i) {
      auto* g = GameObject::CreateIn(&scene, e.name + std::to_string(i));
      auto* p = g->AddComponent<Probe>();
      p->label = e.name + std::to_string(i);
      p->onAwake = [&](Probe*) {
        // Every object of the scene exists by the time the first wakes.
        seenAtAwake.push_back(std::to_string(SceneManager::GetActiveScene()->objectCount()));
      };
    }
    return true;
  });
  ASSERT_TRUE(rt.LoadSceneNow(0));
  EXPECT_EQ(seenAtAwake, (std::vector<std::string>{"3", "3", "3"}));
  // Each object logs Awake and then OnEnable, so entries 0 and 2 are the Awakes of the first two
  // objects.
  EXPECT_EQ(g_calls[0], "one0.Awake");
  EXPECT_EQ(g_calls[2], "one1.Awake");
  g_calls.clear();
  SceneManager::LoadScene("two");
  EXPECT_EQ(rt.activeScene()->name(), "one");  // applied at the end of the frame
  rt.Step();
  EXPECT_EQ(rt.activeScene()->name(), "two");
  EXPECT_EQ(rt.activeScene()->buildIndex(), 1);
  // Takes the OnDestroy entry of the last object built in the old scene. Both searches are checked
  // against end() before the comparison, since a missing Awake would otherwise count as later and
  // pass.
  auto disable = std::find(g_calls.begin(), g_calls.end(), "one2.OnDestroy");
  auto awake = std::find(g_calls.begin(), g_calls.end(), "two0.Awake");
  ASSERT_NE(disable, g_calls.end());
  ASSERT_NE(awake, g_calls.end());
  EXPECT_LT(disable, awake);
}

TEST_F(Lifecycle, DeactivateInsideAwakeStopsFurtherCreationCalls) {
  auto* g = GameObject::Create("a");
  g->SetActive(false);
  auto* first = AddProbe(g, "first");
  AddProbe(g, "second");
  // Switches the object off in the middle of its own activation, so first gets no OnEnable and
  // second not even Awake.
  first->onAwake = [](Probe* self) { self->gameObject()->SetActive(false); };
  g->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first.Awake"}));
  // Activation picks up where it stopped. Awake runs once per behaviour, so the hook does not fire
  // again and switch the object off a second time.
  g->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first.Awake", "first.OnEnable", "second.Awake",
                                               "second.OnEnable"}));
}

TEST_F(Lifecycle, ApplicationPauseReachesActiveBehaviours) {
  struct Pausable : Behaviour {
    std::vector<bool> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p); }
  };
  auto* a = GameObject::Create("a")->AddComponent<Pausable>();
  auto* hidden = GameObject::Create("b");
  auto* b = hidden->AddComponent<Pausable>();
  // Its Awake has already run, so this shows that the pause call depends on being active now, not
  // on having been woken.
  hidden->SetActive(false);
  rt.SetApplicationPaused(true);
  rt.SetApplicationPaused(false);
  EXPECT_EQ(a->seen, (std::vector<bool>{true, false}));
  EXPECT_TRUE(b->seen.empty());
}

TEST_F(Lifecycle, ObjectCreatedInsideAnotherAwakeWakesInsideThatCall) {
  auto* g = GameObject::Create("outer");
  g->SetActive(false);
  auto* outer = AddProbe(g, "outer");
  outer->onAwake = [](Probe*) {
    auto* inner = GameObject::Create("inner")->AddComponent<Probe>();
    // Logged once AddComponent has returned, so its place after "p.OnEnable" proves that both
    // inner calls ran inside it. The outer OnEnable waits until the outer Awake is done.
    g_calls.push_back("created " + inner->label);
  };
  g->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"outer.Awake", "p.Awake", "p.OnEnable", "created p",
                                               "outer.OnEnable"}));
}

TEST(EventTest, ResetExtendInvokeInOrder) {
  engine::Event<int> e;
  std::vector<int> seen;
  e += [&](int v) { seen.push_back(v); };
  e += [&](int v) { seen.push_back(v * 10); };
  // Handlers run in the order they were added: 2 gives 2 and then 20. After Reset, Invoke(3)
  // reaches none, so the size stays 2.
  e.Invoke(2);
  EXPECT_EQ(seen, (std::vector<int>{2, 20}));
  e.Reset();
  e.Invoke(3);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(Lifecycle, ActivatedParentSeesItsActiveChildrenInAwake) {
  auto* parent = GameObject::Create("parent");
  parent->SetActive(false);
  auto* child = GameObject::Create("child", parent->transform());
  AddProbe(child, "c");
  auto* p = AddProbe(parent, "p");
  size_t seen = 0;
  p->onAwake = [&](Probe* self) {
    seen = self->gameObject()->GetComponentsInChildren<Probe>().size();
  };
  parent->SetActive(true);
  // The parent's probe plus the child's. This lookup skips inactive objects, so the child must
  // already count as active before the parent's Awake, though its own Awake comes later.
  EXPECT_EQ(seen, 2u);
  // Parent first, then the child, each with Awake then OnEnable.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
}

// Broke: every switch of an object with children built a fresh list of the
// subtree's changes (an offer shown again allocated on a steady frame).
TEST_F(Lifecycle, SwitchingASubtreeAgainAllocatesNothingAndNestedSwitchesHold) {
  if (!TURF_COUNT_ALLOCATIONS) GTEST_SKIP() << "the sanitizer's allocator is not counted";
  auto* root = GameObject::Create("root");
  auto* other = GameObject::Create("other");
  for (int i = 0; i < 6; ++i) GameObject::Create("child" + std::to_string(i), root->transform());
  for (int i = 0; i < 6; ++i) GameObject::Create("o" + std::to_string(i), other->transform());
  // A behaviour below the root that switches another subtree from its enable call.
  struct Switcher : Behaviour {
    GameObject* other = nullptr;
    // The first call comes from inside AddComponent, before other is assigned, so the null check
    // is needed. Afterwards each enable flips the other subtree, nesting one switch inside
    // another.
    void OnEnable() override {
      if (other) other->SetActive(!other->activeSelf());
    }
  };
  GameObject::Create("switcher", root->transform())->AddComponent<Switcher>()->other = other;
  // Lets reused storage reach its full size before counting. Two rounds are needed because each
  // flips other once: one switches it off, the next on.
  for (int warm = 0; warm < 2; ++warm) {
    root->SetActive(false);
    root->SetActive(true);
  }
  long counted = 0;
  {
    turf_test::AllocationCount count;
    for (int i = 0; i < 10; ++i) {
      root->SetActive(false);
      root->SetActive(true);
    }
    // Copied out before the counter's scope ends, so the checks below fall outside the counted
    // span.
    counted = count.value();
  }
  EXPECT_EQ(counted, 0);
  // The last of the six children must be active again, and other's children must agree with
  // other's own flag whichever way it was left.
  EXPECT_TRUE(root->transform()->GetChild(5)->gameObject()->activeInHierarchy());
  EXPECT_EQ(other->transform()->GetChild(0)->gameObject()->activeInHierarchy(),
            other->activeSelf());
}
