// The component container: the injection list, the tag rules, the wiring
// order and the unsubscribing on destroy.
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/log.h"
#include "framework/di/init_system.h"
#include "framework/di/injected_mono.h"
#include "framework/di/injection_table_builder.h"
#include "framework/di/interface_ref.h"
#include "framework/di/mono_di.h"
#include "framework/signal/signal_bus.h"

using namespace Template::Scripts::DI;
using engine::GameObject;
using engine::Ref;
using Template::Scripts::Signal::SignalBus;

namespace {

// [SECTION] fixture types
struct Ping {
  // Consumer::OnPing keeps this number, so the destroy test can fire Ping{4} and find {4} in the
  // survivor; Recorder, Parent and Child ignore it.
  int value = 0;
};

// Stands apart from the Behaviour hierarchy, so a component has to be matched by what it
// implements. The two implementers answer 7 and 9, which lets a test tell them apart by score.
class IScore {
 public:
  virtual ~IScore() = default;
  virtual int Score() const = 0;
};

// Sits between Service and Behaviour so that Consumer::base can ask for it: an injection that
// accepted derived classes would put the Service there.
class ServiceBase : public engine::Behaviour {};
class Service : public ServiceBase, public IScore {
 public:
  int Score() const override { return 7; }
};
class OtherService : public engine::Behaviour, public IScore {
 public:
  int Score() const override { return 9; }
};
// No test places one under the system object, so an In field of this type finds no match and shows
// what becomes of a preset value.
class Unoffered : public engine::Behaviour {};
class Marker : public engine::Behaviour {};

// Gathers the matching cases of In in one class: two fields of one type, an interface, a base
// class, the bus and a type without a match. Tests that just need a subscriber use it too, because
// its table also subscribes OnPing.
class Consumer : public InjectedMono {
  TURF_INJECTABLE(Consumer, InjectedMono);
  Ref<Service> first, second;
  InterfaceRef<IScore> score;
  Ref<ServiceBase> base;
  Ref<SignalBus> bus;
  Ref<Unoffered> keep;
  // Keeps the values in order of arrival, so a test sees both how often the handler ran and with
  // what.
  std::vector<int> pings;
  void OnPing(Ping p) { pings.push_back(p.value); }
};
// The entries for base and keep are there although nothing will match them: the injection has to
// try them for the test to show that a miss leaves a field alone.
TURF_INJECTION_TABLE(Consumer) {
  t.In("first", &Consumer::first)
      .In("second", &Consumer::second)
      .InInterface("score", &Consumer::score)
      .In("base", &Consumer::base)
      .In("bus", &Consumer::bus)
      .In("keep", &Consumer::keep)
      .Sub("OnPing", &Consumer::OnPing);
}

// Records its wiring steps; what it does in them is planned by object name.
class Recorder : public InjectedMono {
  TURF_INJECTABLE(Recorder, InjectedMono);
  // Static so that all Recorders write one sequence and the order between objects can be compared.
  // It outlives a test, so SetUp empties it.
  static inline std::vector<std::string> events;
  static inline std::map<std::string, std::vector<std::string>>
      spawns;                                              // name -> created in OnSyncStart
  static inline std::map<std::string, std::string> offIn;  // name -> hook that deactivates
  static inline std::string throwIn;                       // name whose OnSyncStart throws

  Ref<SignalBus> bus;
  int pings = 0;
  void OnPing(Ping) { ++pings; }

  // The order of the steps matters to the tests. The event is recorded before the throw, so a
  // failing start still shows up, and the throw comes before the loop, so a throwing object
  // creates none of its planned objects.
  void OnSyncStart() override {
    const std::string me = gameObject()->name();
    events.push_back(me + ":start");
    if (me == throwIn) throw std::runtime_error("broken start");
    // Adds new Recorders while the container is still busy wiring this one, which is the situation
    // the queue tests need. Indexing the map gives an empty list for a name without a plan, so
    // such an object creates nothing.
    for (const std::string& n : spawns[me]) GameObject::Create(n)->AddComponent<Recorder>();
    if (offIn[me] == "start") gameObject()->SetActive(false);
  }
  void OnSyncAfterStart() override {
    const std::string me = gameObject()->name();
    events.push_back(me + ":after");
    if (offIn[me] == "after") gameObject()->SetActive(false);
  }
  // A plain function and not a coroutine: the event is recorded at the call itself, and the base
  // class's routine is returned for the engine to run, so its one-frame wait stays in effect.
  engine::Routine OnSyncLastCallRoutine() override {
    events.push_back(gameObject()->name() + ":last");
    return InjectedMono::OnSyncLastCallRoutine();
  }
};
TURF_INJECTION_TABLE(Recorder) { t.In("bus", &Recorder::bus).Sub("OnPing", &Recorder::OnPing); }

// Pairs a single field with a vector for each kind of lookup, because the two follow different
// rules: a single GetChild accepts an inactive descendant, while the vector leaves it out.
class Lookups : public InjectedMono {
  TURF_INJECTABLE(Lookups, InjectedMono);
  Ref<Marker> get, getChild, find;
  std::vector<Ref<Marker>> gets, getChildren, finds;
};
TURF_INJECTION_TABLE(Lookups) {
  t.Get("get", &Lookups::get)
      .Get("gets", &Lookups::gets)
      .GetChild("getChild", &Lookups::getChild)
      .GetChild("getChildren", &Lookups::getChildren)
      .Find("find", &Lookups::find)
      .Find("finds", &Lookups::finds);
}

// Runs the same three lookups into std::list, a field type they refuse with a log line instead of
// filling it.
class ListHolder : public InjectedMono {
  TURF_INJECTABLE(ListHolder, InjectedMono);
  std::list<Ref<Marker>> viaGet, viaGetChild, viaFind;
};
TURF_INJECTION_TABLE(ListHolder) {
  t.Get("viaGet", &ListHolder::viaGet)
      .GetChild("viaGetChild", &ListHolder::viaGetChild)
      .Find("viaFind", &ListHolder::viaFind);
}

// Found through its SingleMono base, so it is offered from anywhere in the scene and needs no
// place under the system object.
class Radio : public SingleMono {};
// Overrides no hook, so besides asking for a single it shows the default last-call routine at
// work.
class Listener : public InjectedMono {
  TURF_INJECTABLE(Listener, InjectedMono);
  Ref<Radio> radio;
};
TURF_INJECTION_TABLE(Listener) { t.In("radio", &Listener::radio); }

class Initialised : public engine::Behaviour, public IInitSystem {
 public:
  static inline std::vector<std::string> calls;
  // Stays true once any OnInit call has met the bus, so a false at the end speaks for all calls.
  static inline bool sawBus = false;
  void OnInit() override {
    calls.push_back(gameObject()->name());
    // Reads the list from inside OnInit, where the bus is expected to be missing still. Instance()
    // is dereferenced without a check, so the container has to be findable by the time OnInit
    // runs.
    for (auto& r : MonoDI::Instance()->InjectionList())
      if (dynamic_cast<SignalBus*>(r.get())) sawBus = true;
  }
};

// A base with a public and a private handler, and a field; a subclass adds its own.
class Parent : public InjectedMono {
  TURF_INJECTABLE(Parent, InjectedMono);
  Ref<SignalBus> parentBus;
  // Written by the handlers of Parent and Child alike, so one vector shows which of them ran and
  // in what order.
  std::vector<std::string> heard;
  void OnPublic(Ping) { heard.push_back("public"); }

 private:
  // A Parent hears this one, but a Child does not, although it inherits the method: SubPrivate in
  // the table below keeps it to the class itself.
  void OnPrivate(Ping) { heard.push_back("private"); }
};
// Naming &Parent::OnPrivate needs access to a private member, so this body has to count as a
// member or friend of Parent; the macro in the class and this one provide that together.
TURF_INJECTION_TABLE(Parent) {
  t.In("parentBus", &Parent::parentBus)
      .Sub("OnPublic", &Parent::OnPublic)
      .SubPrivate("OnPrivate", &Parent::OnPrivate);
}
class Child : public Parent {
  // The second argument is the direct base, Parent here and not InjectedMono. Child's own table
  // lists just what it adds, and parentBus and OnPublic are still expected to arrive.
  TURF_INJECTABLE(Child, Parent);
  Ref<Service> childService;
  void OnOwn(Ping) { heard.push_back("own"); }
};
TURF_INJECTION_TABLE(Child) {
  t.In("childService", &Child::childService).Sub("OnOwn", &Child::OnOwn);
}

// A static field, and lookups by interface.
class Statics : public InjectedMono {
  TURF_INJECTABLE(Statics, InjectedMono);
  // Outlives the container whose bus it refers to, so the test using it resets it before and
  // after.
  static inline Ref<SignalBus> sharedBus;
  InterfaceRef<IScore> ownScore;
  std::vector<InterfaceRef<IScore>> allScores;
};
TURF_INJECTION_TABLE(Statics) {
  // &Statics::sharedBus is an ordinary pointer and not a pointer to member, so In has to take this
  // form as well.
  t.In("sharedBus", &Statics::sharedBus)
      .Get("ownScore", &Statics::ownScore)
      .Find("allScores", &Statics::allScores);
}

// [SECTION] fixture
class Container : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::events.clear();
    Recorder::spawns.clear();
    Recorder::offIn.clear();
    Recorder::throwIn.clear();
    Initialised::calls.clear();
    Initialised::sawBus = false;
    system = GameObject::Create("System");
    // Tests add their services after this line, so they depend on the container reading its system
    // tree later, when something first needs the list.
    di = system->AddComponent<MonoDI>();
  }
  // A child of the system object carrying a service.
  template <typename T>
  T* AddService(const char* name) {
    // The object gets its parent before it gets the component, so the component wakes already
    // inside the system tree.
    return GameObject::Create(name, system->transform())->AddComponent<T>();
  }
  // An object that wakes only when activated, so fields can be preset.
  template <typename T>
  T* AddAsleep(const char* name, GameObject** out = nullptr) {
    GameObject* g = GameObject::Create(name);
    // Has to come before AddComponent, or the component would wake and be wired with its fields
    // still unset. A caller that wants it awake takes the object through out and activates it.
    g->SetActive(false);
    if (out) *out = g;
    return g->AddComponent<T>();
  }

  // Declared before log, so it is constructed first and destroyed after it. gtest makes a new
  // fixture object for each test, so no scene carries over.
  engine::Runtime rt;
  engine::LogCapture log;
  GameObject* system = nullptr;
  MonoDI* di = nullptr;
};

}  // namespace

// [SECTION] In
TEST_F(Container, InMatchesTheExactClassOrAnInterfaceButNeverABaseClass) {
  Service* service = AddService<Service>("Service");
  AddService<OtherService>("Other");
  Unoffered* preset = GameObject::Create("Loose")->AddComponent<Unoffered>();
  GameObject* g = nullptr;
  Consumer* c = AddAsleep<Consumer>("Consumer", &g);
  c->keep = preset;
  // Wakes the Consumer and wires it within this call. The preset of keep has to come earlier, or
  // the last check would not show that a miss leaves the value alone.
  g->SetActive(true);

  ASSERT_TRUE(c->IsWired());
  EXPECT_EQ(c->first.get(), service);
  // Two fields of one type receive the same object.
  EXPECT_EQ(c->second.get(), service);
  // The first implementer in list order, here the Service (it comes first).
  EXPECT_EQ(c->score.get(), static_cast<IScore*>(service));
  // Service derives from ServiceBase, yet a ServiceBase field stays empty.
  EXPECT_FALSE(c->base);
  EXPECT_EQ(c->bus.get(), &di->Bus());
  // No match keeps the designer's value.
  EXPECT_EQ(c->keep.get(), preset);
}

TEST_F(Container, InjectionListIsTheSystemTreeThenTheSinglesThenTheBus) {
  Service* service = AddService<Service>("Service");
  GameObject* inactive = GameObject::Create("Off", system->transform());
  inactive->SetActive(false);
  // Must not appear in the list, because its object is inactive: with it the size below would be 5
  // and not 4.
  inactive->AddComponent<OtherService>();
  Radio* radio = GameObject::Create("Radio")->AddComponent<Radio>();
  AddAsleep<Listener>("Listener");  // stays asleep; Instance is enough to build the list

  ASSERT_EQ(MonoDI::Instance(), di);
  const auto& list = di->InjectionList();
  ASSERT_EQ(list.size(), 4u);
  // The container is a component of the system object too, so it heads its own list.
  EXPECT_EQ(list[0].get(), di);
  EXPECT_EQ(list[1].get(), service);
  EXPECT_EQ(list[2].get(), radio);
  EXPECT_EQ(list[3].get(), &di->Bus());
}

TEST_F(Container, OnInitRunsOnceOnTheSystemObjectsOwnServicesBeforeWiring) {
  system->AddComponent<Initialised>();
  // Sits on a child of the system object and not on the object itself, so its OnInit must not run.
  AddService<Initialised>("NotOwn");
  GameObject::Create("A")->AddComponent<Recorder>();
  // The second wiring is there to show that OnInit is not called again: the expected list holds
  // "System" once.
  GameObject::Create("B")->AddComponent<Recorder>();
  EXPECT_EQ(Initialised::calls, (std::vector<std::string>{"System"}));
  EXPECT_FALSE(Initialised::sawBus);
}

// [SECTION] wiring order
TEST_F(Container, BehavioursCreatedInHooksWaitTheirTurnInCreationOrder) {
  struct Case {
    const char* what;
    std::map<std::string, std::vector<std::string>> spawns;
    std::vector<std::string> expected;
  };
  // All three plans lead to the same sequence by different routes. In the last one A queues B and
  // C, then B creates D while C is still waiting, so D goes behind C. Wiring a new behaviour on
  // the spot would put B:start before A:after.
  const std::vector<Case> cases = {
      {"a chain of three nested creations",
       {{"A", {"B"}}, {"B", {"C"}}, {"C", {"D"}}},
       {"A:start", "A:after", "A:last", "B:start", "B:after", "B:last", "C:start", "C:after",
        "C:last", "D:start", "D:after", "D:last"}},
      {"three created in one hook",
       {{"A", {"B", "C", "D"}}},
       {"A:start", "A:after", "A:last", "B:start", "B:after", "B:last", "C:start", "C:after",
        "C:last", "D:start", "D:after", "D:last"}},
      {"a creation inside a queued one goes behind the queue",
       {{"A", {"B", "C"}}, {"B", {"D"}}},
       {"A:start", "A:after", "A:last", "B:start", "B:after", "B:last", "C:start", "C:after",
        "C:last", "D:start", "D:after", "D:last"}},
  };
  for (const Case& c : cases) {
    // SetUp runs once per test and not once per case, so the statics are set anew here.
    Recorder::events.clear();
    Recorder::spawns = c.spawns;
    GameObject::Create("A")->AddComponent<Recorder>();
    EXPECT_EQ(Recorder::events, c.expected) << c.what;
    // The queue has to be worked off before the outermost AddComponent returns, with nothing left
    // over for a later frame.
    EXPECT_FALSE(di->IsInjecting()) << c.what;
    // Clears this case's objects away before the next case uses the same names.
    for (auto* r : engine::FindObjectsOfType<Recorder>()) engine::Destroy(r->gameObject());
    rt.Step();
  }
}

TEST_F(Container, DeactivatingInAHookKeepsFieldsAndHandlersButSkipsTheLastCall) {
  for (const char* hook : {"start", "after"}) {
    Recorder::events.clear();
    Recorder::offIn["Off"] = hook;
    GameObject* g = GameObject::Create("Off");
    auto* r = g->AddComponent<Recorder>();
    // Both rounds expect the same two events. Even when the start hook switches the object off,
    // OnSyncAfterStart still runs; what is missing is "Off:last".
    EXPECT_EQ(Recorder::events, (std::vector<std::string>{"Off:start", "Off:after"})) << hook;
    EXPECT_EQ(r->bus.get(), &di->Bus()) << hook;
    EXPECT_EQ(r->RunningRoutines(), 0) << hook;
    // The handler still answers on an inactive object, since the subscription comes from being
    // wired and not from being active.
    di->Bus().Fire(Ping{});
    EXPECT_EQ(r->pings, 1) << hook;
    engine::Destroy(g);
    rt.Step();
  }
}

TEST_F(Container, AThrowingHookIsLoggedAndTheWiringGoesOn) {
  Recorder::throwIn = "A";
  Recorder::spawns["A"] = {"B"};  // never reached: A throws first
  GameObject::Create("A")->AddComponent<Recorder>();
  GameObject::Create("C")->AddComponent<Recorder>();
  // A throw in one hook costs neither A its later hooks nor C its wiring. B is absent because the
  // throw comes before the loop that would create it.
  EXPECT_EQ(Recorder::events, (std::vector<std::string>{"A:start", "A:after", "A:last", "C:start",
                                                        "C:after", "C:last"}));
  auto errors = log.Lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("DI: OnSyncStart of"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("std::runtime_error: broken start"), std::string::npos) << errors[0];
  EXPECT_FALSE(di->IsInjecting());
}

TEST_F(Container, TheDefaultLastCallRoutineWaitsOneFrame) {
  // There is no Radio in this scene, so the field stays empty, and the last-call routine starts
  // all the same.
  auto* l = GameObject::Create("L")->AddComponent<Listener>();
  EXPECT_EQ(l->RunningRoutines(), 1);
  rt.Step();
  EXPECT_EQ(l->RunningRoutines(), 0);
}

// [SECTION] Get, GetChild, Find
TEST_F(Container, LookupsFillFromTheObjectItsTreeAndTheScene) {
  // Created before the Holder, so its marker comes first in the scene-wide search: find is
  // expected to give this one although the Holder has two of its own.
  GameObject* far = GameObject::Create("Far");
  Marker* farMarker = far->AddComponent<Marker>();
  GameObject* g = GameObject::Create("Holder");
  Marker* own1 = g->AddComponent<Marker>();
  Marker* own2 = g->AddComponent<Marker>();
  GameObject* offChild = GameObject::Create("OffChild", g->transform());
  offChild->SetActive(false);
  offChild->AddComponent<Marker>();
  Marker* onMarker = GameObject::Create("OnChild", g->transform())->AddComponent<Marker>();
  Lookups* l = g->AddComponent<Lookups>();  // wakes now, with the whole tree in place

  EXPECT_EQ(l->get.get(), own1);
  EXPECT_EQ(l->gets.size(), 2u);
  EXPECT_EQ(l->gets[1].get(), own2);
  // GetChild begins with the object itself, so its own first marker wins over those of its
  // children.
  EXPECT_EQ(l->getChild.get(), own1);
  // Arrays from the tree count active objects only.
  ASSERT_EQ(l->getChildren.size(), 3u);
  EXPECT_EQ(l->getChildren[2].get(), onMarker);
  EXPECT_EQ(l->find.get(), farMarker);
  // Far's marker, the Holder's two and the one on OnChild make four; the marker on the inactive
  // OffChild is left out here too.
  EXPECT_EQ(l->finds.size(), 4u);
}

TEST_F(Container, GetChildSingleCountsInactiveDescendants) {
  GameObject* g = nullptr;
  // The Holder has no marker of its own, or getChild would take that one and never show the
  // inactive child.
  Lookups* l = AddAsleep<Lookups>("Holder", &g);
  GameObject* offChild = GameObject::Create("OffChild", g->transform());
  offChild->SetActive(false);
  Marker* offMarker = offChild->AddComponent<Marker>();
  g->SetActive(true);
  EXPECT_EQ(l->getChild.get(), offMarker);
  EXPECT_TRUE(l->getChildren.empty());
}

// The opposite of In, which keeps a preset value on a miss: Get and GetChild overwrite the field
// with what they found, even if that is nothing.
TEST_F(Container, AMissingComponentEmptiesADesignerSetField) {
  Marker* elsewhere = GameObject::Create("Elsewhere")->AddComponent<Marker>();
  GameObject* g = nullptr;
  Lookups* l = AddAsleep<Lookups>("Holder", &g);
  l->get = elsewhere;
  l->getChild = elsewhere;
  l->gets = {elsewhere};
  g->SetActive(true);
  EXPECT_FALSE(l->get);
  EXPECT_FALSE(l->getChild);
  EXPECT_TRUE(l->gets.empty());
  // Find searches the whole scene, so it reaches the marker that the other two lookups miss.
  EXPECT_EQ(l->find.get(), elsewhere);
}

TEST_F(Container, ListFieldsLogTheirLineAndStayUnchanged) {
  Marker* m = GameObject::Create("M")->AddComponent<Marker>();
  GameObject* g = nullptr;
  ListHolder* h = AddAsleep<ListHolder>("Holder", &g);
  // Gives Get and GetChild something to find, so that unchanged lists prove a refusal and not a
  // search without result.
  g->AddComponent<Marker>();
  h->viaGet = {m};
  h->viaGetChild = {m, m};
  g->SetActive(true);
  // The two messages differ by one letter and neither contains the other, so the counts do not
  // mix.
  EXPECT_EQ(log.Count("No support for list"), 2u);   // Get and Find
  EXPECT_EQ(log.Count("Not support for list"), 1u);  // GetChild
  EXPECT_EQ(h->viaGet.size(), 1u);
  EXPECT_EQ(h->viaGetChild.size(), 2u);
  EXPECT_TRUE(h->viaFind.empty());
}

TEST_F(Container, StaticFieldsAreFilledAndInterfacesServeLookups) {
  // A value left in the static field would let the check below pass without any injection.
  Statics::sharedBus.Reset();
  AddService<Service>("Service");
  GameObject* g = GameObject::Create("Holder");
  OtherService* own = g->AddComponent<OtherService>();
  auto* s = g->AddComponent<Statics>();
  EXPECT_EQ(Statics::sharedBus.get(), &di->Bus());
  // The score tells where Get looked: 9 comes from the component on the Holder, while the Service
  // in the injection list would have answered 7.
  EXPECT_EQ(s->ownScore->Score(), own->Score());
  EXPECT_EQ(s->allScores.size(), 2u);
  // Keeps the reference to this test's bus from living on into later tests.
  Statics::sharedBus.Reset();
}

// [SECTION] SingleMono
TEST_F(Container, SingleMonoOnTheSystemObjectLogsOnceAndIsStillOffered) {
  Radio* radio = AddService<Radio>("Radio");
  // With two candidates the first in list order is taken, so both Listeners below must get the
  // other Radio.
  AddService<Radio>("SecondRadio");
  Listener* a = GameObject::Create("A")->AddComponent<Listener>();
  Listener* b = GameObject::Create("B")->AddComponent<Listener>();
  EXPECT_EQ(a->radio.get(), radio);
  EXPECT_EQ(b->radio.get(), radio);
  auto errors = log.Lines(engine::LogLevel::Error);
  // One line in all, for two misplaced Radios and two wired Listeners.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("DI: a SingleMono must not be placed in the system object", 0), 0u)
      << errors[0];
  // Listed with the system tree and again as a scene single.
  size_t listed = 0;
  // Compares by identity, so SecondRadio adds nothing: the 2 comes from one object listed twice.
  // The repeat does not change what In picks, as the first match is the same object.
  for (auto& r : di->InjectionList()) listed += r.get() == radio ? 1 : 0;
  EXPECT_EQ(listed, 2u);
}

TEST_F(Container, SinglesAnywhereInTheSceneAreOffered) {
  GameObject* root = GameObject::Create("Root");
  // Lies two levels deep in an ordinary tree, away from the system object, so it is offered
  // without the error line.
  Radio* radio = GameObject::Create("Deep", root->transform())->AddComponent<Radio>();
  Listener* l = GameObject::Create("L")->AddComponent<Listener>();
  EXPECT_EQ(l->radio.get(), radio);
  EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

// [SECTION] handlers
TEST_F(Container, HandlersAreReadWithTheInheritedNonPrivateOnes) {
  Service* service = AddService<Service>("Service");
  Child* c = GameObject::Create("Child")->AddComponent<Child>();
  Parent* p = GameObject::Create("Parent")->AddComponent<Parent>();
  di->Bus().Fire(Ping{});
  // The class's own handler runs before the inherited one, and "private" is missing because Parent
  // registered it with SubPrivate. The Parent object below hears both, in table order.
  EXPECT_EQ(c->heard, (std::vector<std::string>{"own", "public"}));
  EXPECT_EQ(p->heard, (std::vector<std::string>{"public", "private"}));
  // Fields come from the class and its bases.
  EXPECT_EQ(c->childService.get(), service);
  EXPECT_EQ(c->parentBus.get(), &di->Bus());
}

TEST_F(Container, DestroyingAWiredBehaviourRemovesAllItsSubscriptions) {
  Consumer* stays = GameObject::Create("Stays")->AddComponent<Consumer>();
  GameObject* g = GameObject::Create("Goes");
  Consumer* goes = g->AddComponent<Consumer>();
  // The same handler of the same object a second time: both entries go together.
  di->Bus().Sub(goes, &Consumer::OnPing);
  // One entry for Stays and two for Goes. After the destroy and a frame just the one of Stays may
  // remain.
  ASSERT_EQ(di->Bus().Count<Ping>(), 3u);
  engine::Destroy(g);
  rt.Step();
  EXPECT_EQ(di->Bus().Count<Ping>(), 1u);
  di->Bus().Fire(Ping{4});
  EXPECT_EQ(stays->pings, (std::vector<int>{4}));
}

TEST_F(Container, ClearAllAndClearObject) {
  Consumer* a = GameObject::Create("A")->AddComponent<Consumer>();
  GameObject::Create("B")->AddComponent<Consumer>();
  // Takes away A's one entry of the two; B's entry stays until ClearAll.
  di->ClearObject(a);
  EXPECT_EQ(di->Bus().Count<Ping>(), 1u);
  di->ClearAll();
  EXPECT_EQ(di->Bus().Count<Ping>(), 0u);
}

// [SECTION] finding the container
TEST(ContainerLookup, WithoutAContainerBehavioursStayUnwiredAndOneWarningIsLogged) {
  // Built without the Container fixture, whose SetUp would add the very MonoDI that has to be
  // missing here.
  engine::Runtime rt;
  engine::LogCapture log;
  Consumer* a = GameObject::Create("A")->AddComponent<Consumer>();
  GameObject::Create("B")->AddComponent<Consumer>();
  EXPECT_FALSE(a->IsWired());
  EXPECT_EQ(a->RunningRoutines(), 0);
  auto warnings = log.Lines(engine::LogLevel::Warning);
  // Two behaviours failed to find a container, yet the warning comes once.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind("DI: no active MonoDI in scene", 0), 0u) << warnings[0];
}

TEST(ContainerLookup, ANewSceneGetsItsOwnContainer) {
  engine::Runtime rt;
  GameObject::Create("System")->AddComponent<MonoDI>();
  MonoDI* first = MonoDI::Instance();
  ASSERT_NE(first, nullptr);
  rt.NewScene("Second");
  // The container of the first scene must not be returned any more, so a remembered instance has
  // to be given up with its scene.
  EXPECT_EQ(MonoDI::Instance(), nullptr);
  MonoDI* second = GameObject::Create("System")->AddComponent<MonoDI>();
  auto* c = GameObject::Create("C")->AddComponent<Consumer>();
  EXPECT_EQ(MonoDI::Instance(), second);
  EXPECT_EQ(c->bus.get(), &second->Bus());
}

TEST(ContainerLookup, AnInactiveContainerIsNotFound) {
  engine::Runtime rt;
  GameObject* system = GameObject::Create("System");
  system->AddComponent<MonoDI>();
  system->SetActive(false);
  // The component still exists, but the answer is the same as for a scene without a container.
  EXPECT_EQ(MonoDI::Instance(), nullptr);
}
