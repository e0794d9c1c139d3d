#pragma once
// Shared set-up for the ad and analytics tests: test-only SDK credentials, a
// fast ad network and a reachable network.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/device.h"
#include "engine/platform/settings.h"
#include "engine/platform/temp_dir.h"
#include "services/sdk/ad_mediation.h"
#include "services/sdk/analytics_sdk.h"

namespace services_test {

// Well-formed test values; none belongs to any ad account.
inline constexpr std::string_view kSdkKey =
    "Tk3y_for-tests0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-01234567";
inline constexpr std::string_view kInterId = "0123456789abcdef";
inline constexpr std::string_view kRewardId = "fedcba9876543210";

inline std::string SettingsText(std::string_view key = kSdkKey) {
  return std::string(R"({"ads": {"sdk_key": ")") + std::string(key) + R"(", "inter_id": ")" +
         std::string(kInterId) + R"(", "reward_id": ")" + std::string(kRewardId) + R"("}})";
}

// Loads the test credentials into the game's settings and makes the ad
// network quick and reliable; undone by the destructor.
class AdsTestEnvironment {
 public:
  explicit AdsTestEnvironment(sdk::AdNetworkConfig config = FastNetwork(),
                              std::string_view key = kSdkKey) {
    engine::Settings::Current().LoadText(SettingsText(key), "test_settings.json");
    sdk::AdMediation::Configure(config);
    engine::Device::SetNetworkReachable(true);
  }
  ~AdsTestEnvironment() {
    engine::Settings::Current() = engine::Settings();
    engine::Device::SetNetworkReachable(std::nullopt);
  }
  AdsTestEnvironment(const AdsTestEnvironment&) = delete;
  AdsTestEnvironment& operator=(const AdsTestEnvironment&) = delete;

  static sdk::AdNetworkConfig FastNetwork() {
    sdk::AdNetworkConfig c;
    c.loadDelaySeconds = 0.5f;
    c.failureShare = 0.0f;
    c.interstitialLengthSeconds = 1.0f;
    c.rewardedLengthSeconds = 2.0f;
    return c;
  }
};

// The parameters of every analytics event of that name written so far to
// the analytics file in `dir` (flushed first).
inline std::vector<nlohmann::json> AnalyticsEvents(const std::filesystem::path& dir,
                                                   const std::string& name) {
  sdk::AnalyticsSdk::Flush();
  std::vector<nlohmann::json> out;
  std::ifstream in(dir / sdk::AnalyticsSdk::kFileName);
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    if (j["event"] == name) out.push_back(j["params"]);
  }
  return out;
}

// A fresh folder under the system's temp dir, removed with the object.
class TempDir : public turf_test::TempDir {
 public:
  TempDir() : turf_test::TempDir("services") {}
};

}  // namespace services_test
