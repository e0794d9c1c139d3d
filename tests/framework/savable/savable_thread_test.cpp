/*
 * Tests the background saving of a store with real threads and real time. A save raises
 * SavedTimes, the worker polls that number about every 100 ms, and a change makes it write the
 * whole store through the file interface. A failed write is tried again on later passes, and
 * Dispose writes what is still unsaved before it returns. Because of this timing, the tests wait
 * for a condition or allow a range of counts.
 */
#include "framework/savable/savable_thread.h"

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "framework/savable/savable_api.h"
#include "framework/savable/savable_format.h"
#include "savable_test_support.h"

using namespace Template::Scripts::Savable;
using namespace savable_test;
using namespace std::chrono_literals;

namespace {

// With MemoryFile this is just a map key; no such file appears on disk.
constexpr const char* kPath = "worker.bin";

// A container that counts how often the worker looks at it.
class CountingContainer : public ISavableContainer {
 public:
  uint64_t SavedTimes() const override {
    // The method is const, so the counter is mutable; it is atomic because the worker raises it
    // while the test reads it.
    ++polls;
    return changes.load();
  }
  // The method hides the type of the same name inside the class, hence the full qualification here
  // and on the field.
  Template::Scripts::Savable::DataSource DataSource() const override { return data; }

  mutable std::atomic<int> polls{0};
  std::atomic<uint64_t> changes{0};
  // Not guarded by a lock, so it must be filled before a worker can read it.
  Template::Scripts::Savable::DataSource data;
};

TEST(SavableThread, WritesTheStoreAfterAChange) {
  auto file = std::make_shared<MemoryFile>();
  SavableAPI store(SavableContext{kPath}, file);
  store.SaveInt(3, 33);
  ASSERT_TRUE(WaitFor([&] { return file->Writes() == 1; }));
  EXPECT_EQ(file->Get(kPath), SavableFormat::Write(store.DataSource()));
}

// Ten saves 5 ms apart take about 50 ms, half a poll interval. At most one poll should fall inside
// the burst and write part of it, and the next writes the rest.
TEST(SavableThread, BurstOfSavesCostsAtMostTwoWrites) {
  auto file = std::make_shared<MemoryFile>();
  SavableAPI store(SavableContext{kPath}, file);
  std::this_thread::sleep_for(30ms);
  for (int i = 0; i < 10; ++i) {
    store.SaveInt(static_cast<uint16_t>(i), i);
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(WaitFor([&] { return store.SavedTimes() == 10 && file->Writes() >= 1; }));
  // Longer than two poll intervals, so a surplus write would have time to show.
  std::this_thread::sleep_for(250ms);
  EXPECT_LE(file->Writes(), 2);
  EXPECT_EQ(SavableFormat::Read(file->Get(kPath)).CountInts, 10);
}

TEST(SavableThread, FailedWriteIsRetriedUntilItWorks) {
  TempDir dir;
  // The parent folder does not exist yet, which makes the real file interface fail.
  const std::string path = (dir.Path() / "later" / "store.bin").string();
  engine::LogCapture capture;
  SavableAPI store(SavableContext{path}, std::make_shared<DotNetReadFileInterface>());
  store.SaveInt(1, 7);
  std::this_thread::sleep_for(350ms);  // three or four failed passes
  EXPECT_FALSE(fs::exists(path));
  auto errors = capture.Lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);  // once per run of failures, not every pass
  EXPECT_NE(errors[0].find("SAVABLE: cannot save " + path), std::string::npos);

  fs::create_directories(dir.Path() / "later");
  // No new save is made: the worker itself must remember that the earlier change is still
  // unwritten.
  ASSERT_TRUE(WaitFor([&] { return fs::exists(path); }, 1000ms));
  EXPECT_EQ(SavableFormat::Read(ReadAll(path)).Ints, std::vector<int32_t>{7});
}

TEST(SavableThread, AThrowingFileInterfaceCountsAsAFailedWrite) {
  auto file = std::make_shared<MemoryFile>();
  file->SetMode(MemoryFile::Mode::Throw);
  engine::LogCapture capture;
  SavableAPI store(SavableContext{kPath}, file);
  store.SaveInt(1, 1);
  // A second attempt proves that the exception did not end the worker thread.
  ASSERT_TRUE(WaitFor([&] { return file->Attempts() >= 2; }));
  EXPECT_TRUE(capture.Contains("SAVABLE: cannot save worker.bin: device gone; retrying"));
  file->SetMode(MemoryFile::Mode::Ok);
  ASSERT_TRUE(WaitFor([&] { return file->Writes() == 1; }));
}

TEST(SavableThread, DisposeWritesTheLastChanges) {
  auto file = std::make_shared<MemoryFile>();
  SavableAPI store(SavableContext{kPath}, file);
  std::this_thread::sleep_for(20ms);
  store.SaveString(5, "last words");
  store.Dispose();
  // Read with no wait in between, because Dispose must have finished the write by the time it
  // returns.
  EXPECT_EQ(SavableFormat::Read(file->Get(kPath)).Strings, std::vector<std::string>{"last words"});

  // Compared with a snapshot, so the check holds whether the worker or Dispose wrote the text.
  int writes = file->Writes();
  store.SaveInt(1, 1);
  store.Dispose();  // a second disposal does nothing
  std::this_thread::sleep_for(250ms);
  EXPECT_EQ(file->Writes(), writes);  // after disposal nothing is written
}

TEST(SavableThread, DisposeWithNothingNewDoesNotWrite) {
  auto file = std::make_shared<MemoryFile>();
  SavableAPI store(SavableContext{kPath}, file);
  store.SaveInt(1, 1);
  // The change has to be on file before Dispose, otherwise a second write would be right.
  ASSERT_TRUE(WaitFor([&] { return file->Writes() == 1; }));
  store.Dispose();
  EXPECT_EQ(file->Writes(), 1);
}

TEST(SavableThread, StartTwiceWarnsAndRunsOneLoop) {
  // Declared before the worker, which refers to it, so that it is destroyed after it.
  CountingContainer container;
  auto file = std::make_shared<MemoryFile>();
  SavableThread worker(SavableContext{kPath}, file, container);
  // Constructing a SavableThread does not start it; StartAutoSave does.
  EXPECT_FALSE(worker.IsRunning());
  engine::LogCapture capture;
  worker.StartAutoSave();
  worker.StartAutoSave();
  EXPECT_EQ(capture.Count("Thread is already started"), 1u);
  EXPECT_EQ(capture.Lines(engine::LogLevel::Warning),
            std::vector<std::string>{"Thread is already started"});
  std::this_thread::sleep_for(550ms);
  worker.Dispose();
  // One loop polling every 100 ms looks about six times; two would look twelve.
  EXPECT_GE(container.polls.load(), 4);
  // The range leaves room for a slow machine and a few extra looks, yet stays well below the
  // twelve of two loops.
  EXPECT_LE(container.polls.load(), 8);
  EXPECT_FALSE(worker.IsRunning());
}

TEST(SavableThread, WorkerStoppedBeforeStartStillKeepsChangesOnDispose) {
  CountingContainer container;
  container.data.CountInts = 1;
  container.data.IntIds = {2};
  container.data.Ints = {20};
  // One change that no write has covered. The worker is never started, so only its destruction at
  // the end of the block below can save it.
  container.changes = 1;
  auto file = std::make_shared<MemoryFile>();
  { SavableThread worker(SavableContext{kPath}, file, container); }
  EXPECT_EQ(SavableFormat::Read(file->Get(kPath)), container.data);
}

}  // namespace
