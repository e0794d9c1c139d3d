#include <benchmark/benchmark.h>

#include <string>

#include "framework/savable/data_source.h"
#include "framework/savable/savable_format.h"

namespace {

using Template::Scripts::Savable::DataSource;
using Template::Scripts::Savable::SavableFormat;

// 1,000 entries spread over the kinds the day and absence detectors use,
// with a few short strings.
DataSource ThousandEntries() {
  DataSource d;
  for (uint16_t i = 0; i < 400; ++i) {
    d.IntIds.push_back(i);
    d.Ints.push_back(i * 3);
  }
  for (uint16_t i = 0; i < 300; ++i) {
    d.LongIds.push_back(i);
    d.Longs.push_back(638000000000000000 + i);
  }
  for (uint16_t i = 0; i < 150; ++i) {
    d.FloatIds.push_back(i);
    d.Floats.push_back(static_cast<float>(i) * 0.5f);
  }
  for (uint16_t i = 0; i < 100; ++i) {
    d.StringIds.push_back(i);
    d.Strings.push_back("entry-" + std::to_string(i));
  }
  for (uint16_t i = 0; i < 50; ++i) {
    d.Vector3Ids.push_back(i);
    d.Vector3s.emplace_back(i, 0.0f, -static_cast<float>(i));
  }
  d.CountInts = 400;
  d.CountLong = 300;
  d.CountFloat = 150;
  d.CountString = 100;
  d.CountVector3 = 50;
  return d;
}

// What one worker pass costs: the copy taken under the store's lock, then
// the serialisation into a reused buffer.
void BM_SavableSerialise1000(benchmark::State& state) {
  const DataSource store = ThousandEntries();
  std::vector<uint8_t> buffer;
  for (auto _ : state) {
    DataSource copy = store;
    buffer.clear();
    SavableFormat::WriteTo(copy, buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}
BENCHMARK(BM_SavableSerialise1000)->Unit(benchmark::kMicrosecond);

void BM_SavableLoad1000(benchmark::State& state) {
  const auto bytes = SavableFormat::Write(ThousandEntries());
  for (auto _ : state) {
    DataSource d = SavableFormat::Read(bytes);
    benchmark::DoNotOptimize(d.Ints.data());
  }
}
BENCHMARK(BM_SavableLoad1000)->Unit(benchmark::kMicrosecond);

}  // namespace
