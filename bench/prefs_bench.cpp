/*
 * Measures a preferences store in three situations: a commit after a thousand changed keys, a
 * commit after rewriting an equal value, and plain reads. The two commit cases work on a store
 * opened in a temp folder and skip with an error if it did not open; the reads use a store that is
 * never given a folder.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/prefs.h"

namespace {

namespace fs = std::filesystem;

// A store on a real file in a fresh temp folder, removed afterwards.
struct BenchStore {
  // The process id in the name keeps benchmark processes running at once out of each other's
  // folder.
  fs::path dir = fs::temp_directory_path() / ("turf-prefs-bench-" + std::to_string(::getpid()));
  std::unique_ptr<engine::PrefsStore> store;
  BenchStore() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    store = engine::PrefsStore::Open(dir).store;
  }
  ~BenchStore() {
    // The store must go before its folder: left to the member destructors, it would outlive the
    // remove_all below.
    store.reset();
    fs::remove_all(dir);
  }
};

std::vector<std::string> Keys(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("ConqueredState" + std::to_string(i));
  return keys;
}

// The heaviest frame the game makes: many keys change, one commit.
void BM_PrefsThousandWritesThenCommit(benchmark::State& state) {
  BenchStore b;
  if (!b.store) {
    state.SkipWithError("cannot open the store");
    return;
  }
  const auto keys = Keys(1000);
  int round = 0;
  for (auto _ : state) {
    // A new round number gives the keys new values, so the commit has real changes to write: key 3
    // holds 4 in round 1 and 5 in round 2. Each key keeps its type, as i % 3 does not change.
    ++round;
    for (int i = 0; i < 1000; ++i) {
      switch (i % 3) {
        case 0:
          b.store->SetInt(keys[i], round + i);
          break;
        case 1:
          b.store->SetFloat(keys[i], static_cast<float>(round) * 0.5f);
          break;
        default:
          b.store->SetString(keys[i], std::to_string(round));
          break;
      }
    }
    benchmark::DoNotOptimize(b.store->Commit());
  }
}
BENCHMARK(BM_PrefsThousandWritesThenCommit)->Unit(benchmark::kMillisecond);

// The usual frame: nothing changed, the end-of-frame commit must cost nothing.
void BM_PrefsCommitWithNothingChanged(benchmark::State& state) {
  BenchStore b;
  if (!b.store) {
    state.SkipWithError("cannot open the store");
    return;
  }
  b.store->SetInt("CurrentScene", 2);
  b.store->Commit();
  for (auto _ : state) {
    b.store->SetInt("CurrentScene", 2);  // the same value again
    benchmark::DoNotOptimize(b.store->Commit());
  }
}
BENCHMARK(BM_PrefsCommitWithNothingChanged);

void BM_PrefsRead(benchmark::State& state) {
  engine::PrefsStore store;
  const auto keys = Keys(200);
  for (auto& k : keys) store.SetInt(k, 1);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.GetInt(keys[i], 0));
    i = (i + 1) % keys.size();
  }
}
BENCHMARK(BM_PrefsRead);

}  // namespace
