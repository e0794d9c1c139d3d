/*
 * Loads settings from the shipped file, from broken files on disk and from inline JSON, and checks
 * both what the getters answer and the exact lines written to the log. Each test pairs a Settings
 * with a LogCapture. Where the capture is made decides what it proves: made before the load it
 * also holds the lines of the load, made after it holds those of the reads alone.
 */
#include "engine/platform/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/log.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Settings;

// The closing slash lets a bare file name be appended. The folder itself is also loaded as a case,
// so its expected message carries the slash too.
const std::string kFixtures = std::string(TURF_FIXTURES_DIR) + "/platform/settings/";

TEST(Settings, ShippedFileLoadsCleanlyAndHidesTheKey) {
  LogCapture log;
  Settings s;
  ASSERT_TRUE(s.LoadFile(std::string(TURF_SOURCE_DIR) + "/assets/settings.json"));
  // The streamed front() is evaluated only when the check fails, that is, when there is at least
  // one entry, so it does not read from an empty list.
  EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().line;
  EXPECT_EQ(s.ErrorCount(), 0u);

  const std::string key = s.GetString("ads.sdk_key", "");
  // Comparing the length and not the text means a failure prints a number, not the key.
  EXPECT_EQ(key.size(), 86u);
  EXPECT_EQ(s.GetString("ads.inter_id", "").size(), 16u);
  EXPECT_NE(s.GetString("ads.inter_id", ""), s.GetString("ads.reward_id", ""));
  EXPECT_GT(s.GetFloat("ads.rewarded_length_seconds", 0), 0);
  EXPECT_GT(s.GetInt("analytics.max_file_bytes", 0), 0);
  EXPECT_EQ(s.GetString("privacy_policy_url", "").rfind("https://", 0), 0u);

  EXPECT_TRUE(s.IsSecret("ads.sdk_key"));
  EXPECT_EQ(s.Describe("ads.sdk_key"), "ads.sdk_key = <hidden>");
  const std::string all = s.DescribeAll();
  EXPECT_EQ(all.find(key), std::string::npos);
  // The newline in the searched text pins the end of the value: "0.1\n" does not match a line that
  // ends in 0.15.
  EXPECT_NE(all.find("ads.sdk_key = <hidden>\n"), std::string::npos);
  EXPECT_NE(all.find("ads.failure_share = 0.1\n"), std::string::npos);
}

// One file to load and the exact log it must give. Both lists are compared whole and in order, so
// an extra, lost or moved line fails the case.
struct BrokenCase {
  std::string file;
  bool loads;  // whether LoadFile still answers true (the file parsed)
  // The length of this list is also the expected ErrorCount. Warnings do not add to it:
  // bad_names.json gives three errors and one warning, and must count 3.
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

TEST(Settings, BrokenFilesGiveOneLineNamingFileAndField) {
  const std::string t = kFixtures + "truncated.json";
  const std::string u = kFixtures + "unterminated_secret.json";
  const std::string a = kFixtures + "top_level_array.json";
  const std::string v = kFixtures + "bad_values.json";
  const std::string n = kFixtures + "bad_names.json";
  const std::string missing = kFixtures + "missing.json";
  // A file that cannot be read or parsed, or has the wrong top level, gives one error and false.
  // One that parses loads in spite of bad fields, with a line for each: bad_values.json gives nine
  // errors and still true.
  const std::vector<BrokenCase> cases = {
      {t, false, {"SETTINGS: " + t + ": not valid JSON (line 4, column 1)"}, {}},
      {u, false, {"SETTINGS: " + u + ": not valid JSON (line 3, column 35)"}, {}},
      {a, false, {"SETTINGS: " + a + ": the top level is not an object"}, {}},
      {missing, false, {"SETTINGS: " + missing + ": cannot read: no such file"}, {}},
      // A folder where the file should be used to abort every start.
      {kFixtures, false, {"SETTINGS: " + kFixtures + ": cannot read: is a directory"}, {}},
      {v,
       true,
       {
           "SETTINGS: " + v + ": field \"ads.failure_share\": expected a share from 0 to 1",
           "SETTINGS: " + v + ": field \"ads.inter_id\": expected 16 lower-case hexadecimal digits",
           "SETTINGS: " + v +
               ": field \"ads.interstitial_length_seconds\": expected a number, got a string",
           "SETTINGS: " + v +
               ": field \"ads.load_delay_seconds\": expected a number of seconds, 0 or more",
           "SETTINGS: " + v +
               ": field \"ads.reward_id\": expected 16 lower-case hexadecimal digits",
           "SETTINGS: " + v +
               ": field \"ads.rewarded_length_seconds\": expected a number of seconds above 0",
           "SETTINGS: " + v +
               ": field \"ads.sdk_key\": expected 86 characters of letters, digits, '-' and '_'",
           "SETTINGS: " + v +
               ": field \"analytics.max_file_bytes\": expected a whole number, got a number with "
               "a fraction",
           "SETTINGS: " + v +
               ": field \"privacy_policy_url\": expected an http or https link, but scheme "
               "\"javascript\" is not http or https",
       },
       {}},
      {n,
       true,
       {
           "SETTINGS: " + n + ": field \"secrets\": expected a list of field names",
           "SETTINGS: " + n + ": field \"ads.\": a field name may not be empty or hold a '.'",
           "SETTINGS: " + n +
               ": field \"ads.sdk_key\": a field name may not be empty or hold a '.'",
       },
       {"SETTINGS: " + n + ": unknown field \"ads.reward_idd\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // A new capture and a new Settings for each case keep the lines and the error count of one
    // file out of the next.
    LogCapture log;
    Settings s;
    EXPECT_EQ(s.LoadFile(c.file), c.loads);
    EXPECT_EQ(log.Lines(LogLevel::Error), c.errors);
    EXPECT_EQ(log.Lines(LogLevel::Warning), c.warnings);
    EXPECT_EQ(s.ErrorCount(), c.errors.size());
    // The search is case-sensitive, so the lower-case "secrets" field and the name
    // unterminated_secret.json may appear in the expected lines without tripping it.
    for (const auto& e : log.Entries()) EXPECT_EQ(e.line.find("SECRET"), std::string::npos);
    // A rejected field reads as the caller's default.
    EXPECT_FALSE(s.Has("ads.sdk_key"));
    // Checked for the files that failed to load as well: a Settings without any loaded values must
    // still answer reads.
    EXPECT_EQ(s.GetFloat("ads.failure_share", 0.25f), 0.25f);
  }
}

TEST(Settings, WrongTypedReadGivesTheDefaultAndOneLine) {
  Settings s;
  ASSERT_TRUE(s.LoadText(R"({ "ads": { "load_delay_seconds": 2.5 },
                              "analytics": { "max_file_bytes": 100 } })",
                         "inline.json"));
  LogCapture log;
  // Three wrong reads are made but two lines are expected: repeating the same read returns the
  // default again without logging again.
  EXPECT_EQ(s.GetInt("ads.load_delay_seconds", 7), 7);
  EXPECT_EQ(s.GetInt("ads.load_delay_seconds", 7), 7);
  EXPECT_EQ(s.GetString("analytics.max_file_bytes", "x"), "x");
  EXPECT_EQ(log.Lines(LogLevel::Error),
            (std::vector<std::string>{
                "SETTINGS: inline.json: field \"ads.load_delay_seconds\": read as an int, but it "
                "holds a number with a fraction",
                "SETTINGS: inline.json: field \"analytics.max_file_bytes\": read as a string, but "
                "it holds a whole number",
            }));
  // Drops the two expected errors, so the last check covers just the three reads below. The absent
  // flag is among them: a missing field gives its default in silence.
  log.Clear();
  EXPECT_EQ(s.GetFloat("analytics.max_file_bytes", 0), 100.0f);  // a whole number is a number
  EXPECT_EQ(s.GetFloat("ads.load_delay_seconds", 0), 2.5f);
  EXPECT_EQ(s.GetBool("absent.flag", true), true);
  EXPECT_TRUE(log.Entries().empty());
}

TEST(Settings, SecretsByNameRuleAndByTheFilesList) {
  Settings s;
  // Made before the load, so the search for "hush" at the end covers the lines of loading too.
  LogCapture log;
  ASSERT_TRUE(s.LoadText(R"({ "secrets": ["custom.thing"],
                              "custom": { "thing": "hush", "plain": "shown", "api_token": "t",
                                          "db_password": "p", "client_secret_id": "c" } })",
                         "inline.json"));
  struct Case {
    const char* key;
    bool secret;
  };
  // custom.thing is secret through the list in the file, the token, password and secret fields
  // through their names. keyboard.layout holds the letters "key" and must stay visible, so a plain
  // substring search would not do. Names that are not in the loaded text, such as ads.sdk_key, get
  // an answer as well.
  for (auto c :
       {Case{"ads.sdk_key", true}, Case{"custom.thing", true}, Case{"custom.api_token", true},
        Case{"custom.db_password", true}, Case{"custom.client_secret_id", true},
        Case{"custom.plain", false}, Case{"ads.inter_id", false}, Case{"keyboard.layout", false}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(s.IsSecret(c.key), c.secret);
  }
  EXPECT_EQ(s.Describe("custom.thing"), "custom.thing = <hidden>");
  EXPECT_EQ(s.Describe("custom.plain"), "custom.plain = \"shown\"");
  EXPECT_EQ(s.Describe("custom.none"), "custom.none = (not set)");
  EXPECT_EQ(s.GetString("custom.thing", ""), "hush");  // hidden from the log, not from the game
  for (const auto& e : log.Entries()) EXPECT_EQ(e.line.find("hush"), std::string::npos);
}

}  // namespace
