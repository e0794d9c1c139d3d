// Object pools: factory on empty, FIFO, double returns, keys kept apart,
// scene objects that died in the pool.
#include "framework/pools/pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/statics.h"
#include "engine/platform/log.h"

using namespace Template::Scripts::Pools;

namespace {

// Counts its calls, so a test can tell a reused object (exited 1) from one straight from the
// factory (exited 0); tag tells which object came back.
struct Shell : IPoolObject {
  int entered = 0, exited = 0;
  std::string tag;
  explicit Shell(std::string t = "") : tag(std::move(t)) {}
  void OnEnterPool() override { ++entered; }
  void OnExitPool() override { ++exited; }
};
using ShellPtr = std::shared_ptr<Shell>;

// The scene counterpart of Shell. The pool holds it through a Ref, so the object can be destroyed
// while it lies in the pool.
struct Crate : engine::Behaviour, IPoolObject {
  int exited = 0;
  void OnEnterPool() override {}
  void OnExitPool() override { ++exited; }
};

// The pools are reached through static functions and their contents outlive a test, so they are
// reset on both sides of each one.
class Pools : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetAllStatics(); }
  void TearDown() override { engine::ResetAllStatics(); }
};

}  // namespace

TEST_F(Pools, AnEmptyPoolHandsOutTheFactorysObjectThenTheReturnedOne) {
  ShellPtr made = Pool<ShellPtr>::GetFromPool([] { return std::make_shared<Shell>("new"); });
  // The factory's object goes straight to the caller without having been in the pool, so
  // OnExitPool is not called for it.
  EXPECT_EQ(made->exited, 0);
  Pool<ShellPtr>::SetInPool(made);
  EXPECT_EQ(made->entered, 1);
  ShellPtr again = Pool<ShellPtr>::GetFromPool([] { return std::make_shared<Shell>("other"); });
  EXPECT_EQ(again, made);
  EXPECT_EQ(again->exited, 1);
  EXPECT_EQ(Pool<ShellPtr>::Count(), 0u);
}

TEST_F(Pools, ADoubleReturnKeepsOneEntryButEntersTwice) {
  auto s = std::make_shared<Shell>();
  Pool<ShellPtr>::SetInPool(s);
  Pool<ShellPtr>::SetInPool(s);
  // OnEnterPool runs at every return, even for an object already inside. The entry stays single,
  // so two callers cannot be given the same object.
  EXPECT_EQ(s->entered, 2);
  EXPECT_EQ(Pool<ShellPtr>::Count(), 1u);
}

TEST_F(Pools, FreeObjectsComeBackFirstInFirstOut) {
  auto a = std::make_shared<Shell>("a"), b = std::make_shared<Shell>("b");
  Pool<ShellPtr>::SetInPool(a);
  Pool<ShellPtr>::SetInPool(b);
  // A null factory will do here because the pool still holds an object.
  EXPECT_EQ(Pool<ShellPtr>::GetFromPool(nullptr)->tag, "a");
  EXPECT_EQ(Pool<ShellPtr>::GetFromPool(nullptr)->tag, "b");
}

TEST_F(Pools, ForceClearAllForgetsWithoutTellingTheObjects) {
  auto a = std::make_shared<Shell>();
  Pool<ShellPtr>::SetInPool(a);
  using Keyed = PoolWithSO<int, ShellPtr>;
  Keyed::SetInPool(1, a);
  Pool<ShellPtr>::ForceClearAll();
  Keyed::ForceClearAll();
  EXPECT_EQ(Pool<ShellPtr>::Count(), 0u);
  EXPECT_EQ(Keyed::BucketCount(), 0u);
  // Clearing drops the entries without calling OnExitPool. The object itself lives on through the
  // test's own shared_ptr.
  EXPECT_EQ(a->exited, 0);
}

TEST_F(Pools, KeysNeverShareTheirObjects) {
  using Keyed = PoolWithSO<std::string, ShellPtr>;
  auto red1 = std::make_shared<Shell>("red1"), red2 = std::make_shared<Shell>("red2");
  auto blue = std::make_shared<Shell>("blue");
  Keyed::SetInPool("red", red1);
  Keyed::SetInPool("blue", blue);
  Keyed::SetInPool("red", red2);
  Keyed::SetInPool("red", red2);  // a double return under a key keeps one entry
  EXPECT_EQ(Keyed::Count("red"), 2u);
  EXPECT_EQ(Keyed::GetFromPool("red", nullptr), red1);
  EXPECT_EQ(Keyed::GetFromPool("red", nullptr), red2);
  EXPECT_EQ(red2->exited, 1);
  // "red" is empty now: its onMissing fills it, and "blue" is not touched.
  int missing = 0;
  // Unlike the factory of Pool, onMissing returns nothing: it has to put an object under the key,
  // and GetFromPool then takes it from there. That is why exited is 1 here, while a factory's
  // object starts at 0.
  ShellPtr made = Keyed::GetFromPool("red", [&] {
    ++missing;
    Keyed::SetInPool("red", std::make_shared<Shell>("fresh"));
  });
  EXPECT_EQ(missing, 1);
  EXPECT_EQ(made->tag, "fresh");
  EXPECT_EQ(made->exited, 1);
  EXPECT_EQ(Keyed::Count("blue"), 1u);
}

TEST_F(Pools, AnOnMissingThatPutsNothingInGivesAnEmptyHandleAndALine) {
  engine::LogCapture log;
  using Keyed = PoolWithSO<int, ShellPtr>;
  ShellPtr none = Keyed::GetFromPool(3, [] {});
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
  // A key made by an onMissing that filled another key stays empty too.
  none = Keyed::GetFromPool(4, [] { Keyed::SetInPool(5, std::make_shared<Shell>()); });
  EXPECT_EQ(none, nullptr);
  // The Shell waits under key 5: it was not handed out for key 4.
  EXPECT_EQ(Keyed::Count(5), 1u);
}

TEST_F(Pools, SceneObjectsDestroyedWhileFreeAreNeverHandedOut) {
  engine::Runtime rt;
  using Crates = Pool<engine::Ref<Crate>>;
  auto* gone = engine::GameObject::Create("Gone")->AddComponent<Crate>();
  auto* kept = engine::GameObject::Create("Kept")->AddComponent<Crate>();
  Crates::SetInPool(gone);
  Crates::SetInPool(kept);
  // This object was returned first and heads the queue, so the pool has to pass over it to reach
  // the other one. The final count of 0 shows that the dead entry is gone as well.
  engine::Destroy(gone->gameObject());
  rt.Step();
  engine::Ref<Crate> out = Crates::GetFromPool(nullptr);
  EXPECT_EQ(out.get(), kept);
  EXPECT_EQ(kept->exited, 1);
  EXPECT_EQ(Crates::Count(), 0u);
}
