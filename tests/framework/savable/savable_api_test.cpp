/*
 * Checks what a store holds in memory, what its background worker writes and what comes back on
 * loading. Saves and deletes change the data at once and raise SavedTimes(); the worker writes the
 * whole store a little later, so a test waits for the write or ends the store, which writes what
 * is left. A read that misses adds its default without counting as a change. Most tests share a
 * MemoryFile with the store, filling it before the store opens and inspecting the writes
 * afterwards; the others use a real file in a temporary folder.
 */
#include "framework/savable/savable_api.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "engine/platform/log.h"
#include "framework/savable/savable_format.h"
#include "savable_test_support.h"

using namespace Template::Scripts::Savable;
using namespace savable_test;
using namespace std::chrono_literals;

namespace {

// Names an entry in the MemoryFile and no file on disk; the same name appears in the error line
// for a short file.
constexpr const char* kPath = "store.bin";

class SavableAPITest : public ::testing::Test {
 protected:
  // Shared with the store, so the written bytes can still be read after the store is disposed.
  std::shared_ptr<MemoryFile> file = std::make_shared<MemoryFile>();
  // The file has been read by the time this returns, so a test has to put its bytes in, and start
  // its log capture, before calling it.
  std::unique_ptr<SavableAPI> Open() {
    return std::make_unique<SavableAPI>(SavableContext{kPath}, file);
  }
};

TEST_F(SavableAPITest, NewStoreOverMissingFileIsEmptyAndWritesSixteenBytes) {
  TempDir dir;
  const std::string path = dir.File("fresh.bin");
  SavableAPI store(SavableContext{path}, std::make_shared<DotNetReadFileInterface>());
  EXPECT_EQ(store.DataSource(), DataSource{});
  EXPECT_EQ(store.SavedTimes(), 0u);
  // Gives the worker time to act, so that the absent file means it had nothing to write.
  std::this_thread::sleep_for(250ms);
  EXPECT_FALSE(fs::exists(path));  // nothing changed yet

  store.DeleteInt(1);  // a change, though nothing is removed
  ASSERT_TRUE(WaitFor([&] { return fs::exists(path); }));
  // An empty store is nothing but its counts: eight kinds with a 16-bit zero each make 16 bytes.
  EXPECT_EQ(ReadAll(path), std::vector<uint8_t>(16, 0));
}

TEST_F(SavableAPITest, KindsAreIndependent) {
  auto store = Open();
  store->SaveInt(7, 5);
  store->SaveString(7, "a");
  EXPECT_EQ(store->GetInt(7, 0), 5);
  EXPECT_EQ(store->GetString(7, " "), "a");
  DataSource d = store->DataSource();
  EXPECT_EQ(d.IntIds, std::vector<uint16_t>{7});
  EXPECT_EQ(d.StringIds, std::vector<uint16_t>{7});
  EXPECT_EQ(store->GetAllIdsOfString(), std::vector<uint16_t>{7});
}

TEST_F(SavableAPITest, ReadMissStoresTheDefaultWithoutAChange) {
  auto store = Open();
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(store->GetInt(9, 3), 3);
  // The first read stored 3 under id 9, so the new default of 8 is ignored.
  EXPECT_EQ(store->GetInt(9, 8), 3);  // now stored
  DataSource d = store->DataSource();
  EXPECT_EQ(d.CountInts, 1);
  EXPECT_EQ(d.IntIds, std::vector<uint16_t>{9});
  EXPECT_EQ(d.Ints, std::vector<int32_t>{3});
  EXPECT_EQ(store->SavedTimes(), 0u);
  std::this_thread::sleep_for(250ms);
  EXPECT_EQ(file->Writes(), 0);

  // An unrelated change brings on the write, and that write carries the default added by the
  // earlier read.
  store->SaveFloat(1, 2.0f);
  ASSERT_TRUE(WaitFor([&] { return file->Writes() >= 1; }));
  DataSource written = SavableFormat::Read(file->Get(kPath));
  EXPECT_EQ(written.IntIds, std::vector<uint16_t>{9});
  EXPECT_EQ(written.Ints, std::vector<int32_t>{3});
}

TEST_F(SavableAPITest, CounterCountsEverySaveAndDelete) {
  auto store = Open();
  store->SaveInt(1, 1);
  store->SaveInt(2, 2);
  store->SaveInt(1, 5);  // overwrite in place
  store->DeleteInt(4);   // absent, still a change
  // Three saves and one delete. The delete counts although id 4 was never there.
  EXPECT_EQ(store->SavedTimes(), 4u);
  DataSource d = store->DataSource();
  // Overwriting id 1 keeps its place, so ids {1, 2} now go with values {5, 2}.
  EXPECT_EQ(d.IntIds, (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(d.Ints, (std::vector<int32_t>{5, 2}));

  store->SaveInt(3, 3);
  // Removes the middle of three entries. Ids and values have to close up together, or id 3 would
  // read another entry's value.
  store->DeleteInt(2);
  d = store->DataSource();
  EXPECT_EQ(d.CountInts, 2);
  EXPECT_EQ(d.IntIds, (std::vector<uint16_t>{1, 3}));
  EXPECT_EQ(d.Ints, (std::vector<int32_t>{5, 3}));
  EXPECT_EQ(store->SavedTimes(), 6u);
}

TEST_F(SavableAPITest, EveryKindSavesReadsAndDeletes) {
  auto store = Open();
  store->SaveInt(1, -4);
  store->SaveUInt(1, 4000000000u);
  store->SaveLong(1, INT64_MIN);
  store->SaveULong(1, UINT64_MAX);
  store->SaveFloat(1, 0.1f);
  store->SaveDouble(1, 0.1);
  store->SaveString(1, "gem");
  store->SaveVector3(1, {1, 2, 3});
  EXPECT_EQ(store->GetInt(1, 0), -4);
  EXPECT_EQ(store->GetUInt(1, 0), 4000000000u);
  EXPECT_EQ(store->GetLong(1, 0), INT64_MIN);
  EXPECT_EQ(store->GetULong(1, 0), UINT64_MAX);
  // 0.1f and 0.1 are different numbers: the stored float is widened to double, so the result
  // equals the float's exact value and not 0.1.
  EXPECT_EQ(store->GetFloat(1, 0), static_cast<double>(0.1f));  // widened, not re-rounded
  EXPECT_EQ(store->GetDouble(1, 0), 0.1);
  EXPECT_EQ(store->GetString(1, ""), "gem");
  EXPECT_EQ(store->GetVector(1), Vector3(1, 2, 3));

  store->DeleteInt(1);
  store->DeleteUInt(1);
  store->DeleteLong(1);
  store->DeleteULong(1);
  store->DeleteFloat(1);
  store->DeleteDouble(1);
  store->DeleteString(1);
  store->DeleteVector(1);
  EXPECT_EQ(store->SavedTimes(), 16u);
  // Compared before the reads below, since a read that misses can add an entry.
  EXPECT_EQ(store->DataSource(), DataSource{});
  EXPECT_EQ(store->GetVector(1), Vector3(0.0f));
  EXPECT_EQ(store->GetString(1, " "), " ");
}

TEST_F(SavableAPITest, StringsAndVectorsSurviveAReopen) {
  TempDir dir;
  const std::string path = dir.File("round.bin");
  auto disk = std::make_shared<DotNetReadFileInterface>();
  {
    SavableAPI store(SavableContext{path}, disk);
    store.SaveString(1, "first");
    store.SaveString(2, "");
    store.SaveVector3(1, {1, 0, 0});
    store.SaveVector3(2, {0, 1, 0});
    store.SaveVector3(3, {0, 0, -1});
  }  // disposal writes the last changes
  SavableAPI reopened(SavableContext{path}, disk);
  DataSource d = reopened.DataSource();
  EXPECT_EQ(d.CountString, 2);
  EXPECT_EQ(d.Strings, (std::vector<std::string>{"first", ""}));
  EXPECT_EQ(d.CountVector3, 3);
  EXPECT_EQ(reopened.GetVector(3), Vector3(0, 0, -1));
}

TEST_F(SavableAPITest, LoadsAnExistingFile) {
  file->Put(kPath, Fixture("all_kinds.bin"));
  auto store = Open();
  EXPECT_EQ(store->GetInt(300, 0), INT32_MAX);
  EXPECT_EQ(store->GetULong(4, 0), UINT64_MAX);
  EXPECT_EQ(store->GetString(10, ""),
            "\xC3\x9Cn\xC3\xAF"
            "code \xE2\x9C\x93");
  EXPECT_EQ(store->GetVector(13), Vector3(-1, 0.5f, 100));
  // Loading is not a change, so a store that was just opened has nothing to write.
  EXPECT_EQ(store->SavedTimes(), 0u);
}

TEST_F(SavableAPITest, ShortFileLogsOneLineNamingFileAndField) {
  file->Put(kPath, Fixture("short_in_longs.bin"));
  engine::LogCapture capture;
  auto store = Open();
  EXPECT_EQ(capture.Lines(engine::LogLevel::Error),
            std::vector<std::string>{
                "SAVABLE: store.bin: file ends early in the long section (values); the rest "
                "reads as defaults"});
  // The ints were read before the file broke off in the long section, so they are kept.
  EXPECT_EQ(store->GetInt(7, 0), 5);
}

TEST_F(SavableAPITest, EmptyFileLoadsQuietly) {
  file->Put(kPath, {});
  engine::LogCapture capture;
  auto store = Open();
  // A file without any bytes counts as an empty store; the error line is for one that breaks off
  // partway.
  EXPECT_TRUE(capture.Lines(engine::LogLevel::Error).empty());
  EXPECT_EQ(store->DataSource(), DataSource{});
}

TEST_F(SavableAPITest, FullKindRefusesANewIdentifier) {
  // 65535 ints is as many as the 16-bit count can say; a 65536th would wrap
  // it to 0 and write a file whose count no longer matches its values.
  DataSource full;
  full.CountInts = 65535;
  // Takes ids 0 to 65534, which leaves 65535 as the one id not yet used. Id and index are equal,
  // so id 12 is found at Ints[12] below.
  for (uint32_t i = 0; i < 65535; ++i) {
    full.IntIds.push_back(static_cast<uint16_t>(i));
    full.Ints.push_back(static_cast<int32_t>(i));
  }
  file->Put(kPath, SavableFormat::Write(full));
  auto store = Open();
  engine::LogCapture capture;
  store->SaveInt(65535, 1);
  EXPECT_EQ(capture.Lines(engine::LogLevel::Error),
            std::vector<std::string>{"SAVABLE: the int kind is full (65535 entries); id 65535 "
                                     "not saved"});
  // A refused save is not a change and must not set off a write.
  EXPECT_EQ(store->SavedTimes(), 0u);
  // The caller still gets its default, although the full kind has no room to store it.
  EXPECT_EQ(store->GetInt(65535, 4), 4);
  store->SaveInt(12, -12);  // overwriting still works
  DataSource d = store->DataSource();
  EXPECT_EQ(d.CountInts, 65535);
  EXPECT_EQ(d.Ints[12], -12);
  store->Dispose();
  EXPECT_EQ(SavableFormat::Read(file->Get(kPath)).CountInts, 65535);
}

TEST_F(SavableAPITest, WorkerOnlyEverWritesConsistentFiles) {
  auto store = Open();
  // Main-thread changes racing the worker's copies for a few passes.
  auto end = std::chrono::steady_clock::now() + 450ms;
  uint16_t id = 0;
  while (std::chrono::steady_clock::now() < end) {
    // Lengths run from 0 to 49, so the size of the file keeps changing between the worker's
    // copies.
    store->SaveString(id, std::string(id % 50, 's'));
    store->SaveVector3(static_cast<uint16_t>(id / 2), {1, 2, 3});
    if (id % 3 == 0) store->DeleteString(static_cast<uint16_t>(id / 3));
    // A miss adds an entry without raising the counter, so reads alter the data during the race as
    // well.
    store->GetInt(id, 1);
    id = static_cast<uint16_t>((id + 1) % 2000);
  }
  // Has to come before the history is taken: it writes the last changes, which makes the final
  // entry comparable with the store.
  store->Dispose();
  auto history = file->History();
  ASSERT_GE(history.size(), 2u);
  for (const auto& bytes : history) {
    LoadIssue issue;
    DataSource d = SavableFormat::Read(bytes, &issue);
    ASSERT_FALSE(issue.Any());
    // Writing back what was read must give the same bytes. A count that disagreed with its values,
    // as from a copy taken halfway through a save, would show up here or as a load issue.
    ASSERT_EQ(SavableFormat::Write(d), bytes);  // nothing left over or missing
  }
  EXPECT_EQ(SavableFormat::Read(history.back()), store->DataSource());
}

}  // namespace
