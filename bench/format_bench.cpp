/*
 * Times number and time labels on inputs that change with every call, so no figure rests on a
 * single value.
 */
#include <benchmark/benchmark.h>

#include "framework/utils/string_utils.h"

namespace {

using Template::Scripts::Extensions::StringUtils;

// The HUD relabels every wallet each frame it changes.
void BM_ToKMBInt(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(StringUtils::ToKMB(n));
    // The sum peaks below 2,000,007,919, so it fits a 32-bit int before the remainder is taken.
    n = (n + 7919) % 2'000'000'000;
  }
}
BENCHMARK(BM_ToKMBInt);

void BM_ToKMBFloat(benchmark::State& state) {
  float n = 1.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(StringUtils::ToKMB(n));
    // Climbs through the magnitudes and restarts before overflow: 1e37 * 3.7 is still below the
    // float limit of about 3.4e38.
    n = n > 1e37f ? 1.0f : n * 3.7f;
  }
}
BENCHMARK(BM_ToKMBFloat);

void BM_TimeLabel(benchmark::State& state) {
  float s = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(StringUtils::ToDateFromSecondsOneLineWithSeconds(s));
    s += 1.5f;
  }
}
BENCHMARK(BM_TimeLabel);

}  // namespace
