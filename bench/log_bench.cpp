/*
 * Times one engine::Log call while the level stands at Error, then sets Info again.
 */
#include <benchmark/benchmark.h>

#include "engine/platform/log.h"

static void BM_LogFilteredLine(benchmark::State& state) {
  engine::SetLogLevel(engine::LogLevel::Error);
  for (auto _ : state) engine::Log("dropped");
  engine::SetLogLevel(engine::LogLevel::Info);
}
BENCHMARK(BM_LogFilteredLine);
