// What a file may set: numbers that fit their field, counts within their
// documented range, and trees no deeper than the loader's limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/asset_database.h"
#include "engine/assets/field_codec.h"
#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

using namespace engine;
namespace fs = std::filesystem;

// Two values only, so 7 and -1 in the cases below both fall outside the enumeration.
enum class LimitMode { Calm, Wild };
TURF_ENUM_NAMES(LimitMode, "Calm", "Wild");

// The defaults of the ranged fields lie inside their ranges and differ from the values the tests
// feed in, so a value that was wrongly stored shows up. Fields without a range are held only to
// what their C++ type can carry.
struct LimitProbe : Behaviour {
  int count = 3;                 ///< [count] [0..1000]
  float size = 1;                ///< [m] [0.5..10]
  std::vector<int> perRank{1};   ///< [count] [0..5] each
  int plain = 0;
  float plainFloat = 0;
  int64_t wide = 0;
  LimitMode mode = LimitMode::Calm;
  Vec3 offset{0, 0, 0};
};

TURF_REGISTER_COMPONENT(LimitProbe, "LimitProbe", Behaviour) {
  // The braces, not the trailing comments, set the limits the loader enforces. On a vector field
  // the range applies to each element, and the error names the element by index, as in
  // "perRank[2]".
  t.Field("count", &LimitProbe::count, {0, 1000})     ///< [count] [0..1000]
      .Field("size", &LimitProbe::size, {0.5, 10})    ///< [m] [0.5..10]
      .Field("perRank", &LimitProbe::perRank, {0, 5})  ///< [count] [0..5]
      .Field("plain", &LimitProbe::plain)
      .Field("plainFloat", &LimitProbe::plainFloat)
      .Field("wide", &LimitProbe::wide)
      .Field("mode", &LimitProbe::mode)
      .Field("offset", &LimitProbe::offset);
}

namespace {

class FieldLimits : public ::testing::Test {
 protected:
  // The directory carries the test's name so that tests do not share files, and it is wiped first
  // because a previous run may have left scenes or templates behind.
  void SetUp() override {
    root = fs::path(testing::TempDir()) /
           ("field_limits_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "templates");
  }
  // An ofstream does not create directories, so the parent is made first. The temporary stream
  // closes at the end of its statement, which puts the text on disk before the loader reads it.
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel, std::ios::trunc) << text;
  }
  // Builds `text` as a scene; returns its errors and leaves the probe (if any) in `probe`.
  std::vector<std::string> Build(const std::string& text) {
    // Each call overwrites the same scene file, so a test can build many texts through one
    // database. Open() must have run, since both the context and the build use db.
    Write("scenes/s.json", text);
    scene = std::make_unique<Scene>("s", "scenes/s.json", 0);
    scene->BeginBuild();
    LoadContext ctx("scenes/s.json", db.get());
    db->BuildScene(*scene, "scenes/s.json", ctx);
    // The old pointer belongs to the scene just replaced. Clearing it means a build without a
    // probe leaves null, not a dangling pointer.
    probe = nullptr;
    scene->ForEachObject([this](GameObject* g) {
      if (auto* p = g->GetComponent<LimitProbe>()) probe = p;
      return true;
    });
    return ctx.errors();
  }
  // `fields` is spliced in as raw JSON members after a comma, so it must hold at least one member
  // or the text is not valid JSON.
  static std::string ProbeScene(const std::string& fields) {
    return R"({"objects": [{"name": "P", "components": [{"type": "LimitProbe", )" + fields + "}]}]}";
  }

  fs::path root;
  // Members are destroyed in reverse order: the scene goes first, then the database, then the
  // runtime.
  Runtime rt;
  std::unique_ptr<AssetDatabase> db;
  std::unique_ptr<Scene> scene;
  LimitProbe* probe = nullptr;

  // Kept apart from SetUp so a test can write its template files before the database is created.
  void Open() { db = std::make_unique<AssetDatabase>(root); }
};

// Each case breaks one field, and the build must give one error while the component still exists
// with its defaults.
TEST_F(FieldLimits, NumbersOutOfRangeOrPastTheirTypeAreFaultsAndKeepTheDefault) {
  Open();
  struct Case {
    std::string fields;
    std::string line;  // the one error after "scenes/s.json: object "P": component LimitProbe: "
  };
  // The numbers sit just past a limit or far beyond it: 2147483648 is one more than a 32-bit int
  // holds, 18446744073709551615 is past int64_t, and 1e300 fits a double but not a float. A
  // fraction such as 2.5 has its own message, since its size is not the problem.
  const Case cases[] = {
      {R"("count": 1000000000)", R"(field "count": out of range [0..1000], got 1000000000)"},
      {R"("count": -1)", R"(field "count": out of range [0..1000], got -1)"},
      {R"("size": 0.25)", R"(field "size": out of range [0.5..10], got 0.25)"},
      {R"("perRank": [1, 2, 6])", R"(field "perRank[2]": out of range [0..5], got 6)"},
      {R"("plain": 2147483648)", R"(field "plain": integer out of range, got 2147483648)"},
      {R"("plain": -2147483649)", R"(field "plain": integer out of range, got -2147483649)"},
      {R"("plain": 1e30)", R"(field "plain": integer out of range, got 1e+30)"},
      {R"("plain": 2.5)", R"(field "plain": expected an integer, got 2.5)"},
      {R"("wide": 18446744073709551615)", R"(field "wide": integer out of range, got 18446744073709551615)"},
      {R"("plainFloat": 1e300)", R"(field "plainFloat": number too large, got 1e+300)"},
      {R"("offset": [0, -1e39, 0])", R"(field "offset": number too large, got -1e+39)"},
      {R"("mode": 7)", R"(field "mode": enumeration value out of range, got 7)"},
      {R"("mode": -1)", R"(field "mode": enumeration value out of range, got -1)"},
  };
  for (const Case& c : cases) {
    auto errors = Build(ProbeScene(c.fields));
    ASSERT_EQ(errors.size(), 1u) << c.fields;
    EXPECT_EQ(errors[0], R"(scenes/s.json: object "P": component LimitProbe: )" + c.line);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 3);
    EXPECT_EQ(probe->size, 1.0f);
    // The case [1, 2, 6] fails at its third element, and the list must still be {1}: the two good
    // elements before it are not kept.
    EXPECT_EQ(probe->perRank, std::vector<int>{1});
    EXPECT_EQ(probe->plain, 0);
    // One bad coordinate refuses the whole vector.
    EXPECT_EQ(probe->offset, Vec3(0, 0, 0));
  }
}

// Ranges include both ends: count takes its top, size its bottom, and perRank both. The unranged
// integers take the extreme values of their types.
TEST_F(FieldLimits, ValuesAtTheEdgesOfTheirRangeLoad) {
  Open();
  auto errors = Build(ProbeScene(
      R"("count": 1000, "size": 0.5, "perRank": [0, 5], "plain": -2147483648, "plainFloat": -3e38, "wide": 9223372036854775807, "mode": "Wild")"));
  // The message is streamed only when the expectation fails, so errors[0] is read only when there
  // is an error to index.
  EXPECT_TRUE(errors.empty()) << errors[0];
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->count, 1000);
  EXPECT_EQ(probe->size, 0.5f);
  EXPECT_EQ(probe->perRank, (std::vector<int>{0, 5}));
  EXPECT_EQ(probe->plain, -2147483648);
  EXPECT_EQ(probe->wide, 9223372036854775807);
  EXPECT_EQ(probe->mode, LimitMode::Wild);
  // The range is part of the field's registration, for tools and error lines.
  const FieldInfo* f = TypeRegistry::Instance().Find("LimitProbe")->FindField("count");
  ASSERT_TRUE(f && f->hasRange);
  // The same text appears in the out-of-range error lines.
  EXPECT_EQ(DescribeRange(f->range), "[0..1000]");
  EXPECT_FALSE(TypeRegistry::Instance().Find("LimitProbe")->FindField("plain")->hasRange);
}

// Gives L1 to Ln nested through "children" with Leaf innermost, so Leaf is levels + 1 objects
// deep. Each level adds two JSON levels, an object and an array.
std::string ChildChain(int levels) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += R"({"name": "L)" + std::to_string(i + 1) + R"(", "children": [)";
  s += R"({"name": "Leaf"})";
  for (int i = 0; i < levels; ++i) s += "]}";
  return s;
}

TEST_F(FieldLimits, ObjectsNestedPastTheLimitAreRefusedWherePathsAreBuilt) {
  Open();
  // Leaf sits at level 64: the deepest a file may go.
  EXPECT_TRUE(Build(R"({"objects": [)" + ChildChain(kMaxObjectDepth - 1) + "]}").empty());
  // One more link puts Leaf at level 65. The JSON is then only 131 levels deep, under the parser's
  // cap of 256, so it is the object limit that answers.
  auto errors = Build(R"({"objects": [)" + ChildChain(kMaxObjectDepth) + "]}");
  ASSERT_EQ(errors.size(), 1u);
  std::string path = "L1";
  for (int i = 2; i <= kMaxObjectDepth; ++i) path += "/L" + std::to_string(i);
  EXPECT_EQ(errors[0], "scenes/s.json: object \"" + path + "/Leaf\": objects nested deeper than 64 levels");
  // Only Leaf is dropped; the 64 objects above it stay in the scene.
  EXPECT_EQ(scene->objectCount(), static_cast<size_t>(kMaxObjectDepth));
}

TEST_F(FieldLimits, ChildrenThousandsDeepAreRefusedBeforeAnyObjectIsBuilt) {
  // 3,000 levels overflowed the sanitizer build's stack; 8,000 took seconds of path building.
  Open();
  // About 16,000 JSON levels, so the text is refused while parsing and the object limit is not
  // reached.
  auto errors = Build(R"({"objects": [)" + ChildChain(8000) + "]}");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("scenes/s.json: not valid JSON: nested deeper than 256 levels", 0), 0u)
      << errors[0];
  EXPECT_EQ(scene->objectCount(), 0u);
}

TEST_F(FieldLimits, ParentIdsAndTemplatesCountTowardsTheDepth) {
  // A flat list whose "parent" ids chain 100 deep: no JSON nesting at all.
  std::string flat = R"({"objects": [{"id": 1, "name": "O1"})";
  for (int i = 2; i <= 100; ++i)
    flat += R"(, {"id": )" + std::to_string(i) + R"(, "name": "O)" + std::to_string(i) +
            R"(", "parent": )" + std::to_string(i - 1) + "}";
  flat += "]}";
  // A template 10 levels deep, placed under 60 levels of the scene.
  Write("templates/ten.json", R"({"objects": [)" + ChildChain(9) + "]}");
  std::string placed = ChildChain(59);
  // 16 is the length of the Leaf object's text, so the whole object is swapped for T. T sits at
  // level 60 with four levels left under it, too few for the template's ten.
  placed.replace(placed.find(R"({"name": "Leaf"})"), 16, R"({"name": "T", "template": "templates/ten.json"})");
  Open();
  auto flatErrors = Build(flat);
  // O65 is refused, so O66 has no parent to hang under.
  ASSERT_EQ(flatErrors.size(), 2u);
  EXPECT_EQ(flatErrors[0], "scenes/s.json: object \"O65\": objects nested deeper than 64 levels");
  // Two lines in all: O67 to O100 add none of their own, so one refused object does not set off a
  // line for each descendant.
  EXPECT_EQ(flatErrors[1], "scenes/s.json: object \"O66\": field \"parent\": parent id 65 is not defined above");
  auto placedErrors = Build(R"({"objects": [)" + placed + "]}");
  ASSERT_EQ(placedErrors.size(), 1u);
  EXPECT_NE(placedErrors[0].find("field \"template\": objects nested deeper than 64 levels"),
            std::string::npos)
      << placedErrors[0];
}

TEST_F(FieldLimits, TemplatesLoadingTemplatesStopAtTheNestingLimit) {
  // t0 instances t1, which instances t2, ... 100 files, no cycle.
  for (int i = 0; i < 100; ++i) {
    // Holds the comma and the "children" member, or nothing for t99, which ends the chain.
    std::string next = i + 1 < 100 ? R"(, "children": [{"name": "N", "template": "templates/t)" + std::to_string(i + 1) + R"(.json"}])" : "";
    Write("templates/t" + std::to_string(i) + ".json", R"({"objects": [{"name": "T)" + std::to_string(i) + "\"" + next + "}]}");
  }
  Open();
  auto errors = Build(R"({"objects": [{"name": "Top", "template": "templates/t0.json"}]})");
  ASSERT_FALSE(errors.empty());
  bool named = false;
  // t0 is the first file, so t64 is the 65th and the first past the limit. The line is searched
  // for among all the errors, since its position in the list is not part of the check.
  for (auto& e : errors) named = named || e.find("templates nested deeper than 64 files (at \"templates/t64.json\")") != std::string::npos;
  EXPECT_TRUE(named) << errors[0];
  EXPECT_EQ(scene->objectCount(), 0u);
}

}  // namespace
