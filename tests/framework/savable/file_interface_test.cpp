#include "framework/savable/file_interface.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/platform/log.h"
#include "savable_test_support.h"

using namespace Template::Scripts::Savable;
using namespace savable_test;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(DotNetReadFileInterface, WriteCreatesAndReplacesWithoutLeavingTheTemp) {
  TempDir dir;
  const std::string path = dir.File("store.bin");
  DotNetReadFileInterface file;
  ASSERT_TRUE(file.WriteBytes(path, Bytes("a much longer first content")).ok);
  ASSERT_TRUE(file.WriteBytes(path, Bytes("short")).ok);
  EXPECT_EQ(file.ReadBytes(path), Bytes("short"));
  EXPECT_FALSE(fs::exists(DotNetReadFileInterface::TempPathFor(path)));
  ASSERT_TRUE(file.WriteBytes(path, {}).ok);
  EXPECT_TRUE(file.ReadBytes(path).empty());
}

TEST(DotNetReadFileInterface, NewContentArrivesByRenameNotInPlace) {
  // A reader holding the old file keeps seeing the old bytes whole: the new
  // content went into a separate file that then took the name. A rewrite in
  // place would have shown the reader a torn or truncated file.
  TempDir dir;
  const std::string path = dir.File("store.bin");
  DotNetReadFileInterface file;
  ASSERT_TRUE(file.WriteBytes(path, Bytes("old content")).ok);
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(file.WriteBytes(path, Bytes("new")).ok);
  char buf[32] = {};
  ssize_t n = ::pread(fd, buf, sizeof buf, 0);
  ::close(fd);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), "old content");
  EXPECT_EQ(file.ReadBytes(path), Bytes("new"));
}

TEST(DotNetReadFileInterface, FailedWriteLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string path = dir.File("store.bin");
  DotNetReadFileInterface file;
  ASSERT_TRUE(file.WriteBytes(path, Bytes("kept")).ok);
  // Something in the way of the temporary file.
  fs::create_directory(DotNetReadFileInterface::TempPathFor(path));
  WriteResult r = file.WriteBytes(path, Bytes("lost"));
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find(DotNetReadFileInterface::TempPathFor(path)), std::string::npos);
  EXPECT_EQ(file.ReadBytes(path), Bytes("kept"));
}

TEST(DotNetReadFileInterface, ReadingMissingAndUnreadableFiles) {
  TempDir dir;
  DotNetReadFileInterface file;
  engine::LogCapture capture;
  EXPECT_TRUE(file.ReadBytes(dir.File("none.bin")).empty());
  EXPECT_TRUE(capture.Entries().empty());  // no file is an empty store, not an error

  EXPECT_TRUE(file.ReadBytes(dir.Path().string()).empty());  // a folder
  auto errors = capture.Lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("SAVABLE: cannot read " + dir.Path().string(), 0), 0u);
}

// A store that failed to read its file starts empty; writing that empty
// store over the player's file would lose it.
TEST(DotNetReadFileInterface, NeverReplacesAFileItCouldNotRead) {
  TempDir dir;
  DotNetReadFileInterface file;
  engine::LogCapture capture;
  const std::string path = dir.Path().string();  // exists, cannot be read as a file
  file.ReadBytes(path);
  WriteResult r = file.WriteBytes(path, Bytes("new"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "refusing to replace " + path + ", which could not be read");
  EXPECT_FALSE(std::filesystem::exists(DotNetReadFileInterface::TempPathFor(path)));
  // Other files are written as before.
  EXPECT_TRUE(file.WriteBytes(dir.File("other.bin"), Bytes("ok")).ok);
}

}  // namespace
