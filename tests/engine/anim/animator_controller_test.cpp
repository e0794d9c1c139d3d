/*
 * Checks how animator controllers are read from JSON: two controllers from the game's assets, a
 * fixture with known values, fixture files with a fault in them, and faulty text given inline. A
 * load gives back a controller or an error text, and the tests of faults compare that text in
 * full, so rewording a message means changing the cases here. States, layers and parameters are
 * looked up by name, which gives an index into the matching vector. LogCapture shows what was
 * logged while a load ran. The shared cache outlives a single test, so the test that uses it
 * clears it before and after.
 */
#include "engine/anim/animator_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/log.h"
#include "tests/param_name.h"

namespace {

using engine::AnimatorController;
using engine::AnimatorParameterType;

// Controllers made for the tests, where values and faults are fixed and the expectations below
// repeat them; an edit to such a file has to be matched here.
std::string Fixture(const std::string& name) {
  return std::string(TURF_FIXTURES_DIR) + "/anim/" + name;
}
// The game's own controllers and not copies of them, so an edit to the assets can fail these
// tests.
std::string Asset(const std::string& name) {
  return std::string(TURF_SOURCE_DIR) + "/assets/anim/" + name;
}

TEST(AnimatorController, StringToHashIsCrc32) {
  // The standard CRC-32 check value: ids must not change between builds or runs.
  EXPECT_EQ(engine::AnimatorStringToHash("123456789"), static_cast<int>(0xCBF43926u));
  EXPECT_EQ(engine::AnimatorStringToHash(""), 0);
  EXPECT_NE(engine::AnimatorStringToHash("IsRunning"), engine::AnimatorStringToHash("IsCombat"));
}

TEST(AnimatorController, PeopleControllerHasWhatTheCharactersDrive) {
  // Made before the load so that it catches what the load logs. The last check of the test wants
  // no error lines, even though a controller came back.
  engine::LogCapture capture;
  auto load = AnimatorController::Load(Asset("people.json"));
  ASSERT_NE(load.controller, nullptr) << load.error;
  const AnimatorController& c = *load.controller;

  // Looked up one by one, so the order in the file is free and further parameters do no harm; a
  // parameter that is missing, renamed or of another type fails.
  const std::pair<const char*, AnimatorParameterType> expected[] = {
      {"IsRunning", AnimatorParameterType::Bool},     {"IsCombat", AnimatorParameterType::Bool},
      {"VelocityX", AnimatorParameterType::Float},    {"VelocityZ", AnimatorParameterType::Float},
      {"IsDead", AnimatorParameterType::Trigger},     {"IsOnBike", AnimatorParameterType::Bool},
      {"IsRessurected", AnimatorParameterType::Bool}, {"IsAttacking", AnimatorParameterType::Bool},
      {"IsWalking", AnimatorParameterType::Bool}};
  for (const auto& [name, type] : expected) {
    int index = c.FindParameter(name);
    // Has to be an ASSERT: a negative index cast to size_t would become a huge number and read far
    // outside the vector.
    ASSERT_GE(index, 0) << name;
    EXPECT_EQ(c.Parameters()[static_cast<size_t>(index)].type, type) << name;
  }

  // The jet pack drives layers 4 and 5 by index; they start silent.
  ASSERT_EQ(c.Layers().size(), 6u);
  EXPECT_EQ(c.Layers()[4].defaultWeight, 0.0f);
  EXPECT_EQ(c.Layers()[5].defaultWeight, 0.0f);
  EXPECT_EQ(c.Layers()[0].defaultWeight, 1.0f);

  const engine::AnimatorLayerDef& base = c.Layers()[0];
  // defaultState is an index into the layer's states, not a name, so the name is read back through
  // it.
  EXPECT_EQ(base.states[static_cast<size_t>(base.defaultState)].name, "Idle");
  for (const char* state : {"Idle", "Run", "Combat", "Death", "Revived"}) {
    EXPECT_GE(base.FindState(state), 0) << state;
  }
  // The death must be a one-shot state; with loop set it would start over. FindState is used as an
  // index without a check here, which relies on "Death" being in the list just above.
  EXPECT_FALSE(base.states[static_cast<size_t>(base.FindState("Death"))].loop);
  EXPECT_TRUE(capture.Lines(engine::LogLevel::Error).empty());
}

TEST(AnimatorController, VehicleControllerLoadsWithADeathState) {
  auto load = AnimatorController::Load(Asset("vehicle.json"));
  ASSERT_NE(load.controller, nullptr) << load.error;
  const engine::AnimatorLayerDef& body = load.controller->Layers()[0];
  int death = body.FindState("Death");
  ASSERT_GE(death, 0);
  EXPECT_FALSE(body.states[static_cast<size_t>(death)].loop);
  // Presence is enough here; the type of IsDead is not compared, as it is for the people
  // controller.
  EXPECT_GE(load.controller->FindParameter("IsDead"), 0);
}

TEST(AnimatorController, FixtureReadsDefaultsAndTransitions) {
  auto load = AnimatorController::Load(Fixture("walker.json"));
  ASSERT_NE(load.controller, nullptr) << load.error;
  const AnimatorController& c = *load.controller;
  // Each parameter type keeps its default in a field of its own, so the field read must go with
  // the type: defaultInt for Mood, defaultFloat for Speed, defaultBool for Rest.
  const auto& mood = c.Parameters()[static_cast<size_t>(c.FindParameter("Mood"))];
  EXPECT_EQ(mood.type, AnimatorParameterType::Int);
  EXPECT_EQ(mood.defaultInt, 2);
  EXPECT_FLOAT_EQ(c.Parameters()[static_cast<size_t>(c.FindParameter("Speed"))].defaultFloat,
                  0.25f);
  EXPECT_TRUE(c.Parameters()[static_cast<size_t>(c.FindParameter("Rest"))].defaultBool);
  EXPECT_FLOAT_EQ(c.Layers()[1].defaultWeight, 0.5f);
  EXPECT_EQ(c.FindLayer("Arms"), 1);

  const engine::AnimatorLayerDef& base = c.Layers()[0];
  ASSERT_EQ(base.anyStateTransitions.size(), 1u);
  // Transitions from any state are kept in a list apart from those of single states. The target is
  // already resolved from its name to an index, so it is compared with FindState and not with
  // text.
  EXPECT_EQ(base.anyStateTransitions[0].to, base.FindState("Death"));
  // stateTransitions runs parallel to states: the index of "Idle" picks the list of transitions
  // that leave Idle.
  const auto& fromIdle = base.stateTransitions[static_cast<size_t>(base.FindState("Idle"))];
  // The size is asserted first because elements 1 and 6 are read below; seven entries make 6 the
  // last valid index.
  ASSERT_EQ(fromIdle.size(), 7u);
  EXPECT_FLOAT_EQ(fromIdle[1].duration, 0.2f);  // file order is kept
  EXPECT_TRUE(fromIdle[6].hasExitTime);
  EXPECT_FLOAT_EQ(fromIdle[6].exitTime, 0.5f);
}

struct BrokenCase {
  const char* file;
  const char* fault;  // the line after "ANIM: <path>: "
};

class AnimatorControllerBroken : public testing::TestWithParam<BrokenCase> {};

TEST_P(AnimatorControllerBroken, FailsWithOneLineNamingFileObjectAndField) {
  const BrokenCase& c = GetParam();
  engine::LogCapture capture;
  const std::string path = Fixture(c.file);
  auto load = AnimatorController::Load(path);
  EXPECT_EQ(load.controller, nullptr);
  // The message carries the full path as it was given to Load, so for missing.json it ends in
  // "/anim/missing.json: cannot open file".
  const std::string line = "ANIM: " + path + ": " + c.fault;
  EXPECT_EQ(load.error, line);
  // Comparing whole vectors checks the number of lines as well as the text: the fault must be
  // logged once, in the same words as load.error, with no other error beside it.
  EXPECT_EQ(capture.Lines(engine::LogLevel::Error), std::vector<std::string>{line});
}

// Indices in the messages count from 0, so states[1] "Run" is the second state. The position of
// the parse error is compared too, so adding a line above the fault in broken_not_json.json breaks
// its case. The misspelt "lenght" is the very fault under test and must stay as it is. Test names
// are made from the file names.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, AnimatorControllerBroken,
    testing::Values(
        BrokenCase{
            "broken_not_json.json",
            "not valid JSON: parse error at line 4, column 3: syntax error while parsing value - "
            "unexpected ']'; expected '[', '{', or a literal"},
        BrokenCase{
            "broken_param_type.json",
            "parameters[1] \"Aim\": field \"type\": unknown type \"vector\" (expected bool, float, "
            "int or trigger)"},
        BrokenCase{
            "broken_state_length.json",
            "layers[0] \"Base\" states[1] \"Run\": field \"length\": must be above 0, got 0"},
        BrokenCase{"broken_unknown_target.json",
                   "layers[0] \"Base\" transitions[0]: field \"to\": unknown state \"Jump\""},
        BrokenCase{
            "broken_condition_mode.json",
            "layers[0] \"Base\" transitions[0] conditions[0]: field \"mode\": \"greater\" does not "
            "suit bool parameter \"IsRunning\" (expected true or false)"},
        BrokenCase{"broken_misspelt_field.json",
                   "layers[0] \"Base\" states[0]: field \"lenght\": unknown field"},
        BrokenCase{"broken_default_state.json",
                   "layers[0] \"Base\": field \"defaultState\": unknown state \"Stand\""},
        BrokenCase{
            "broken_no_condition.json",
            "layers[0] \"Base\" transitions[0]: field \"conditions\": a transition without an exit "
            "time needs a condition"},
        BrokenCase{"missing.json", "cannot open file"}),
    [](const auto& p) { return turf_test::ParamName(p.param.file); });

// Like BrokenCase, but with the JSON text itself in place of a file name; `fault` is what follows
// "ANIM: inline.json: ".
struct InlineCase {
  const char* text;
  const char* fault;
};

class AnimatorControllerInvalidText : public testing::TestWithParam<InlineCase> {};

TEST_P(AnimatorControllerInvalidText, ReportsTheField) {
  engine::LogCapture capture;
  // The second argument is the name that appears in the message, where Load puts the path.
  auto load = AnimatorController::Parse(GetParam().text, "inline.json");
  EXPECT_EQ(load.controller, nullptr);
  EXPECT_EQ(load.error, std::string("ANIM: inline.json: ") + GetParam().fault);
}

// One layer "B" with one state "I", plus `extra` fields on the layer.
#define TURF_LAYERS(extra)                                                                       \
  "\"layers\":[{\"name\":\"B\",\"defaultState\":\"I\",\"states\":[{\"name\":\"I\",\"length\":1}" \
  "]" extra "}]"

// TURF_LAYERS joins string literals into a valid layer, so the fault lies in what a case adds.
// Text passed as `extra` starts with a comma because it follows the "states" array. Cases about
// "from" and "duration" set hasExitTime, since a transition with neither exit time nor condition
// is a fault of its own. The default 18446744073709551615 is 2^64 - 1: it must be refused and
// printed whole, not wrapped to -1. Likewise 1.5 and 2.5 are refused for ints, not rounded.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorControllerInvalidText,
    testing::Values(
        InlineCase{"[]", "controller: expected an object, got an array"},
        InlineCase{"{}", "controller: field \"layers\": missing"},
        InlineCase{"{\"layers\": []}", "controller: field \"layers\": needs at least one layer"},
        InlineCase{"{\"parameters\":[{\"name\":\"A\",\"type\":\"bool\"},{\"name\":\"A\",\"type\":"
                   "\"int\"}]," TURF_LAYERS("") "}",
                   "parameters[1] \"A\": field \"name\": declared twice"},
        InlineCase{
            "{\"parameters\":[{\"name\":\"T\",\"type\":\"trigger\",\"default\":true}]," TURF_LAYERS(
                "") "}",
            "parameters[0] \"T\": field \"default\": a trigger has no default (it starts unset)"},
        InlineCase{
            "{\"parameters\":[{\"name\":\"N\",\"type\":\"int\",\"default\":1.5}]," TURF_LAYERS(
                "") "}",
            "parameters[0] \"N\": field \"default\": expected a 32-bit integer, got 1.5"},
        InlineCase{"{\"parameters\":[{\"name\":\"N\",\"type\":\"int\",\"default\":"
                   "18446744073709551615}]," TURF_LAYERS("") "}",
                   "parameters[0] \"N\": field \"default\": expected a 32-bit integer, got "
                   "18446744073709551615"},
        InlineCase{"{\"layers\":[{\"name\":\"B\",\"weight\":1.5,\"defaultState\":\"I\",\"states\":["
                   "{\"name\":\"I\",\"length\":1}]}]}",
                   "layers[0] \"B\": field \"weight\": must be in 0..1, got 1.5"},
        InlineCase{
            "{\"layers\":[{\"name\":\"B\",\"defaultState\":\"I\",\"states\":[{\"name\":\"I\","
            "\"length\":1,\"loop\":1}]}]}",
            "layers[0] \"B\" states[0] \"I\": field \"loop\": expected a bool, got a number"},
        InlineCase{"{\"layers\":[{\"name\":\"B\",\"defaultState\":\"I\",\"states\":[{\"name\":"
                   "\"I\",\"length\":1},{\"name\":\"I\",\"length\":2}]}]}",
                   "layers[0] \"B\" states[1] \"I\": field \"name\": declared twice"},
        InlineCase{"{" TURF_LAYERS(
                       ",\"transitions\":[{\"from\":\"X\",\"to\":\"I\",\"hasExitTime\":true}]") "}",
                   "layers[0] \"B\" transitions[0]: field \"from\": unknown state \"X\""},
        InlineCase{"{" TURF_LAYERS(",\"transitions\":[{\"from\":\"*\",\"to\":\"I\",\"conditions\":["
                                   "{\"parameter\":\"Q\",\"mode\":\"true\"}]}]") "}",
                   "layers[0] \"B\" transitions[0] conditions[0]: field \"parameter\": unknown "
                   "parameter \"Q\""},
        InlineCase{"{\"parameters\":[{\"name\":\"F\",\"type\":\"float\"}]," TURF_LAYERS(
                       ",\"transitions\":[{\"from\":\"*\",\"to\":\"I\",\"conditions\":[{"
                       "\"parameter\":\"F\",\"mode\":\"greater\"}]}]") "}",
                   "layers[0] \"B\" transitions[0] conditions[0]: field \"threshold\": missing"},
        InlineCase{"{\"parameters\":[{\"name\":\"N\",\"type\":\"int\"}]," TURF_LAYERS(
                       ",\"transitions\":[{\"from\":\"*\",\"to\":\"I\",\"conditions\":[{"
                       "\"parameter\":\"N\",\"mode\":\"equals\",\"threshold\":2.5}]}]") "}",
                   "layers[0] \"B\" transitions[0] conditions[0]: field \"threshold\": int "
                   "parameter \"N\" needs a whole number, got 2.5"},
        InlineCase{"{\"parameters\":[{\"name\":\"T\",\"type\":\"trigger\"}]," TURF_LAYERS(
                       ",\"transitions\":[{\"from\":\"*\",\"to\":\"I\",\"conditions\":[{"
                       "\"parameter\":\"T\",\"mode\":\"trigger\",\"threshold\":1}]}]") "}",
                   "layers[0] \"B\" transitions[0] conditions[0]: field \"threshold\": trigger "
                   "parameter \"T\" takes no threshold"},
        InlineCase{
            "{" TURF_LAYERS(",\"transitions\":[{\"from\":\"I\",\"to\":\"I\",\"hasExitTime\":true,"
                            "\"duration\":-1}]") "}",
            "layers[0] \"B\" transitions[0]: field \"duration\": must be at least 0, got -1"}),
    [](const auto& p) { return turf_test::ParamName(p.param.fault, 48, true); });

#undef TURF_LAYERS

TEST(AnimatorController, CommentsAreAllowed) {
  // Standard JSON has no comments, so the reader has to permit both forms. Each // comment runs to
  // the \n in the literal; without the one after "end", the closing brace would be part of the
  // comment.
  auto load = AnimatorController::Parse(
      "// people\n{ /* one layer */ \"layers\": [{\"name\": \"B\", \"defaultState\": \"I\",\n"
      "  \"states\": [{\"name\": \"I\", \"length\": 1}]}] // end\n}",
      "comments.json");
  EXPECT_NE(load.controller, nullptr) << load.error;
}

TEST(AnimatorController, SharedLoadReusesOneControllerAndReportsABadFileOnce) {
  // An earlier load of the same files in this process could have left entries behind. With the bad
  // file already known, its error would not be logged again and the count below would be 0.
  AnimatorController::ClearSharedCache();
  engine::LogCapture capture;
  auto a = AnimatorController::LoadShared(Fixture("walker.json"));
  auto b = AnimatorController::LoadShared(Fixture("walker.json"));
  ASSERT_NE(a, nullptr);
  // Compares addresses: the second call must give the same object, not an equal one read again.
  EXPECT_EQ(a.get(), b.get());

  EXPECT_EQ(AnimatorController::LoadShared(Fixture("broken_state_length.json")), nullptr);
  EXPECT_EQ(AnimatorController::LoadShared(Fixture("broken_state_length.json")), nullptr);
  // Two failed loads but one line: the failure is remembered as well, so the second call returns
  // null without logging it again.
  EXPECT_EQ(capture.Lines(engine::LogLevel::Error).size(), 1u);
  // Leaves neither the walker nor the remembered failure behind for tests that run later.
  AnimatorController::ClearSharedCache();
}

}  // namespace
