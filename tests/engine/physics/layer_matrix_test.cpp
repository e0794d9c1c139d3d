#include "engine/physics/layer_matrix.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

std::string Names(int count, const char* extra = "") {
  std::string s = "[\"Default\"";
  for (int i = 1; i < count; ++i) {
    if (i == 9)
      s += ",\"Player\"";
    else if (i == 10)
      s += ",\"EnemyLayer\"";
    else
      s += ",\"\"";
  }
  return s + extra + "]";
}

TEST(LayerMatrix, ParsesNamesAndIgnoredPairs) {
  std::string text = "{ // the game's layers\n \"layers\": " + Names(32) +
                     ", \"collision\": {\"ignore\": [[\"Player\", \"Player\"], "
                     "[\"EnemyLayer\", \"Default\"]]}}";
  LayerTable table;
  PlatformStatus st = ParseLayerTable(text, "layers.json", table);
  ASSERT_TRUE(st.Ok()) << st.Message();
  EXPECT_EQ(table.NameToLayer("Player"), 9);
  EXPECT_EQ(table.NameToLayer(""), -1);
  EXPECT_EQ(table.LayerToName(10), "EnemyLayer");
  EXPECT_EQ(table.GetMask({"Player", "EnemyLayer", "Nope"}), (1u << 9) | (1u << 10));
  EXPECT_FALSE(table.matrix.Collides(9, 9));
  EXPECT_FALSE(table.matrix.Collides(0, 10));
  EXPECT_FALSE(table.matrix.Collides(10, 0));
  EXPECT_TRUE(table.matrix.Collides(9, 10));
  EXPECT_TRUE(table.matrix.Collides(0, 0));
  EXPECT_FALSE(table.matrix.Collides(0, 32));
}

TEST(LayerMatrix, RejectsBadFilesWithTheField) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"{\"layers\": [", "PHYSICS: f.json: field '(file)': not valid JSON"},
      {"{}", "PHYSICS: f.json: field 'layers': expected an array"},
      {"{\"layers\": " + Names(31) + "}",
       "PHYSICS: f.json: field 'layers': expected 32 names, found 31"},
      {"{\"layers\": " + Names(31, ", 4") + "}",
       "PHYSICS: f.json: field 'layers[31]': expected a string"},
      {"{\"layers\": " + Names(31, ", \"Player\"") + "}",
       "PHYSICS: f.json: field 'layers[31]': name 'Player' is used twice"},
      {"{\"layers\": " + Names(32) + ", \"collision\": {\"ignore\": [[\"Player\", \"Ghost\"]]}}",
       "PHYSICS: f.json: field 'collision.ignore[0]': unknown layer 'Ghost'"},
      {"{\"layers\": " + Names(32) + ", \"collision\": {\"ignore\": [[\"Player\"]]}}",
       "PHYSICS: f.json: field 'collision.ignore[0]': expected a pair of layer names"},
      {"{\"layers\": " + Names(32) + ", \"collision\": {\"ignored\": []}}",
       "PHYSICS: f.json: field 'collision.ignored': unknown field"},
  };
  for (const Case& c : cases) {
    LayerTable table;
    table.names[0] = "kept";
    PlatformStatus st = ParseLayerTable(c.text, "f.json", table);
    EXPECT_FALSE(st.Ok()) << c.text;
    EXPECT_EQ(st.Message(), c.message);
    EXPECT_EQ(table.names[0], "kept");  // a failed parse leaves the table alone
  }
  LayerTable table;
  EXPECT_FALSE(LoadLayerTable("/nonexistent/layers.json", table).Ok());
}

}  // namespace
}  // namespace engine
