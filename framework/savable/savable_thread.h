#pragma once
// The savable store's worker: every 100 ms it compares the store's change
// counter with the counter of its last good write and rewrites the whole file
// when the store moved on. The main thread never waits for the disk.
//
// A failed write sets the remembered counter to 0, so the next pass tries
// again; the first failure of a run of them is logged. Disposal stops the
// loop and then writes whatever changed since the last pass, so closing the
// game right after a save keeps it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "framework/savable/data_source.h"
#include "framework/savable/file_interface.h"
#include "framework/savable/savable_container.h"

namespace Template::Scripts::Savable {

class SavableThread {
 public:
  static constexpr std::chrono::milliseconds kPollInterval{100};

  // Stores the three and leaves the loop stopped. `container` must outlive
  // the worker (the store owns its worker, so it does).
  SavableThread(SavableContext context, std::shared_ptr<IFileInterface> file,
                ISavableContainer& container);
  ~SavableThread();
  SavableThread(const SavableThread&) = delete;
  SavableThread& operator=(const SavableThread&) = delete;

  // Starts the loop once; a second call logs "Thread is already started".
  void StartAutoSave();
  // Stops the loop, waits for it, then writes the last changes. Idempotent;
  // after it no further writes happen.
  void Dispose();
  // The load, on the calling thread, before the loop starts. A file that
  // falls short or holds a bad string length logs one error line naming the
  // file, the section and the field; what is missing reads as defaults.
  void ReadFile(DataSource& data);

  bool IsRunning() const { return _isAutoSave.load(); }

 private:
  void Loop();
  // One write of the store as of counter value `t`. `last` marks the write
  // on disposal, which has no retry after it.
  void WriteOnce(uint64_t t, bool last);

  std::shared_ptr<IFileInterface> _file;
  SavableContext _context;
  ISavableContainer& _container;
  uint64_t _currentSaveTime = 0;  // touched by the loop, and by Dispose after the join
  std::atomic<bool> _isAutoSave{false};
  bool _disposed = false;
  bool _failureLogged = false;
  std::vector<uint8_t> _buffer;

  std::thread _thread;
  std::mutex _sleepMutex;
  std::condition_variable _wake;
};

}  // namespace Template::Scripts::Savable
