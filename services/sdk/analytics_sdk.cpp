/*
 * Turns each reported event into one JSON line, stamped at the moment of the report, and queues it
 * in a shared State until it can be appended to the file. ReportEvent (once enough lines wait),
 * Flush, Shutdown and the State's destructor drain that queue through State::WriteBuffered, which
 * also rotates the file. Until Init gives a folder, events only gather in memory, up to a cap.
 */
#include "services/sdk/analytics_sdk.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"

namespace fs = std::filesystem;

namespace sdk {

namespace {

struct State {
  fs::path dir;
  size_t maxFileBytes = AnalyticsSdk::kDefaultMaxFileBytes;
  bool initialised = false;
  std::deque<std::string> buffer;  // lines waiting to be written
  bool reportedWriteFault = false;
  bool reportedOverflow = false;

  // The app's exit: whatever is still buffered reaches the file even when
  // nobody called Shutdown. Quietly, since the log may already be gone.
  ~State() { WriteBuffered(false); }

  bool WriteBuffered(bool report);
};

State& S() {
  static State s;
  return s;
}

TURF_STATIC_RESET({ AnalyticsSdk::Reset(); });

std::string FormatTime(engine::Clock::TimePoint now) {
  using namespace std::chrono;
  // Rounding down, not towards zero, keeps the milliseconds in 0..999 even before 1970: -0.25 s
  // becomes second -1 plus 750 ms.
  auto secs = floor<seconds>(now);
  auto ms = duration_cast<milliseconds>(now - secs).count();
  std::time_t t = system_clock::to_time_t(secs);
  std::tm tm{};
  gmtime_r(&t, &tm);  // the time point already reads as local wall time
  char out[40];
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return out;
}

uintmax_t SizeOf(const fs::path& file) {
  std::error_code ec;
  uintmax_t size = fs::file_size(file, ec);
  return ec ? 0 : size;
}

// False when the file's last line was cut short (power loss, a full disk, a
// write that failed half-way): the next event must not be glued onto it.
bool EndsWithNewline(const fs::path& file, uintmax_t size) {
  if (size == 0) return true;
  std::ifstream in(file, std::ios::binary);
  char last = '\n';
  if (in.seekg(-1, std::ios::end)) in.read(&last, 1);
  // A file that cannot be read counts as properly ended, so a failed check adds no stray newline.
  return !in || last == '\n';
}

// Writes from the front and drops a line only once its flush has succeeded, so a fault leaves that
// line and all later ones queued in order. No folder gives false without a log line.
bool State::WriteBuffered(bool report) {
  if (buffer.empty()) return true;
  if (dir.empty()) return false;
  const fs::path file = dir / AnalyticsSdk::kFileName;
  const fs::path rotated = dir / AnalyticsSdk::kRotatedFileName;
  uintmax_t size = SizeOf(file);
  std::ofstream out(file, std::ios::binary | std::ios::app);
  auto fault = [&](const std::string& why) {
    if (report && !reportedWriteFault)
      engine::LogError("ANALYTICS: cannot write " + file.string() + ": " + why +
                       "; events are kept until a write works");
    reportedWriteFault = true;
    return false;
  };
  if (!out) return fault("cannot open the file");
  // A line whose write failed is still queued, so the fragment is closed off here and the line
  // follows again in full.
  if (!EndsWithNewline(file, size)) {
    out << '\n';
    if (!out.flush()) return fault("the write failed");
    ++size;
  }
  while (!buffer.empty()) {
    const std::string& line = buffer.front();
    const uintmax_t add = line.size() + 1;
    // The 1 in `add` is the newline. With a limit of 100 and 90 bytes in the file, a 9-character
    // line just fits, while a 10-character one would make 101 and rotates first. Without the size
    // > 0 test, a line longer than the limit would move an empty file over the older one.
    if (size > 0 && size + add > maxFileBytes) {
      out.close();
      std::error_code ec;
      fs::rename(file, rotated, ec);
      if (ec)
        return fault("cannot move it to " + rotated.filename().string() + " (" + ec.message() +
                     ")");
      size = 0;
      out.open(file, std::ios::binary | std::ios::trunc);
      if (!out) return fault("cannot open the file");
    }
    out << line << '\n';
    out.flush();
    if (!out) return fault("the write failed");
    size += add;
    buffer.pop_front();
  }
  reportedWriteFault = false;
  return true;
}

}  // namespace

void AnalyticsSdk::Init(const fs::path& dataDir) {
  int64_t configured = engine::Settings::Current().GetInt("analytics.max_file_bytes",
                                                          static_cast<int>(kDefaultMaxFileBytes));
  // A zero or negative setting falls back to the default; the check comes before the cast, which
  // would turn -1 into a huge limit.
  Init(dataDir, configured > 0 ? static_cast<size_t>(configured) : kDefaultMaxFileBytes);
}

// Writes nothing itself: events queued earlier go out with the next Flush, or with the next report
// that finds at least 64 waiting.
void AnalyticsSdk::Init(const fs::path& dataDir, size_t maxFileBytes) {
  State& s = S();
  s.dir = dataDir;
  s.maxFileBytes = maxFileBytes > 0 ? maxFileBytes : kDefaultMaxFileBytes;
  s.reportedWriteFault = false;
}

void AnalyticsSdk::Initialize() {
  State& s = S();
  if (s.initialised) return;
  s.initialised = true;
  engine::Log("ANALYTICS: SDK initialised");
}

bool AnalyticsSdk::IsInitialized() { return S().initialised; }

// JSON escapes line breaks inside strings, so an event always stays on one line of the file.
std::string AnalyticsSdk::FormatLine(std::string_view name, const AnalyticsParams& params) {
  nlohmann::ordered_json p = nlohmann::ordered_json::object();
  // A key given twice keeps its first position and takes the last value.
  for (const auto& [key, value] : params) {
    if (const int* i = std::get_if<int>(&value))
      p[key] = *i;
    else
      p[key] = std::get<std::string>(value);
  }
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["time"] = FormatTime(engine::Clock::Now());
  line["event"] = std::string(name);
  line["params"] = std::move(p);
  // Names and values may come from asset files: bytes that are not UTF-8 are
  // written as U+FFFD rather than failing the whole line.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsSdk::ReportEvent(std::string_view name) { ReportEvent(name, {}); }

void AnalyticsSdk::ReportEvent(std::string_view name, const AnalyticsParams& params) {
  State& s = S();
  if (s.buffer.size() >= kMaxBufferedEvents) {
    if (!s.reportedOverflow)
      engine::LogWarning("ANALYTICS: " + std::to_string(kMaxBufferedEvents) +
                         " events are waiting to be written; the oldest are dropped");
    s.reportedOverflow = true;
    s.buffer.pop_front();
  }
  s.buffer.push_back(FormatLine(name, params));
  // From the 64th waiting event on, each report tries a write, so after a fault the next event is
  // also the next attempt.
  if (s.buffer.size() >= kAutoFlushEvents && !s.dir.empty()) s.WriteBuffered(true);
}

bool AnalyticsSdk::Flush() {
  State& s = S();
  bool ok = s.WriteBuffered(true);
  if (ok) s.reportedOverflow = false;
  return ok;
}

void AnalyticsSdk::Shutdown() {
  Flush();
  State& s = S();
  s.dir.clear();
}

size_t AnalyticsSdk::BufferedCount() { return S().buffer.size(); }

fs::path AnalyticsSdk::FilePath() {
  const State& s = S();
  return s.dir.empty() ? fs::path() : s.dir / kFileName;
}

size_t AnalyticsSdk::MaxFileBytes() { return S().maxFileBytes; }

void AnalyticsSdk::Reset() {
  State& s = S();
  s.buffer.clear();
  s.dir.clear();
  s.maxFileBytes = kDefaultMaxFileBytes;
  s.initialised = false;
  s.reportedWriteFault = false;
  s.reportedOverflow = false;
}

}  // namespace sdk
