#include "framework/savable/savable_thread.h"

#include <fmt/format.h>

#include <exception>

#include "engine/platform/log.h"
#include "framework/savable/savable_format.h"

namespace Template::Scripts::Savable {

SavableThread::SavableThread(SavableContext context, std::shared_ptr<IFileInterface> file,
                             ISavableContainer& container)
    : _file(std::move(file)), _context(std::move(context)), _container(container) {}

SavableThread::~SavableThread() { Dispose(); }

void SavableThread::StartAutoSave() {
  if (_isAutoSave.load()) {
    engine::LogWarning("Thread is already started");
    return;
  }
  if (_disposed) {
    engine::LogWarning("SAVABLE: worker for " + _context.SourceFilePath +
                       " is disposed; not started again");
    return;
  }
  if (_thread.joinable()) _thread.join();
  _isAutoSave.store(true);
  _thread = std::thread([this] { Loop(); });
}

void SavableThread::Dispose() {
  {
    // Under the sleep lock so the loop cannot miss the wake-up between its
    // test of the flag and its wait.
    std::lock_guard lock(_sleepMutex);
    _isAutoSave.store(false);
  }
  _wake.notify_all();
  if (_thread.joinable()) _thread.join();
  if (_disposed) return;
  _disposed = true;
  uint64_t t = _container.SavedTimes();
  if (t > _currentSaveTime) WriteOnce(t, true);
}

void SavableThread::ReadFile(DataSource& data) {
  std::vector<uint8_t> bytes;
  if (_file) bytes = _file->ReadBytes(_context.SourceFilePath);
  LoadIssue issue;
  data = SavableFormat::Read(bytes, &issue);
  // An empty file is a store that was never written, not a damaged one.
  if (issue.Any() && !bytes.empty()) {
    engine::LogError(fmt::format(
        "SAVABLE: {}: {} in the {} section ({}); the rest reads as defaults",
        _context.SourceFilePath, issue.corrupt ? "bad string length" : "file ends early",
        issue.section, issue.field));
  }
}

void SavableThread::Loop() {
  std::unique_lock lock(_sleepMutex);
  while (_isAutoSave.load()) {
    lock.unlock();
    uint64_t t = _container.SavedTimes();
    if (t > _currentSaveTime) WriteOnce(t, false);
    lock.lock();
    // Only Dispose wakes the loop early, and then only to end it: the write
    // timing stays one pass per interval.
    _wake.wait_for(lock, kPollInterval, [this] { return !_isAutoSave.load(); });
  }
}

void SavableThread::WriteOnce(uint64_t t, bool last) {
  WriteResult result;
  try {
    DataSource copy = _container.DataSource();
    _buffer.clear();
    SavableFormat::WriteTo(copy, _buffer);
    result = _file ? _file->WriteBytes(_context.SourceFilePath, _buffer)
                   : WriteResult{false, "no file interface"};
  } catch (const std::exception& e) {
    result = {false, e.what()};
  } catch (...) {
    result = {false, "unknown error"};
  }
  if (result.ok) {
    _currentSaveTime = t;
    _failureLogged = false;
    return;
  }
  _currentSaveTime = 0;
  if (last) {
    engine::LogError(fmt::format("SAVABLE: cannot save {}: {}; the last changes are lost",
                                 _context.SourceFilePath, result.error));
  } else if (!_failureLogged) {
    // Once per run of failures: the retry every pass would flood the log.
    engine::LogError(fmt::format("SAVABLE: cannot save {}: {}; retrying", _context.SourceFilePath,
                                 result.error));
    _failureLogged = true;
  }
}

}  // namespace Template::Scripts::Savable
