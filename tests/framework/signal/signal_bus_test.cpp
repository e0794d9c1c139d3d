// The signal bus: order, copies, unsubscribing, dead and failing handlers,
// nested fires.
#include "framework/signal/signal_bus.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/log.h"
#include "framework/utils/exception_trace.h"

using Template::Scripts::Signal::ISignal;
using Template::Scripts::Signal::SignalBus;

namespace {

// A plain aggregate with defaults, so a test can fire it empty or name just the fields it needs.
struct FinishSignal {
  bool IsWin = false;
  int AmountOfPoints = 0;
  bool ShowPoints = false;
};
struct OtherSignal {
  int value = 0;
};
// Derives from FinishSignal; the type alone is the key.
struct LookAlike : FinishSignal {};
// Checked at compile time: a struct qualifies as a signal, a bare int does not.
static_assert(ISignal<FinishSignal> && !ISignal<int>);

// One call log shared by the handlers, so the order across different objects can be compared in a
// single vector.
std::vector<std::string> g_calls;

// The methods take the signal by value, by reference and by const reference, and one is const, so
// Sub has to accept each of these forms. A lastPoints of -1 means OnFinish has not run.
struct Handler {
  std::string id;
  int lastPoints = -1;
  void OnFinish(FinishSignal s) {
    g_calls.push_back(id);
    lastPoints = s.AmountOfPoints;
  }
  // Changes its copy: the handlers after it must not see that.
  void Mangle(FinishSignal& s) {
    g_calls.push_back(id + ":mangle");
    s.AmountOfPoints = -100;
  }
  void Read(const FinishSignal& s) const {
    // Logs the value it received, which shows whether a change by an earlier handler leaked
    // through.
    g_calls.push_back(id + ":" + std::to_string(s.AmountOfPoints));
  }
  void Throw(FinishSignal) {
    // Logged before the throw, so the test can see that the handler was reached.
    g_calls.push_back(id + ":throw");
    throw Template::Scripts::Extensions::TracedError("no finish view");
  }
};

// An engine component, so its object can be destroyed while the bus still lists it.
struct Listener : engine::Behaviour {
  int calls = 0;
  void OnFinish(FinishSignal) { ++calls; }
};

// Fires again from inside a handler.
struct Relay {
  SignalBus* bus = nullptr;
  void OnOther(OtherSignal s) {
    g_calls.push_back("relay:" + std::to_string(s.value));
    // Counts down to 0, which ends the recursion. The log lines before and after show whether the
    // inner fire finished first.
    if (s.value > 0) bus->Fire(OtherSignal{s.value - 1});
    g_calls.push_back("relay-end:" + std::to_string(s.value));
  }
  void OnFinish(FinishSignal) {
    g_calls.push_back("relay-finish");
    // Fires a different signal type while the FinishSignal list is still being walked.
    bus->Fire(OtherSignal{0});
  }
};

class Bus : public ::testing::Test {
 protected:
  // The fixture's bus and handlers are new for each test, but the call log is global and would
  // carry over.
  void SetUp() override { g_calls.clear(); }
  SignalBus bus;
  Handler a{"a"}, b{"b"}, c{"c"};
};

}  // namespace

TEST_F(Bus, HandlersRunInSubscriptionOrderWithTheirOwnCopies) {
  // Mangle goes first on purpose: it sets its own copy to -100, and b must still read 20. Sub
  // returns the bus, which allows the chain.
  bus.Sub(&a, &Handler::Mangle).Sub(&b, &Handler::Read).Sub(&c, &Handler::OnFinish);
  bus.Fire(FinishSignal{.IsWin = true, .AmountOfPoints = 20, .ShowPoints = true});
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:mangle", "b:20", "c"}));
  EXPECT_EQ(c.lastPoints, 20);
}

TEST_F(Bus, TheTypeIsTheKeyExactly) {
  bus.Sub(&a, &Handler::OnFinish);
  // The handler is listed under the base type; a signal of the derived type looks up its own list
  // and does not reach it.
  bus.Fire(LookAlike{});
  bus.Fire(OtherSignal{});
  EXPECT_TRUE(g_calls.empty());
  // Firing makes the list of its type, which then stays.
  EXPECT_TRUE(bus.HasList(typeid(LookAlike)));
}

TEST_F(Bus, TheSameHandlerTwiceIsCalledTwice) {
  // Sub does not look for duplicates: two entries mean two calls.
  bus.Sub(&a, &Handler::OnFinish).Sub(&a, &Handler::OnFinish);
  bus.Fire(FinishSignal{});
  EXPECT_EQ(g_calls.size(), 2u);
}

// An entry goes only when signal type, object and method all match. Each case but the first gets
// one of the three wrong, and the full list must then still be called.
TEST_F(Bus, UnSubRemovesOnlyThatObjectsMethod) {
  struct Case {
    const char* what;
    std::function<void(SignalBus&, Handler&, Handler&, Handler&)> unsub;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"the middle one of three",
       [](SignalBus& s, Handler&, Handler& middle, Handler&) {
         s.UnSub(typeid(FinishSignal), &middle, &Handler::OnFinish);
       },
       {"a", "c"}},
      {"one never subscribed",
       [](SignalBus& s, Handler&, Handler&, Handler&) {
         // Has the same method as the others but a different address, and identity goes by
         // address.
         Handler stranger{"x"};
         s.UnSub(typeid(FinishSignal), &stranger, &Handler::OnFinish);
       },
       {"a", "b", "c"}},
      {"another method of a subscribed object",
       [](SignalBus& s, Handler& first, Handler&, Handler&) {
         s.UnSub(typeid(FinishSignal), &first, &Handler::Mangle);
       },
       {"a", "b", "c"}},
      {"the right method under another type",
       [](SignalBus& s, Handler& first, Handler&, Handler&) {
         s.UnSub(typeid(OtherSignal), &first, &Handler::OnFinish);
       },
       {"a", "b", "c"}},
  };
  for (const Case& k : cases) {
    // A new bus per case, so a removal in one case cannot affect the next.
    SignalBus s;
    g_calls.clear();
    s.Sub(&a, &Handler::OnFinish).Sub(&b, &Handler::OnFinish).Sub(&c, &Handler::OnFinish);
    k.unsub(s, a, b, c);
    s.Fire(FinishSignal{});
    EXPECT_EQ(g_calls, k.expected) << k.what;
  }
}

TEST_F(Bus, ClearDropsEverythingAndTheBusWorksAgain) {
  bus.Sub(&a, &Handler::OnFinish);
  bus.Clear();
  // The list itself is gone, not merely emptied.
  EXPECT_FALSE(bus.HasList(typeid(FinishSignal)));
  bus.Fire(FinishSignal{});
  EXPECT_TRUE(g_calls.empty());
  bus.Sub(&b, &Handler::OnFinish);
  bus.Fire(FinishSignal{});
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b"}));
}

TEST_F(Bus, AThrowingHandlerIsLoggedAndTheNextStillRuns) {
  engine::LogCapture log;
  // The third argument gives the method's name for the log line, as a member pointer carries no
  // readable name at run time.
  bus.Sub(&a, &Handler::Throw, "Throw").Sub(&b, &Handler::OnFinish);
  bus.Fire(FinishSignal{});
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:throw", "b"}));
  auto errors = log.Lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  const std::string& line = errors[0];
  // rfind from position 0 matches only at the very start, so this checks the prefix.
  EXPECT_EQ(line.rfind("SIGNAL: handler ", 0), 0u) << line;
  EXPECT_NE(line.find("Handler::Throw"), std::string::npos) << line;
  EXPECT_NE(line.find("FinishSignal"), std::string::npos) << line;
  EXPECT_NE(line.find("TracedError: no finish view"), std::string::npos) << line;
  EXPECT_NE(line.find("signal_bus_test.cpp:"), std::string::npos) << line;  // where it was raised
}

TEST_F(Bus, AHandlerWhoseObjectWasDestroyedIsSkippedAndStaysListed) {
  engine::Runtime rt;
  auto* g = engine::GameObject::Create("Gone");
  auto* gone = g->AddComponent<Listener>();
  auto* stays = engine::GameObject::Create("Stays")->AddComponent<Listener>();
  bus.Sub(gone, &Listener::OnFinish).Sub(stays, &Listener::OnFinish);
  // Destruction is deferred: the component stays usable until Step ends the frame.
  engine::Destroy(g);
  // Until the end of the frame the object still lives and still hears.
  bus.Fire(FinishSignal{});
  EXPECT_EQ(gone->calls, 1);
  rt.Step();
  bus.Fire(FinishSignal{});
  // Both fires reached this one. The other listener must not be read here, since its object is
  // gone after the step.
  EXPECT_EQ(stays->calls, 2);
  // The dead entry is passed over during a fire but not taken out, so the count stays at 2.
  EXPECT_EQ(bus.Count<FinishSignal>(), 2u);
}

TEST_F(Bus, NestedFiresRunToTheirEndFirst) {
  Relay relay{&bus};
  bus.Sub(&relay, &Relay::OnOther).Sub(&relay, &Relay::OnFinish).Sub(&a, &Handler::OnFinish);
  bus.Fire(OtherSignal{2});
  // Fire is a direct call: 2 fires 1, which fires 0, and the ends then unwind from 0 back to 2.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"relay:2", "relay:1", "relay:0", "relay-end:0",
                                               "relay-end:1", "relay-end:2"}));
  g_calls.clear();
  bus.Fire(FinishSignal{});
  // The last handler waits until the nested OtherSignal has run through.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"relay-finish", "relay:0", "relay-end:0", "a"}));
}

TEST_F(Bus, AHandlerThatSubscribesOrClearsMidDispatchIsMemorySafe) {
  struct Grower {
    SignalBus* bus;
    Handler* extra;
    int calls = 0;
    void OnFinish(FinishSignal) {
      ++calls;
      // Enough appends to move the entries being walked.
      for (int i = 0; i < 64; ++i) bus->Sub(extra, &Handler::OnFinish);
    }
  } grower{&bus, &c};
  struct Clearer {
    SignalBus* bus;
    // Empties the bus while this very handler's entry is being called.
    void OnOther(OtherSignal) { bus->Clear(); }
  } clearer{&bus};
  bus.Sub(&grower, &Grower::OnFinish).Sub(&clearer, &Clearer::OnOther);
  bus.Fire(FinishSignal{});
  EXPECT_EQ(grower.calls, 1);
  // The FinishSignal list now holds 1 + 64 + 1 = 66 entries, so a count of 0 after the clear means
  // something.
  bus.Sub(&a, &Handler::OnFinish);
  bus.Fire(OtherSignal{});
  EXPECT_EQ(bus.Count<FinishSignal>(), 0u);
}

TEST_F(Bus, FinishSignalReachesAllThreeHandlers) {
  bus.Sub(&a, &Handler::OnFinish).Sub(&b, &Handler::OnFinish).Sub(&c, &Handler::OnFinish);
  bus.Fire(FinishSignal{.IsWin = true, .AmountOfPoints = 20, .ShowPoints = true});
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(a.lastPoints, 20);
}
