/*
 * Sends each log line, under one process-wide lock, first to the captures and then, if its level
 * reaches the minimum, to the installed sinks. The sinks built here write to standard error,
 * around a progress line, or to a file that is moved aside when full. The sink lists, the minimum
 * level and the progress text live in one shared state, so the console sink can erase and redraw
 * what ConsoleProgress put there. The lock is not recursive and stays held during Write, so a sink
 * or capture that logs would block on itself.
 */
#include "engine/platform/log.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::shared_ptr<LogSink>> sinks;
  std::vector<std::shared_ptr<LogSink>> captures;  // see every level
  LogLevel minimum = LogLevel::Info;
  // The console's progress line, shown at the bottom of the terminal.
  std::string progress;
  // True only while the text is really on the terminal; off a terminal, progress can hold text
  // with this still false.
  bool progressShown = false;
  std::optional<bool> terminalForTesting;
};

// Built on first use, so code that logs during static initialisation elsewhere still finds it
// constructed.
LogState& State() {
  static LogState state;
  return state;
}

// Callers hold the log's lock, which guards the test override. The override is looked at on each
// call, but isatty is asked only once, so redirecting standard error later goes unnoticed.
bool StderrIsTerminal(const LogState& s) {
  if (s.terminalForTesting) return *s.terminalForTesting;
  static const bool terminal = isatty(STDERR_FILENO) == 1;
  return terminal;
}

// "\r" and erase-to-end-of-line: the cursor is back at the start of an empty line.
void EraseProgress(LogState& s) {
  if (!s.progressShown) return;
  std::fputs("\r\033[K", stderr);
  s.progressShown = false;
}

void DrawProgress(LogState& s) {
  if (s.progress.empty() || !StderrIsTerminal(s)) return;
  std::fprintf(stderr, "\r\033[K%s", s.progress.c_str());
  std::fflush(stderr);
  s.progressShown = true;
}

class StderrSink final : public LogSink {
 public:
  explicit StderrSink(LogLevel minimum) : minimum_(minimum) {}
  // Called with the log's lock held (LogAt), like every sink.
  void Write(LogLevel level, std::string_view line) override {
    if (level < minimum_) return;
    LogState& s = State();
    // Read before EraseProgress, which resets the flag; read after it, the progress line would
    // never come back.
    const bool redraw = s.progressShown;
    EraseProgress(s);
    if (level == LogLevel::Info) {
      std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    } else {
      auto name = LogLevelName(level);
      std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(name.size()), name.data(),
                   static_cast<int>(line.size()), line.data());
    }
    if (redraw) DrawProgress(s);
  }

 private:
  LogLevel minimum_;
};

// The steady clock has an arbitrary origin, so only differences between two readings mean
// anything; setting the system time does not disturb them.
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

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
  // Captures come before the level test, which is how they see lines the sinks never get. Holding
  // the lock over both loops gives each sink the lines of all threads whole and in one order.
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
  // Drops every entry for this sink, so one that was added twice, and got each line twice, is gone
  // after one call.
  v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}

void RemoveAllLogSinks() {
  std::lock_guard lock(State().mutex);
  State().sinks.clear();
}

std::shared_ptr<LogSink> MakeStderrSink(LogLevel minimum) {
  return std::make_shared<StderrSink>(minimum);
}

FileLogSink::FileLogSink(std::string path, std::FILE* file, uint64_t size, uint64_t maxBytes)
    : path_(std::move(path)), file_(file), size_(size), maxBytes_(maxBytes > 0 ? maxBytes : 1) {}

std::shared_ptr<FileLogSink> FileLogSink::Open(const std::string& path, uint64_t maxBytes) {
  std::error_code ec;
  // A directory or a device in the log's place would open, then swallow or
  // refuse every line: only a regular file (or none yet) will do.
  auto status = std::filesystem::status(path, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    return nullptr;
  // Append mode puts each write at the end wherever the position is; the "+" allows the read of
  // the last byte below.
  std::FILE* file = std::fopen(path.c_str(), "ab+");
  if (!file) return nullptr;
  uint64_t size = 0;
  // Counts what earlier runs left, so the bound holds for the whole file and not just for this
  // run's lines.
  if (std::fseek(file, 0, SEEK_END) == 0) {
    long at = std::ftell(file);
    size = at > 0 ? static_cast<uint64_t>(at) : 0;
  }
  // A run killed mid-write leaves a torn last line; the next line starts
  // fresh instead of being glued onto it.
  if (size > 0 && std::fseek(file, -1, SEEK_END) == 0 && std::fgetc(file) != '\n') {
    // C requires a reposition between a read and a write on the same stream.
    std::fseek(file, 0, SEEK_END);
    std::fputc('\n', file);
    ++size;
  }
  return std::shared_ptr<FileLogSink>(new FileLogSink(path, file, size, maxBytes));
}

void FileLogSink::SetMaxBytes(uint64_t maxBytes) { maxBytes_ = maxBytes > 0 ? maxBytes : 1; }

void FileLogSink::Write(LogLevel level, std::string_view line) {
  if (!file_) return;
  auto name = LogLevelName(level);
  // For a warning "abc" this is 7 + 3 + 3 + 1 = 14, the bytes of "[warning] abc" and its newline.
  const uint64_t add = name.size() + 3 + line.size() + 1;  // "[" name "] " line "\n"
  // With a bound of 100, a 14-byte line still fits at size 86 but moves the file at 87. The test
  // for an empty file lets a line longer than the bound be written instead of moving an empty file
  // aside.
  if (size_ > 0 && size_ + add > maxBytes_) {
    // The log lock is held: nothing else writes this file meanwhile.
    file_.reset();
    std::error_code ec;
    std::filesystem::rename(path_, path_ + ".1", ec);
    // After a failed rename, appending keeps the old lines, and the count restarting at zero puts
    // off the next attempt until about another maxBytes_ has been written.
    file_.reset(std::fopen(path_.c_str(), ec ? "ab" : "wb"));
    size_ = 0;
    if (ec && !reportedFault_) {
      // Cannot log from inside a sink; standard error is the only way left.
      reportedFault_ = true;
      std::fprintf(stderr, "[error] LOG: cannot move %s aside (%s); it keeps growing\n",
                   path_.c_str(), ec.message().c_str());
    }
    // From here on file_ stays null, so later lines are dropped at the top of Write.
    if (!file_) return;
  }
  std::fprintf(file_.get(), "[%.*s] %.*s\n", static_cast<int>(name.size()), name.data(),
               static_cast<int>(line.size()), line.data());
  std::fflush(file_.get());
  size_ += add;
}

std::shared_ptr<LogSink> MakeFileSink(const std::string& path) { return FileLogSink::Open(path); }

ConsoleProgress::ConsoleProgress(double intervalSeconds)
    : interval_(intervalSeconds), last_(SteadySeconds()) {}

ConsoleProgress::~ConsoleProgress() { Clear(); }

bool ConsoleProgress::Due(double now) {
  if (now < 0) now = SteadySeconds();
  std::lock_guard lock(State().mutex);
  return StderrIsTerminal(State()) && now - last_ >= interval_;
}

void ConsoleProgress::Show(std::string_view text, double now) {
  if (now < 0) now = SteadySeconds();
  last_ = now;
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Kept even when nothing is drawn, because StderrSink redraws from this copy after a log line.
  s.progress.assign(text);
  DrawProgress(s);
}

// The progress line is shared, so clearing or destroying one ConsoleProgress also wipes text shown
// by another.
void ConsoleProgress::Clear() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  EraseProgress(s);
  s.progress.clear();
  std::fflush(stderr);
}

void ConsoleProgress::SetTerminalForTesting(std::optional<bool> terminal) {
  std::lock_guard lock(State().mutex);
  State().terminalForTesting = terminal;
}

// The limit counts input bytes, not output characters, and an escaped byte takes four. With
// maxChars 2, "a", newline, "b" gives "a\x0a..."; a text of exactly maxChars bytes gets no dots.
std::string EscapeForLog(std::string_view text, size_t maxChars) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(std::min(text.size(), maxChars) + 3);
  size_t shown = 0;
  // Unsigned, so bytes from 0x80 up cannot turn negative and index kHex out of range.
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

// Has its own mutex so that readers need not stop the log. LogAt takes the log's lock first and
// this one second; the readers take only this one, so the two cannot deadlock.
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
  // Waits for a LogAt in progress, so no line arrives once the capture is removed.
  std::lock_guard lock(State().mutex);
  auto& v = State().captures;
  v.erase(std::remove(v.begin(), v.end(), std::static_pointer_cast<LogSink>(impl_)), v.end());
}

// Returns a copy, which the caller can walk while other threads go on logging.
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

// Takes no lock itself, since Count locks the same non-recursive mutex. The match is on the whole
// line, without any level prefix.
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
