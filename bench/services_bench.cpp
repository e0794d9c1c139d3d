// Ad and analytics services: what they cost on a steady frame and per report.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/statics.h"
#include "engine/platform/device.h"
#include "services/sdk/ad_mediation.h"
#include "services/sdk/analytics_sdk.h"

namespace {

namespace fs = std::filesystem;
using sdk::AdMediation;
using sdk::AnalyticsParams;
using sdk::AnalyticsSdk;

const std::string kKey(86, 'k');
const std::string kInter = "0123456789abcdef";
const std::string kReward = "fedcba9876543210";

sdk::AnalyticsParams LevelFinishParams() {
  return AnalyticsParams{
      {"level_number", 12},
      {"level_name", std::string("Level_11")},
      {"level_count", 17},
      {"level_diff", std::string("middle")},
      {"level_loop", 1},
      {"level_type", std::string("normal")},
      {"game_mode", std::string("classic")},
      {"result", std::string("win")},
      {"time", 184},
      {"progress", 100},
  };
}

// One level-finish event turned into its JSON line.
void BM_AnalyticsFormatLine(benchmark::State& state) {
  const auto params = LevelFinishParams();
  for (auto _ : state) benchmark::DoNotOptimize(AnalyticsSdk::FormatLine("level_finish", params));
}
BENCHMARK(BM_AnalyticsFormatLine);

// Reporting and writing it to the file (a flush per event, as level reports do).
void BM_AnalyticsReportAndFlush(benchmark::State& state) {
  engine::ResetAllStatics();
  fs::path dir = fs::temp_directory_path() / ("turf-services-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  AnalyticsSdk::Init(dir, 1 << 20);
  const auto params = LevelFinishParams();
  for (auto _ : state) {
    AnalyticsSdk::ReportEvent("level_finish", params);
    AnalyticsSdk::Flush();
  }
  AnalyticsSdk::Reset();
  fs::remove_all(dir);
}
BENCHMARK(BM_AnalyticsReportAndFlush);

// The ad network's share of a steady frame: SDK up, both ads ready, none on screen.
void BM_AdNetworkIdleFrame(benchmark::State& state) {
  engine::ResetAllStatics();
  engine::Device::SetNetworkReachable(true);
  AdMediation::Configure(sdk::AdNetworkConfig{});
  AdMediation::SetSdkKey(kKey);
  AdMediation::InitializeSdk();
  AdMediation::Advance(0);
  AdMediation::LoadInterstitial(kInter);
  AdMediation::LoadRewardedAd(kReward);
  for (int i = 0; i < 600 && !(AdMediation::IsInterstitialReady(kInter) &&
                               AdMediation::IsRewardedAdReady(kReward));
       ++i)
    AdMediation::Advance(1.0f / 60);
  for (auto _ : state) {
    AdMediation::Advance(1.0f / 60);
    benchmark::DoNotOptimize(AdMediation::IsRewardedAdReady(kReward));
  }
  engine::ResetAllStatics();
}
BENCHMARK(BM_AdNetworkIdleFrame);

}  // namespace
