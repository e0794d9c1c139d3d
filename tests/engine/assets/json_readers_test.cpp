// Every reader of outside JSON (assets, settings, navigation, animator
// controllers) turns what the parser refuses into one error line, and never
// lets nesting deep enough to overflow a recursive walk through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/anim/animator_controller.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/json_text.h"
#include "engine/assets/load_context.h"
#include "engine/nav/nav_settings.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Nest(2, true) gives [[1]] and Nest(2, false) gives {"a":{"a":1}}. An object level takes five
// characters to open, which the expected columns below depend on.
std::string Nest(int levels, bool arrays, const std::string& inner = "1") {
  std::string s;
  for (int i = 0; i < levels; ++i) s += arrays ? "[" : "{\"a\":";
  s += inner;
  s.append(static_cast<size_t>(levels), arrays ? ']' : '}');
  return s;
}

TEST(JsonText, RefusesWhatTheParserThrowsOnAndSaysWhere) {
  struct Case {
    std::string text;
    std::string message;  // start of the fault's message
    // Both count from 1. For a bad number they point at its first character, sign included; for
    // text that stops early, one past its end.
    size_t line, column;
  };
  const Case cases[] = {
      {"{\n  \"a\": 1e400\n}", "number overflow parsing '1e400' at line 2, column 8 (field \"a\")", 2, 8},
      {"{\"objects\": [{}, {\"components\": [{\"type\": \"X\", \"dist\": -1e400}]}]}",
       "number overflow parsing '-1e400' at line 1, column 56 (field \"objects[1].components[0].dist\")", 1, 56},
      {"[1, [2, 3e999]]", "number overflow parsing '3e999' at line 1, column 9 (field \"[1][1]\")", 1, 9},
      {"{\"a\": [1, 2", "parse error at line 1, column 12", 1, 12},
      {"\xff\xfe", "parse error at line 1, column 1", 1, 1},
      {"", "parse error at line 1, column 1", 1, 1},
      {"{\"a\":\n" + Nest(300, true) + "}", "nested deeper than 256 levels of arrays and objects at line 2, column 256", 2, 256},
      {Nest(100000, false), "nested deeper than 256 levels", 1, 1281},
  };
  for (const Case& c : cases) {
    // Starts with old content to show that a failed parse resets the output to null, so a caller
    // cannot go on with stale data.
    nlohmann::json out = {{"stale", true}};
    JsonFault fault;
    EXPECT_FALSE(ParseJsonText(c.text, out, &fault)) << c.text.substr(0, 40);
    EXPECT_TRUE(out.is_null());
    // Compares the start only, because the parser's own wording follows in some messages. The text
    // printed on failure is cut to 40 characters, as one input is 600,001 long.
    EXPECT_EQ(fault.message.rfind(c.message, 0), 0u) << fault.message;
    EXPECT_EQ(fault.line, c.line) << fault.message;
    EXPECT_EQ(fault.column, c.column) << fault.message;
  }
}

TEST(JsonText, AcceptsCommentsTinyNumbersAndNestingUpToTheCap) {
  nlohmann::json out;
  ASSERT_TRUE(ParseJsonText("// a comment\n{\"a\": 1e-400, /* here */ \"b\": 2}", out));
  EXPECT_EQ(out["b"], 2);
  // A number too small for a double becomes zero and is accepted, unlike 1e400, which has no
  // finite value to fall back on.
  EXPECT_EQ(out["a"].get<double>(), 0.0);
  // The cap itself is allowed, and one level more is refused.
  ASSERT_TRUE(ParseJsonText(Nest(kMaxJsonDepth, true), out));
  EXPECT_FALSE(ParseJsonText(Nest(kMaxJsonDepth + 1, true), out));
  // Brackets inside strings and comments are not nesting.
  ASSERT_TRUE(ParseJsonText("{\"s\": \"" + std::string(400, '[') + "\"} // " + std::string(400, '{'), out));
}

// Each reader, fed the same hostile text, fails with a line that names its file.
struct Reader {
  // Text that must appear in the reader's error line; it matches the file name the function passes
  // on.
  const char* name;
  // Returns the error lines the reader gave for `text`, after checking that it refused it.
  std::function<std::vector<std::string>(const std::string& text)> read;
};

// The only one of the four that goes through a file on disk, and its errors come from the load
// context, not the log.
std::vector<std::string> ReadAsAsset(const std::string& text) {
  fs::path dir = fs::path(testing::TempDir()) / "json_readers_assets";
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data/hostile.json", std::ios::trunc) << text;
  AssetDatabase db(dir);
  LoadContext ctx("data/hostile.json", &db);
  nlohmann::json out;
  EXPECT_FALSE(db.ReadJson("data/hostile.json", out, ctx));
  return ctx.errors();
}

// The capture is created before the load so that it sees the error line. Settings also counts its
// errors, and that count must agree with the single line.
std::vector<std::string> ReadAsSettings(const std::string& text) {
  LogCapture log;
  Settings s;
  EXPECT_FALSE(s.LoadText(text, "settings.json"));
  EXPECT_EQ(s.ErrorCount(), 1u);
  return log.Lines(LogLevel::Error);
}

std::vector<std::string> ReadAsNavigation(const std::string& text) {
  LogCapture log;
  NavSettings nav;
  EXPECT_FALSE(ParseNavSettings(text, "navigation.json", &nav));
  return log.Lines(LogLevel::Error);
}

std::vector<std::string> ReadAsController(const std::string& text) {
  LogCapture log;
  auto load = AnimatorController::Parse(text, "anim/hostile.json");
  EXPECT_EQ(load.controller, nullptr);
  return log.Lines(LogLevel::Error);
}

TEST(JsonReaders, HugeNumbersAndDeepNestingAreOneErrorLineNamingTheFile) {
  const Reader readers[] = {
      {"data/hostile.json", ReadAsAsset},
      {"settings.json", ReadAsSettings},
      {"navigation.json", ReadAsNavigation},
      {"anim/hostile.json", ReadAsController},
  };
  // The deep texts hold 100,000 levels, enough to overflow a recursive walk, so a reader must
  // refuse them before it copies or visits the values.
  const std::string texts[] = {
      "{\"agent\": {\"radius\": 1e400}}",
      // Deep inside a list that a reader copies (the settings' secrets).
      "{\"secrets\": [" + Nest(100000, false, "\"x\"") + "]}",
      "{\"a\": " + Nest(100000, true) + "}",
  };
  for (const Reader& r : readers) {
    for (const std::string& text : texts) {
      std::vector<std::string> lines = r.read(text);
      // Exactly one line: a refused text must not also set off complaints about absent fields.
      ASSERT_EQ(lines.size(), 1u) << r.name << ": " << text.substr(0, 40);
      EXPECT_NE(lines[0].find(r.name), std::string::npos) << lines[0];
    }
  }
}

TEST(JsonReaders, SettingsNameTheDepthButNeverQuoteTheText) {
  LogCapture log;
  Settings s;
  EXPECT_FALSE(s.LoadText("{\"ads\": {\"sdk_key\": " + Nest(300, true, "\"hunter2\"") + "}}",
                          "settings.json"));
  auto lines = log.Lines(LogLevel::Error);
  ASSERT_EQ(lines.size(), 1u);
  // The text before the array is 20 characters long and opens two objects, so the 255th "[" is
  // level 257, at column 20 + 255 = 275.
  EXPECT_EQ(lines[0], "SETTINGS: settings.json: nested deeper than 256 levels (line 1, column 275)");
  // Here the secret stands right before the bad number, where an error that quoted the surrounding
  // text would reveal it.
  EXPECT_FALSE(s.LoadText("{\"ads\": {\"sdk_key\": \"hunter2\", \"n\": 1e400}}", "settings.json"));
  for (auto& line : log.Lines(LogLevel::Error)) EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
}

}  // namespace
