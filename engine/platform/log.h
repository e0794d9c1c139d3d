#pragma once
// The platform log: three levels, written to every installed sink.
//
// Sinks: standard error and <data-dir>/log.txt in the game; tests install a
// LogCapture to read exact lines. Thread-safe: the savable store's worker
// thread logs too.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

std::string_view LogLevelName(LogLevel level);

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view line) = 0;
};

void Log(std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);
void LogAt(LogLevel level, std::string_view line);

// Lines below this level are dropped before reaching any sink.
void SetLogLevel(LogLevel minimum);
LogLevel GetLogLevel();

void AddLogSink(std::shared_ptr<LogSink> sink);
void RemoveLogSink(const std::shared_ptr<LogSink>& sink);
void RemoveAllLogSinks();

// Writes "[warning] line" style lines to standard error.
std::shared_ptr<LogSink> MakeStderrSink();
// Appends to a file; returns null (and logs nothing) when the file can't be opened.
std::shared_ptr<LogSink> MakeFileSink(const std::string& path);

// Makes outside text (a stored key, a link, a file's content) safe to put in a
// log line: control characters and bytes above 0x7e become \xNN escapes, and
// text longer than `maxChars` is cut with "...", so one line stays one line.
// A backslash is escaped too, so an escape in the output is never ambiguous.
std::string EscapeForLog(std::string_view text, size_t maxChars = 80);

struct LogEntry {
  LogLevel level;
  std::string line;
};

// Collects every line logged while it lives (all levels, ignoring the level
// filter), for tests that check exact log lines.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> Entries() const;
  std::vector<std::string> Lines(LogLevel level) const;
  bool Contains(std::string_view line) const;
  size_t Count(std::string_view line) const;
  void Clear();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine
