/*
 * Tests what the game asks of the device it runs on: opening web links, keeping a device id on
 * disk, and holding a few run-wide flags. Device is used through static calls, so its state
 * outlasts a single test, and each link test installs the opener it needs before opening anything.
 * Links are checked first against an opener that just records, then against a fake xdg-open found
 * through PATH. The id tests compare three things: the id returned, the file left behind and the
 * warnings logged.
 */
#include "engine/platform/device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/core/statics.h"
#include "engine/platform/log.h"
#include "engine/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::Device;
using engine::LogCapture;
using engine::LogLevel;
using turf_test::ReadAll;
using turf_test::TempDir;
using turf_test::WriteAll;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied into a string before setenv runs, since setenv may invalidate the
  // pointer getenv returned. The name is kept as a bare pointer, so it has to outlive this object;
  // string literals do.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  // Empty when the variable was unset, which differs from set to "". The destructor then unsets it
  // instead of leaving an empty value.
  std::optional<std::string> old_;
};

// ---------------------------------------------------------------------------
// Links

struct LinkCase {
  std::string url;
  std::string warning;  // empty: the link opens
};

// The refusals go from the outside in: scheme, host present, bytes allowed, then host and port
// form. A warning quotes a scheme just when it is well formed, so "ja\nvascript" is reported as no
// valid scheme and its line break stays out of the log.
TEST(DeviceOpenUrl, OpensOnlyWellFormedWebLinks) {
  const std::vector<LinkCase> cases = {
      {"https://turf.example/privacy", ""},
      {"HTTP://Turf.Example:8080/a/b?c=d&e#f", ""},
      {"http://[::1]:80/", ""},
      {"https://turf.example", ""},
      {"ftp://turf.example/file",
       "DEVICE: refused to open link with scheme \"ftp\" (only http and https links open)"},
      {"javascript:alert(1)",
       "DEVICE: refused to open link with scheme \"javascript\" (only http and https links open)"},
      {"file:///etc/passwd",
       "DEVICE: refused to open link with scheme \"file\" (only http and https links open)"},
      {"", "DEVICE: refused to open link with no valid scheme (only http and https links open)"},
      {"//turf.example/x",
       "DEVICE: refused to open link with no valid scheme (only http and https links open)"},
      {"-https://turf.example",
       "DEVICE: refused to open link with no valid scheme (only http and https links open)"},
      {"ja\nvascript:alert(1)",
       "DEVICE: refused to open link with no valid scheme (only http and https links open)"},
      {"https://", "DEVICE: refused to open https link: it has no host"},
      {"https:turf.example", "DEVICE: refused to open https link: it has no host"},
      {"https:///path", "DEVICE: refused to open https link: it has no host"},
      {"https://turf.example/a b",
       "DEVICE: refused to open https link: it has a space, a control character or a non-ASCII "
       "byte"},
      {"https://turf.example/\r\nX: y",
       "DEVICE: refused to open https link: it has a space, a control character or a non-ASCII "
       "byte"},
      {"https://turf.ex\xc3\xa4mple/",
       "DEVICE: refused to open https link: it has a space, a control character or a non-ASCII "
       "byte"},
      {"https://good.example@evil.example/",
       "DEVICE: refused to open https link: its host has characters a host name cannot have"},
      {"https://turf.example:http/",
       "DEVICE: refused to open https link: its port is not a number"},
      {"http://[::1/", "DEVICE: refused to open http link: its host is not a valid address"},
      {"https://-turf.example/",
       "DEVICE: refused to open https link: its host is not a valid name"},
  };
  std::vector<std::string> opened;
  // Takes the place of the system opener, so no browser starts. Returning true reports the link as
  // opened.
  Device::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  for (const auto& c : cases) {
    // Some links hold line breaks or non-ASCII bytes, which are escaped to keep the trace
    // readable.
    SCOPED_TRACE(engine::EscapeForLog(c.url));
    LogCapture log;
    opened.clear();
    bool ok = Device::OpenUrl(c.url);
    EXPECT_EQ(ok, c.warning.empty());
    // A good link must reach the opener exactly as given, with its upper-case scheme and host
    // unchanged. A refused one must not reach it at all.
    EXPECT_EQ(opened,
              c.warning.empty() ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    EXPECT_EQ(log.Lines(LogLevel::Warning),
              c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
    // LinkProblem has to reach the same verdict as OpenUrl without opening anything.
    EXPECT_EQ(engine::LinkProblem(c.url).has_value(), !c.warning.empty());
  }
}

// Puts a stand-in xdg-open first on PATH that writes down what it was given.
class FakeOpener {
 public:
  FakeOpener() {
    fs::create_directories(bin_);
    // The script writes its argument count and first argument on separate lines. It writes to a
    // temporary name and renames it, so a reader polling for xdg-open.out finds the whole output
    // or no file.
    WriteAll(bin_ / "xdg-open",
             "#!/bin/sh\n"
             "printf '%s\\n' \"$#\" \"$1\" > \"$0.out.tmp\" && mv \"$0.out.tmp\" \"$0.out\"\n");
    fs::permissions(bin_ / "xdg-open", fs::perms::owner_all);
  }
  fs::path Bin() const { return bin_; }
  // What the stand-in recorded, once it has run (it runs on its own).
  std::string WaitForOutput() const {
    // Polls for up to 1000 times 10 ms, about ten seconds, then reads whatever is there. The
    // opener is not waited for by OpenUrl, so its output may come after the call returns.
    for (int i = 0; i < 1000 && !fs::exists(bin_ / "xdg-open.out"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ReadAll(bin_ / "xdg-open.out");
  }

 private:
  TempDir dir_{"opener"};
  // Built from dir_, so it must stay declared after it.
  fs::path bin_ = dir_ / "bin";
};

TEST(DeviceOpenUrl, SystemOpenerGetsTheLinkAsOneArgumentWithoutAShell) {
  FakeOpener fake;
  // The fake's folder comes first so that it wins over a real xdg-open. The system folders stay on
  // the path because the script needs mv.
  ScopedEnv path("PATH", fake.Bin().string() + ":/usr/bin:/bin");
  Device::SetUrlOpener(nullptr);
  // Shell syntax in a link must reach the opener as plain text.
  const std::string url = "https://turf.example/?q=$(touch${IFS}pwned)&r=`id`;x";
  ASSERT_TRUE(Device::OpenUrl(url));
  // The leading 1 is the argument count: a link split into words would give a larger one. The link
  // writes ${IFS} where a shell command would have a space, because a link with a real space is
  // refused before it gets to the opener.
  EXPECT_EQ(fake.WaitForOutput(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST(DeviceOpenUrl, MissingOpenerIsAWarningNotACrash) {
  TempDir empty("nobin");
  // The only folder on PATH is empty, so the lookup fails with the system's "No such file or
  // directory" text.
  ScopedEnv path("PATH", empty.path().string());
  Device::SetUrlOpener(nullptr);
  LogCapture log;
  EXPECT_FALSE(Device::OpenUrl("https://turf.example/privacy"));
  EXPECT_EQ(
      log.Lines(LogLevel::Warning),
      std::vector<std::string>{"DEVICE: could not start xdg-open: No such file or directory"});
}

// ---------------------------------------------------------------------------
// Device id

bool LooksLikeId(const std::string& id) {
  if (id.size() != 36) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // Fails both ways: a dash outside the four positions, or something else in one of them.
    if (dash != (id[i] == '-')) return false;
    // The cast matters because isxdigit is undefined for negative char values.
    if (!dash && !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
  }
  return id[14] == '4';
}

TEST(DeviceId, MadeOnceAndKeptInTheDataDirectory) {
  TempDir dir;
  LogCapture log;
  const std::string id = Device::LoadOrCreateDeviceId(dir.path());
  EXPECT_TRUE(LooksLikeId(id)) << id;
  EXPECT_EQ(ReadAll(dir / "device_id"), id + "\n");
  EXPECT_EQ(Device::LoadOrCreateDeviceId(dir.path()), id);
  // Neither making the first id nor reading it back may log anything.
  EXPECT_TRUE(log.Entries().empty());

  TempDir other;
  // The id comes from the directory's own file, so a second directory gets a different one even
  // within the same process.
  EXPECT_NE(Device::LoadOrCreateDeviceId(other.path()), id);

  Device::SetDataDir(dir.path());
  EXPECT_EQ(Device::DeviceId(), id);
  engine::ResetAllStatics();  // a campaign reset keeps the device
  EXPECT_EQ(Device::DeviceId(), id);
}

TEST(DeviceId, DamagedFileIsReplacedWithAWarning) {
  // In order: an empty file, plain text, an id with upper-case digits, and a valid 36-character id
  // with more text after it. The last shows that a good prefix is not enough.
  for (std::string bad : {"", "garbage", "0123ABCD-0000-4000-8000-000000000000",
                          "01234567-89ab-4cde-8f01-23456789abcd-and-more"}) {
    SCOPED_TRACE(bad);
    TempDir dir;
    WriteAll(dir / "device_id", bad);
    LogCapture log;
    const std::string id = Device::LoadOrCreateDeviceId(dir.path());
    EXPECT_TRUE(LooksLikeId(id));
    EXPECT_EQ(ReadAll(dir / "device_id"), id + "\n");
    EXPECT_EQ(log.Lines(LogLevel::Warning),
              std::vector<std::string>{"DEVICE: " + (dir / "device_id").string() +
                                       " was damaged; replaced it with a new device id"});
  }
}

TEST(DeviceId, UnreadablePathGivesAFreshIdInsteadOfEndingTheRun) {
  // A folder named device_id aborted every start.
  struct Case {
    const char* name;
    std::function<void(const fs::path& file)> make;
    std::vector<std::string> warnings;  // after the file's name
    bool keptAsFile;                    // the new id replaced what was there
  };
  const std::vector<Case> cases = {
      {"directory",
       [](const fs::path& f) { fs::create_directory(f); },
       {": is a directory; using a new device id",
        ": Is a directory; the device id lasts for this run only"},
       false},
      {"dangling link",
       [](const fs::path& f) { fs::create_symlink(f.parent_path() / "elsewhere", f); },
       {": is a link to a missing file; using a new device id"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir / "device_id";
    c.make(file);
    LogCapture log;
    const std::string id = Device::LoadOrCreateDeviceId(dir.path());
    EXPECT_TRUE(LooksLikeId(id)) << id;
    auto warnings = log.Lines(LogLevel::Warning);
    // Must end the test on a mismatch, because the loop below indexes both lists.
    ASSERT_EQ(warnings.size(), c.warnings.size());
    for (size_t i = 0; i < warnings.size(); ++i) {
      // The read is tried before the write, so a first warning is about reading and a second about
      // writing. The directory fails at both; the dangling link fails just the read.
      EXPECT_EQ(warnings[i], (i == 0 ? "DEVICE: cannot read " : "DEVICE: cannot write ") +
                                 file.string() + c.warnings[i]);
    }
    if (c.keptAsFile) {
      EXPECT_EQ(ReadAll(file), id + "\n");
      // A second load returning the same id proves that the file is now readable and valid.
      EXPECT_EQ(Device::LoadOrCreateDeviceId(dir.path()), id);
    }
  }
}

TEST(DeviceId, UnwritableDirectoryGivesAnIdForThisRun) {
  TempDir dir;
  WriteAll(dir / "plain", "x");
  // The parent is a plain file, so device_id can be neither read nor created there.
  const fs::path file = dir / "plain" / "device_id";
  LogCapture log;
  EXPECT_TRUE(LooksLikeId(Device::LoadOrCreateDeviceId(dir / "plain")));
  auto warnings = log.Lines(LogLevel::Warning);
  // One warning, for the write: a device_id that does not exist is the normal first start and is
  // not reported.
  ASSERT_EQ(warnings.size(), 1u);
  const std::string head = "DEVICE: cannot write " + file.string() + ": ";
  const std::string tail = "; the device id lasts for this run only";
  EXPECT_EQ(warnings[0].substr(0, head.size()), head);
  EXPECT_EQ(warnings[0].substr(warnings[0].size() - tail.size()), tail);
}

// ---------------------------------------------------------------------------
// Flags

TEST(DeviceFlags, SettersHoldAndResetRestoresDefaults) {
  // These three lines expect the defaults, so a test that changes the flags has to reset them
  // before it ends.
  EXPECT_EQ(Device::TargetFrameRate(), -1);
  EXPECT_FALSE(Device::NeverSleep());
  EXPECT_EQ(Device::GetShadowQuality(), engine::ShadowQuality::All);

  Device::SetTargetFrameRate(60);
  Device::SetNeverSleep(true);
  Device::SetShadowQuality(engine::ShadowQuality::HardOnly);
  Device::SetNetworkReachable(false);
  EXPECT_EQ(Device::TargetFrameRate(), 60);
  EXPECT_TRUE(Device::NeverSleep());
  EXPECT_EQ(engine::ShadowQualityName(Device::GetShadowQuality()), "HardOnly");
  EXPECT_FALSE(Device::IsNetworkReachable());
  Device::SetNetworkReachable(true);
  EXPECT_TRUE(Device::IsNetworkReachable());
  // Zero is stored as -1, the same value as the default.
  Device::SetTargetFrameRate(0);
  EXPECT_EQ(Device::TargetFrameRate(), -1);

  engine::ResetAllStatics();
  EXPECT_EQ(Device::TargetFrameRate(), -1);
  EXPECT_FALSE(Device::NeverSleep());
  EXPECT_EQ(Device::GetShadowQuality(), engine::ShadowQuality::All);
}

}  // namespace
