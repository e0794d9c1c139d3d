/*
 * Tests reading a whole file into memory in one call, with a short reason in words when that
 * fails. One folder is filled with plain files, links, a pipe and a device, and each path must
 * give either the exact bytes or its own reason. Both output forms, string and byte vector, are
 * covered, as are the size limit and a file without read permission.
 */
#include "engine/platform/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::ReadWholeFile;
using turf_test::InChildWithoutRoot;
using turf_test::TempDir;
using turf_test::WriteAll;

TEST(ReadWholeFile, ReadsPlainFilesWholeAndNamesEveryOtherKindOfPath) {
  TempDir dir;
  // The length is given because the text holds a zero byte, where a plain literal would stop: 8
  // bytes of JSON, the zero, 0xff and 5 more make 15.
  const std::string bytes("{\"a\": 1}\0\xff tail", 15);
  WriteAll(dir / "plain.json", bytes);
  WriteAll(dir / "empty.json", "");
  fs::create_directory(dir / "folder.json");
  fs::create_symlink(dir / "gone.json", dir / "dangling.json");
  fs::create_symlink(dir / "loop-b", dir / "loop-a");
  fs::create_symlink(dir / "loop-a", dir / "loop-b");
  fs::create_symlink(dir / "plain.json", dir / "link.json");
  // Nothing ever writes to this pipe, so an ordinary blocking open for reading would wait forever.
  ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "zero.json");

  struct Case {
    const char* name;
    std::string want;   // the bytes, when it reads
    std::string error;  // the reason, when it does not
  };
  const std::vector<Case> cases = {
      {"plain.json", bytes, ""},
      {"empty.json", "", ""},
      {"link.json", bytes, ""},
      {"missing.json", "", "no such file"},
      {"plain.json/inner", "", "no such file (a folder on its path is a file)"},
      {"folder.json", "", "is a directory"},
      {"dangling.json", "", "is a link to a missing file"},
      {"loop-a", "", "is a link that loops"},
      // Neither may hang or fill the memory.
      {"pipe.json", "", "is not a regular file"},
      {"zero.json", "", "is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from "stale" shows that both outputs are overwritten: a failure empties out and a
    // success empties error.
    std::string out = "stale", error = "stale";
    EXPECT_EQ(ReadWholeFile(dir / c.name, out, error), c.error.empty());
    EXPECT_EQ(out, c.want);
    EXPECT_EQ(error, c.error);
  }

  std::vector<uint8_t> raw;
  std::string error;
  ASSERT_TRUE(ReadWholeFile(dir / "plain.json", raw, error));
  EXPECT_EQ(std::string(raw.begin(), raw.end()), bytes);
  // The file is 15 bytes, one over the limit of 14. raw still holds the bytes of the read above,
  // so finding it empty proves that a refusal clears it.
  EXPECT_FALSE(ReadWholeFile(dir / "plain.json", raw, error, 14));
  EXPECT_TRUE(raw.empty());
  EXPECT_EQ(error, "is larger than 14 bytes");
}

TEST(ReadWholeFile, UnreadableFileIsPermissionDenied) {
  TempDir dir;
  WriteAll(dir / "secret.json", "{}");
  fs::permissions(dir / "secret.json", fs::perms::owner_write);
  // The folder is opened to everyone so that the child can still reach the file after giving up
  // root. The refusal then comes from the file's own mode.
  fs::permissions(dir.path(), fs::perms::all);
  // Root reads files whatever their mode, hence the child. Its result comes back as a number: 0
  // for the expected refusal, 1 if the file was read, 2 for a wrong reason.
  const int status = InChildWithoutRoot([&] {
    std::string out, error;
    if (ReadWholeFile(dir / "secret.json", out, error)) return 1;
    return error == "permission denied" ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
