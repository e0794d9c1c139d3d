#pragma once
// The platform log: three levels, written to every installed sink.
//
// Sinks: standard error and <data-dir>/log.txt in the game; tests install a
// LogCapture to read exact lines. Thread-safe: the savable store's worker
// thread logs too.
//
// The console may show less than the file: the game keeps the global level
// at Info so that log.txt holds every line, and gives the standard-error sink
// its own minimum (--log-level).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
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

// Writes "[warning] line" style lines to standard error, those at `minimum`
// and above.
std::shared_ptr<LogSink> MakeStderrSink(LogLevel minimum = LogLevel::Info);

// Appends "[level] line" lines to a file that is bounded: a line that would
// take it past `maxBytes` first moves it to "<path>.1" (replacing the older
// one), so a long soak keeps at most about twice the bound on disk.
class FileLogSink final : public LogSink {
 public:
  static constexpr uint64_t kDefaultMaxBytes = 1048576;  ///< [bytes] log.max_file_bytes

  // Null (and logs nothing) when the file can't be opened for appending.
  static std::shared_ptr<FileLogSink> Open(const std::string& path,
                                           uint64_t maxBytes = kDefaultMaxBytes);
  void Write(LogLevel level, std::string_view line) override;
  void SetMaxBytes(uint64_t maxBytes);  ///< [bytes] [>0]
  const std::string& path() const { return path_; }

 private:
  FileLogSink(std::string path, std::FILE* file, uint64_t size, uint64_t maxBytes);
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::string path_;
  std::unique_ptr<std::FILE, Closer> file_;
  uint64_t size_ = 0;
  uint64_t maxBytes_ = kDefaultMaxBytes;
  bool reportedFault_ = false;
};
// The same as FileLogSink::Open with the default bound.
std::shared_ptr<LogSink> MakeFileSink(const std::string& path);

// [SECTION] console progress
// One line at the bottom of a terminal that rewrites itself ("\r", erase to
// the end of the line): progress of a long run. Only on a terminal: when
// standard error is a pipe or a file nothing is written, so neither CI logs
// nor log.txt nor a summary ever hold it. Log lines written to standard
// error clear it first and draw it again after, so the two never mix.
class ConsoleProgress {
 public:
  // `interval`: the least wall time between two updates of the line.
  explicit ConsoleProgress(double intervalSeconds = 3.0);
  ~ConsoleProgress();  // clears the line
  ConsoleProgress(const ConsoleProgress&) = delete;
  ConsoleProgress& operator=(const ConsoleProgress&) = delete;

  // True when the line should be redrawn now (a terminal, and the interval
  // has passed since the last Show or since construction). `nowSeconds` is
  // wall time in seconds; negative reads the steady clock.
  bool Due(double nowSeconds = -1);
  void Show(std::string_view text, double nowSeconds = -1);
  void Clear();

  // Tests: treat standard error as a terminal or not (default: isatty).
  static void SetTerminalForTesting(std::optional<bool> terminal);

 private:
  double interval_;
  double last_;
};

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
