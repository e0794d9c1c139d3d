// The shipped map of states as a player reads it: one country whose pieces
// do not overlap, each state bordering every state its conquest opens, and
// each piece big enough to tap and to carry its name.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Outline = std::vector<std::pair<double, double>>;

nlohmann::json ShippedMap() {
  std::ifstream in(std::filesystem::path(TURF_SOURCE_DIR) / "assets/data/campaign.json");
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str(), nullptr, false, /*ignore_comments=*/true);
}

double Area(const Outline& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto& [x0, z0] = p[i];
    const auto& [x1, z1] = p[(i + 1) % p.size()];
    a += x0 * z1 - x1 * z0;
  }
  return std::abs(a) / 2;
}

std::pair<double, double> Middle(const Outline& p) {
  double a = 0, cx = 0, cz = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto& [x0, z0] = p[i];
    const auto& [x1, z1] = p[(i + 1) % p.size()];
    const double k = x0 * z1 - x1 * z0;
    a += k;
    cx += (x0 + x1) * k;
    cz += (z0 + z1) * k;
  }
  return {cx / (3 * a), cz / (3 * a)};
}

bool Inside(const Outline& p, std::pair<double, double> at) {
  bool in = false;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto& [x0, z0] = p[i];
    const auto& [x1, z1] = p[(i + 1) % p.size()];
    if ((z0 > at.second) != (z1 > at.second) && at.first < x0 + (at.second - z0) * (x1 - x0) / (z1 - z0)) in = !in;
  }
  return in;
}

// Two pieces share a border when two corners that follow each other on one
// outline are corners of the other as well: a whole edge in common.
bool ShareABorder(const Outline& a, const Outline& b) {
  const std::set<std::pair<double, double>> corners(b.begin(), b.end());
  for (size_t i = 0; i < a.size(); ++i)
    if (corners.count(a[i]) && corners.count(a[(i + 1) % a.size()])) return true;
  return false;
}

}  // namespace

TEST(ShippedMap, IsOneCountryWhereEachStateBordersTheStatesItOpens) {
  const nlohmann::json map = ShippedMap();
  ASSERT_TRUE(map.is_object()) << "assets/data/campaign.json does not parse";
  std::vector<Outline> pieces;
  for (const auto& s : map["states"]) pieces.push_back(s["outline"].get<Outline>());
  ASSERT_FALSE(pieces.empty());
  for (size_t i = 0; i < pieces.size(); ++i) {
    const auto& s = map["states"][i];
    SCOPED_TRACE("state " + std::to_string(i) + " (" + s["name"].get<std::string>() + ")");
    // Big enough to tap and to hold its name.
    EXPECT_GE(Area(pieces[i]), 40.0);
    // Its middle, where its name and its lock stand, is on its own piece and on no other.
    const auto middle = Middle(pieces[i]);
    EXPECT_TRUE(Inside(pieces[i], middle));
    for (size_t j = 0; j < pieces.size(); ++j) {
      if (j != i) {
        EXPECT_FALSE(Inside(pieces[j], middle)) << "its middle lies on state " << j;
      }
    }
    for (int n : s["neighbours"]) {
      ASSERT_LT(static_cast<size_t>(n), pieces.size());
      EXPECT_TRUE(ShareABorder(pieces[i], pieces[static_cast<size_t>(n)])) << "no border with state " << n;
    }
  }
}
