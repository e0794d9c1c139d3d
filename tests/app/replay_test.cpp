// --record and --replay through the executable: an autoplayed stretch of the
// first district replays to the very same summary; a damaged recording, one
// made with other content, or one replayed over another player's progress
// stops with one line that says what is wrong, and plays nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/platform/input_record.h"
#include "tests/app/run_turf.h"

namespace fs = std::filesystem;
using turf_test::ReadWhole;
using turf_test::RunResult;
using turf_test::RunTurf;

namespace {

void WriteWhole(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// The stored progress as rows of text (the file's bytes move between it and
// its write-ahead log as it is opened and closed; the rows are what counts).
std::string PrefsRows(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string rows;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs ORDER BY key", -1, &st,
                           nullptr) == SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < 3; ++c) {
          const unsigned char* text = sqlite3_column_text(st, c);
          rows +=
              std::string(text ? reinterpret_cast<const char*>(text) : "") + (c < 2 ? "|" : "\n");
        }
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return rows;
}

// One recorded run for the suite: the autoplayer in the first district for
// a minute and a half of game time, long enough for it to buy and fight.
class RecordedRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (std::string(TURF_GAME_EXE).empty()) return;
    root = fs::temp_directory_path() / ("turf_replay_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    recording = root / "run.turfreplay";
    recorded = RunTurf("--headless --autoplay --scene 2 --seed 4 --seconds 90 --data-dir " +
                       Quote(root / "recorded") + " --summary " + Quote(root / "recorded.json") +
                       " --record " + Quote(recording));
  }
  static void TearDownTestSuite() {
    if (!root.empty()) fs::remove_all(root);
  }
  void SetUp() override {
    if (std::string(TURF_GAME_EXE).empty()) GTEST_SKIP() << "no game executable in this build";
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    ASSERT_TRUE(fs::exists(recording)) << recorded.output;
    dir = root / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }

  RunResult Replay(const fs::path& file, const std::string& data, const std::string& more = "") {
    return RunTurf("--headless --replay " + Quote(file) + " --data-dir " + Quote(dir / data) +
                   " --summary " + Quote(dir / (data + ".json")) + " " + more);
  }

  static inline fs::path root, recording;
  static inline RunResult recorded;
  fs::path dir;
};

TEST_F(RecordedRun, ReplayEndsWithTheRecordedSummaryByteForByte) {
  const std::string original = ReadWhole(root / "recorded.json");
  const nlohmann::json summary = nlohmann::json::parse(original, nullptr, false);
  ASSERT_TRUE(summary.is_object());
  // The autoplayer played: the leader's side picked up money and the timeline followed it.
  ASSERT_TRUE(summary.contains("timeline")) << original;
  ASSERT_FALSE(summary["timeline"].empty());
  const nlohmann::json& level = summary["timeline"][0];
  EXPECT_EQ(level["build_index"], 2);
  EXPECT_GE(level["t"].size(), 18u) << "a sample every 5 game seconds";
  EXPECT_GT(level["sides"][0]["money_earned"].back().get<int>(), 0) << original;

  const RunResult r = Replay(recording, "replayed");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ReadWhole(dir / "replayed.json"), original);
  EXPECT_EQ(r.output.find("differs"), std::string::npos) << r.output;
  // The replay's own log says what it played.
  EXPECT_NE(ReadWhole(dir / "replayed" / "log.txt").find("REPLAY: " + recording.string()),
            std::string::npos);

  // A minute and a half of play is a few kilobytes: ten minutes stay far under a megabyte.
  EXPECT_LT(fs::file_size(recording), 100u * 1024u);
}

TEST_F(RecordedRun, AChangedByteStopsTheReplayWithAClearError) {
  const std::string good = ReadWhole(recording);
  // One byte in the middle (the events) and one near the end (the end record).
  for (const size_t at : {good.size() / 2, good.size() - 8}) {
    SCOPED_TRACE("byte " + std::to_string(at));
    std::string bad = good;
    bad[at] = static_cast<char>(bad[at] ^ 0x01);
    const fs::path file = dir / "damaged.turfreplay";
    WriteWhole(file, bad);
    fs::remove(dir / "data.json");
    const RunResult r = Replay(file, "data");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("[error] REPLAY: " + file.string() + ": chunk "), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("damaged"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir / "data.json")) << "nothing was played";
  }
  // Cut short inside a chunk: the file is said to be truncated.
  const fs::path cut = dir / "cut.turfreplay";
  WriteWhole(cut, good.substr(0, good.size() - 3));
  const RunResult r = Replay(cut, "data");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("truncated"), std::string::npos) << r.output;
}

// A recording whose end says another summary (the game's code has changed
// since): the replay plays it out and says that it ended otherwise.
TEST_F(RecordedRun, AReplayThatEndsOtherwiseThanRecordedSaysSo) {
  std::string bytes = ReadWhole(recording);
  const size_t payload = bytes.rfind("{\"frames\"");
  ASSERT_NE(payload, std::string::npos);
  const size_t chunk = bytes[payload - 2] == 'Z' ? payload - 2 : payload - 3;
  ASSERT_EQ(bytes[chunk], 'Z');
  nlohmann::json end = nlohmann::json::parse(bytes.substr(payload, bytes.size() - 4 - payload));
  ASSERT_TRUE(end.contains("summary_fnv"));
  end["summary_fnv"] = "0123456789abcdef";
  const std::string text = end.dump();
  std::string z(1, 'Z');
  for (size_t v = text.size();; v >>= 7) {
    z.push_back(static_cast<char>((v & 0x7f) | (v >= 0x80 ? 0x80 : 0)));
    if (v < 0x80) break;
  }
  z += text;
  const uint32_t crc = engine::Crc32(z.data(), z.size());
  for (int i = 0; i < 4; ++i) z.push_back(static_cast<char>((crc >> (8 * i)) & 0xff));
  const fs::path file = dir / "other-end.turfreplay";
  WriteWhole(file, bytes.substr(0, chunk) + z);

  const RunResult r = Replay(file, "data");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("[warning] REPLAY: " + file.string() +
                          ": the replayed run ended otherwise than the recorded one"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(ReadWhole(dir / "data.json"), ReadWhole(root / "recorded.json"))
      << "it played all the same";
}

TEST_F(RecordedRun, ReplayOverAnotherRunsProgressIsRefusedAndTheProgressKept) {
  // Another player's data directory: the terms accepted on the boot screen.
  const fs::path other = dir / "other";
  RunResult r = RunTurf("--headless --autoplay --frames 300 --data-dir " + Quote(other));
  ASSERT_EQ(r.status, 0) << r.output;
  const fs::path prefs = other / "prefs.sqlite3";
  const std::string before = PrefsRows(prefs);
  ASSERT_NE(before, "");
  r = RunTurf("--headless --replay " + Quote(recording) + " --data-dir " + Quote(other));
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("[error] REPLAY: " + recording.string() + ": header field prefs: "),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("replay into an empty --data-dir"), std::string::npos) << r.output;
  EXPECT_EQ(PrefsRows(prefs), before);
}

// Well-formed files whose header cannot be played: each is refused with the
// field named, before anything is played.
TEST_F(RecordedRun, HeadersThatCannotBeReplayedAreRefusedByField) {
  engine::InputRecording real;
  std::string error;
  ASSERT_TRUE(engine::ReadInputRecording(recording, real, &error)) << error;
  struct Case {
    const char* name;
    void (*change)(nlohmann::json& header);
    const char* says;
  };
  const Case cases[] = {
      {"another game", [](nlohmann::json& h) { h["game"] = 5; },
       "header field game: not a recording"},
      {"flags not an object", [](nlohmann::json& h) { h["flags"] = {1}; },
       "header field flags: expected an object"},
      {"a seed as a number", [](nlohmann::json& h) { h["flags"]["seed"] = 4; },
       "header field flags.seed: expected a whole number"},
      {"a step of nothing", [](nlohmann::json& h) { h["flags"]["fixed_dt"] = 0; },
       "header field flags.fixed_dt: expected a number from"},
      {"no screen",
       [](nlohmann::json& h) {
         h["screen"] = {0, 960};
       },
       "header field screen: expected [width, height]"},
      {"a content hash as a number",
       [](nlohmann::json& h) {
         h["content"]["hash"] = 5;
         h["content"]["files"]["x.json"] = "0";
       },
       "header field content.files: x.json is gone"},
      // A name from the file reaches the console escaped, never as terminal codes.
      {"a file name with control codes",
       [](nlohmann::json& h) {
         h["content"]["hash"] = "0";
         h["content"]["files"]["\x1b[2Jx.json"] = "0";
       },
       "header field content.files: \\x1b[2Jx.json is gone"},
      {"a stored value of the wrong kind",
       [](nlohmann::json& h) {
         h["prefs"] = {{"PlayerMoney", "int", "lots"}};
       },
       "header field prefs[0]: kind and value do not match"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json header = real.header;
    c.change(header);
    const fs::path file = dir / "header.turfreplay";
    fs::remove(file);
    {
      auto writer = engine::InputRecorder::Create(file, nlohmann::ordered_json(header), &error);
      ASSERT_TRUE(writer) << error;
      ASSERT_TRUE(writer->Finish({{"frames", 10}}, &error)) << error;
    }
    fs::remove_all(dir / "data");
    const RunResult r = Replay(file, "data");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("[error] REPLAY: " + file.string() + ": " + c.says), std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(dir / "data.json")) << "nothing was played";
  }
}

TEST_F(RecordedRun, FlagsTheRecordingFixesAreRefusedBesideIt) {
  for (const char* flag : {"--seed 5", "--autoplay", "--scene 3", "--frames 10", "--record x"}) {
    SCOPED_TRACE(flag);
    const RunResult r = Replay(recording, "data", flag);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("usage: turf"), std::string::npos) << r.output;
  }
}

// A short recording made with a copy of the assets, then the copy changed.
class ReplayContent : public turf_test::TurfRun {
 protected:
  void SetUp() override {
    if (std::string(TURF_GAME_EXE).empty()) GTEST_SKIP() << "no game executable in this build";
    TurfRun::SetUp();
    assets = CopyAssets();
  }
  fs::path assets;
};

TEST_F(ReplayContent, AReplayAgainstOtherContentNamesWhatDiffers) {
  const fs::path file = dir / "short.turfreplay";
  RunResult r = RunTurf("--headless --autoplay --frames 30 --assets " + Quote(assets) + " " +
                        DataDir("recorded") + " --record " + Quote(file));
  ASSERT_EQ(r.status, 0) << r.output;
  struct Change {
    const char* name;
    void (*apply)(const fs::path& assets);
    const char* says;
  };
  const Change changes[] = {
      {"a tuning figure",
       [](const fs::path& a) { std::ofstream(a / "data/economy.json", std::ios::app) << "\n"; },
       "content.files: data/economy.json has changed"},
      {"a new file", [](const fs::path& a) { std::ofstream(a / "data/extra.json") << "{}"; },
       "content.files: data/extra.json is new"},
      {"a file gone", [](const fs::path& a) { fs::remove(a / "sounds/attack.wav"); },
       "content.files: sounds/attack.wav is gone"},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    fs::remove_all(assets);
    assets = CopyAssets();
    c.apply(assets);
    r = RunTurf("--headless --replay " + Quote(file) + " --assets " + Quote(assets) + " " +
                DataDir("replayed"));
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("[error] REPLAY: " + file.string() + ": header field " + c.says),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(dir / "replayed" / "prefs.sqlite3")) << "nothing was played";
  }
  // The same content again plays.
  fs::remove_all(assets);
  assets = CopyAssets();
  r = RunTurf("--headless --replay " + Quote(file) + " --assets " + Quote(assets) + " " +
              DataDir("replayed"));
  EXPECT_EQ(r.status, 0) << r.output;
}

// The frame step is kept as a float: the ends of its range, rounded so,
// must still read back as steps the flag allows.
TEST(ReplayFlags, FrameStepsAtTheEndsOfTheirRangeReplay) {
  if (std::string(TURF_GAME_EXE).empty()) GTEST_SKIP() << "no game executable in this build";
  const fs::path dir = fs::temp_directory_path() / ("turf_replay_dt_" + std::to_string(getpid()));
  fs::remove_all(dir);
  for (const char* step : {"0.0001", "0.3333333333333333"}) {
    SCOPED_TRACE(step);
    const fs::path file = dir / (std::string(step) + ".turfreplay");
    RunResult r = RunTurf(std::string("--headless --frames 20 --fixed-dt ") + step +
                          " --data-dir " + Quote(dir / "recorded" / step) + " --summary " +
                          Quote(dir / "recorded.json") + " --record " + Quote(file));
    ASSERT_EQ(r.status, 0) << r.output;
    r = RunTurf("--headless --replay " + Quote(file) + " --data-dir " +
                Quote(dir / "replayed" / step) + " --summary " + Quote(dir / "replayed.json"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ReadWhole(dir / "replayed.json"), ReadWhole(dir / "recorded.json"));
  }
  fs::remove_all(dir);
}

// Windowed: a headless run watched at four times the speed, and a windowed
// run (its frames as long as the window made them, its clock the machine's)
// replayed headless, each end as recorded (the test command gives a display).
TEST_F(RecordedRun, WindowedRecordingsAndReplaysEndAsRecorded) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  const std::string env =
      std::string("DISPLAY='") + display + "' ASAN_OPTIONS=detect_leaks=0:abort_on_error=1";
  const fs::path file = dir / "short.turfreplay";
  RunResult r = RunTurf("--headless --autoplay --scene 2 --seed 1 --seconds 4 --data-dir " +
                        Quote(dir / "recorded") + " --summary " + Quote(dir / "recorded.json") +
                        " --record " + Quote(file));
  ASSERT_EQ(r.status, 0) << r.output;
  const fs::path shot = dir / "replay.png";
  r = RunTurf("--replay " + Quote(file) + " --replay-speed 4 --data-dir " + Quote(dir / "watched") +
                  " --summary " + Quote(dir / "watched.json") + " --screenshot " + Quote(shot),
              env);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ReadWhole(dir / "watched.json"), ReadWhole(dir / "recorded.json"));
  EXPECT_GT(fs::exists(shot) ? fs::file_size(shot) : 0, 1000u);

  const fs::path played = dir / "windowed.turfreplay";
  r = RunTurf("--autoplay --scene 2 --seed 2 --frames 90 --data-dir " + Quote(dir / "player") +
                  " --summary " + Quote(dir / "player.json") + " --record " + Quote(played),
              env);
  ASSERT_EQ(r.status, 0) << r.output;
  r = Replay(played, "developer");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ReadWhole(dir / "developer.json"), ReadWhole(dir / "player.json"));
}

}  // namespace
