#pragma once
// Device services: the device's unique id, network reachability, screen
// sleep, target frame rate, shadow quality, and opening a link in the system
// browser.
//
// The flags are plain state here; the windowed platform applies them (screen
// saver, frame limiter, renderer) and headless runs only record them.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class ShadowQuality { Disable, HardOnly, All };

std::string_view ShadowQualityName(ShadowQuality quality);

// Why `url` may not be opened, or nullopt when it may: an http or https link
// with a host, made of printable ASCII without spaces. The reason never
// repeats the link, which is untrusted text.
std::optional<std::string> LinkProblem(std::string_view url);

// Opens a checked link; returns whether the opener started. Tests replace it
// so that no browser starts.
using UrlOpener = std::function<bool(const std::string& url)>;

class Device {
 public:
  // The device id kept in <dir>/device_id: a random id in the 8-4-4-4-12
  // hexadecimal form, made on the first run. A damaged file is replaced, with
  // a warning; when it cannot be written the id lasts for this run only.
  static std::string LoadOrCreateDeviceId(const std::filesystem::path& dir);
  // Makes DeviceId() come from <dir>/device_id.
  static void SetDataDir(const std::filesystem::path& dir);
  // The device's id. Before SetDataDir, a random id that lasts for this run.
  static const std::string& DeviceId();

  // True when a network interface other than loopback is up and has an
  // address. Looked up at most once a second.
  static bool IsNetworkReachable();
  // Fixes the answer (headless runs and tests); nullopt asks the system again.
  static void SetNetworkReachable(std::optional<bool> reachable);

  static bool NeverSleep();
  static void SetNeverSleep(bool neverSleep);
  // Frames per second; -1 means the platform's default. Values below 1 count as -1.
  static int TargetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);
  static ShadowQuality GetShadowQuality();
  static void SetShadowQuality(ShadowQuality quality);

  // Opens an http or https link in the system browser, without waiting.
  // Anything else is refused with a warning line. Returns whether it started.
  static bool OpenUrl(std::string_view url);
  // Null puts back the system opener (xdg-open).
  static void SetUrlOpener(UrlOpener opener);
  // The system opener: starts `xdg-open <url>` directly (no shell) and
  // collects its exit in the background.
  static bool StartSystemOpener(const std::string& url);
};

}  // namespace engine
