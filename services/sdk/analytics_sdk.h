#pragma once
// sdk::AnalyticsSdk: the analytics SDK, here one JSON line per event appended
// to <data-dir>/analytics.jsonl:
//   {"time":"2026-01-01T12:00:03.250","event":"level_start","params":{"level_number":1,...}}
// Parameters keep the order they were given in; ints are JSON numbers and
// strings JSON strings. The time is engine::Clock::Now() (local wall time), so
// headless runs write the same file.
//
// Events are buffered and written on Flush(), when the buffer grows long, and
// on Shutdown() at exit. The file is bounded: a line that would take it past
// max_file_bytes first moves it to analytics.jsonl.1 (replacing the older one).
//
// Two starts, as on a device: the app gives the data folder once at start-up
// (Init), and the boot scene switches the SDK on (Initialize). Events reported
// before either are kept and written once there is a folder.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

using AnalyticsValue = std::variant<int, std::string>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsSdk {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr const char* kRotatedFileName = "analytics.jsonl.1";
  static constexpr size_t kDefaultMaxFileBytes = 1048576;  ///< [bytes] analytics.max_file_bytes
  static constexpr size_t kAutoFlushEvents = 64;           ///< buffered events that trigger a write
  static constexpr size_t kMaxBufferedEvents = 4096;       ///< kept while nothing can be written

  // The app's start-up call: where the file lives and how large it may grow
  // (default: setting analytics.max_file_bytes).
  static void Init(const std::filesystem::path& dataDir);
  static void Init(const std::filesystem::path& dataDir, size_t maxFileBytes);
  // The boot scene's call.
  static void Initialize();
  static bool IsInitialized();

  static void ReportEvent(std::string_view name);
  static void ReportEvent(std::string_view name, const AnalyticsParams& params);
  // Writes every buffered event. False when they could not be written (they
  // stay buffered, and the fault is logged once until a write works again).
  static bool Flush();
  // Flushes and lets go of the folder (the app's exit).
  static void Shutdown();

  static size_t BufferedCount();
  static std::filesystem::path FilePath();  // empty before Init
  static size_t MaxFileBytes();

  // One event's line, without the newline.
  static std::string FormatLine(std::string_view name, const AnalyticsParams& params);

  // Drops the buffer and the folder without writing (static reset).
  static void Reset();
};

}  // namespace sdk
