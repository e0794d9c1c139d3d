#include "engine/platform/log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::shared_ptr<LogSink>> sinks;
  std::vector<std::shared_ptr<LogSink>> captures;  // see every level
  LogLevel minimum = LogLevel::Info;
};

LogState& State() {
  static LogState state;
  return state;
}

class StderrSink final : public LogSink {
 public:
  void Write(LogLevel level, std::string_view line) override {
    if (level == LogLevel::Info) {
      std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    } else {
      auto name = LogLevelName(level);
      std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(name.size()), name.data(),
                   static_cast<int>(line.size()), line.data());
    }
  }
};

class FileSink final : public LogSink {
 public:
  explicit FileSink(std::ofstream out) : out_(std::move(out)) {}
  void Write(LogLevel level, std::string_view line) override {
    out_ << '[' << LogLevelName(level) << "] " << line << '\n';
    out_.flush();
  }

 private:
  std::ofstream out_;
};

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void LogAt(LogLevel level, std::string_view line) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  for (auto& c : s.captures) c->Write(level, line);
  if (level < s.minimum) return;
  for (auto& sink : s.sinks) sink->Write(level, line);
}

void Log(std::string_view line) { LogAt(LogLevel::Info, line); }
void LogWarning(std::string_view line) { LogAt(LogLevel::Warning, line); }
void LogError(std::string_view line) { LogAt(LogLevel::Error, line); }

void SetLogLevel(LogLevel minimum) {
  std::lock_guard lock(State().mutex);
  State().minimum = minimum;
}

LogLevel GetLogLevel() {
  std::lock_guard lock(State().mutex);
  return State().minimum;
}

void AddLogSink(std::shared_ptr<LogSink> sink) {
  if (!sink) return;
  std::lock_guard lock(State().mutex);
  State().sinks.push_back(std::move(sink));
}

void RemoveLogSink(const std::shared_ptr<LogSink>& sink) {
  std::lock_guard lock(State().mutex);
  auto& v = State().sinks;
  v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}

void RemoveAllLogSinks() {
  std::lock_guard lock(State().mutex);
  State().sinks.clear();
}

std::shared_ptr<LogSink> MakeStderrSink() { return std::make_shared<StderrSink>(); }

std::shared_ptr<LogSink> MakeFileSink(const std::string& path) {
  std::ofstream out(path, std::ios::app);
  if (!out) return nullptr;
  return std::make_shared<FileSink>(std::move(out));
}

std::string EscapeForLog(std::string_view text, size_t maxChars) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(std::min(text.size(), maxChars) + 3);
  size_t shown = 0;
  for (unsigned char c : text) {
    if (shown == maxChars) {
      out += "...";
      break;
    }
    if (c < 0x20 || c > 0x7e || c == '\\') {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    } else {
      out += static_cast<char>(c);
    }
    ++shown;
  }
  return out;
}

struct LogCapture::Impl final : LogSink {
  mutable std::mutex mutex;
  std::vector<LogEntry> entries;
  void Write(LogLevel level, std::string_view line) override {
    std::lock_guard lock(mutex);
    entries.push_back({level, std::string(line)});
  }
};

LogCapture::LogCapture() : impl_(std::make_shared<Impl>()) {
  std::lock_guard lock(State().mutex);
  State().captures.push_back(impl_);
}

LogCapture::~LogCapture() {
  std::lock_guard lock(State().mutex);
  auto& v = State().captures;
  v.erase(std::remove(v.begin(), v.end(), std::static_pointer_cast<LogSink>(impl_)), v.end());
}

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->entries;
}

std::vector<std::string> LogCapture::Lines(LogLevel level) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<std::string> out;
  for (auto& e : impl_->entries)
    if (e.level == level) out.push_back(e.line);
  return out;
}

bool LogCapture::Contains(std::string_view line) const { return Count(line) > 0; }

size_t LogCapture::Count(std::string_view line) const {
  std::lock_guard lock(impl_->mutex);
  return static_cast<size_t>(std::count_if(impl_->entries.begin(), impl_->entries.end(),
                                           [&](const LogEntry& e) { return e.line == line; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(impl_->mutex);
  impl_->entries.clear();
}

}  // namespace engine
