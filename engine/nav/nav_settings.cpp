/*
 * Parses the navigation settings from JSON and resolves area names to ids, masks and costs.
 * LoadNavSettings reads the file and passes its text to ParseNavSettings, which fills a copy of
 * the caller's settings through FieldReader and ReadAreas and stores it back on success alone. The
 * readers share one error string: the first fault stays in it and later field reads do nothing, so
 * calls can follow one another without checks. Fields absent from the file keep the values the
 * caller passed in.
 */
#include "engine/nav/nav_settings.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/json_text.h"
#include "engine/platform/file_read.h"
#include "engine/platform/log.h"

namespace engine {

bool NavSettings::AreaId(std::string_view name, uint8_t* id) const {
  // Answered here because ReadAreas reserves this name, so a parsed area list does not contain it.
  // For an unknown name the output id is left unwritten.
  if (name == "Not Walkable") {
    *id = kNavAreaNotWalkable;
    return true;
  }
  for (const auto& a : areas) {
    if (a.name == name) {
      *id = a.id;
      return true;
    }
  }
  return false;
}

// Combines the named areas into one bit per id: ids 0 and 3 give 1 | 8 = 9. An empty list gives 0,
// and on failure the caller's mask is left alone.
bool NavSettings::AreaMask(const std::vector<std::string>& names, uint32_t* mask) const {
  uint32_t m = 0;
  for (const auto& n : names) {
    if (n == "Everything") {
      m = kNavAllAreas;
      // Goes on instead of returning, so a misspelt name later in the list is still refused.
      continue;
    }
    uint8_t id = 0;
    if (!AreaId(n, &id) || id == kNavAreaNotWalkable) return false;
    m |= 1u << id;
  }
  *mask = m;
  return true;
}

float NavSettings::AreaCost(uint8_t id) const {
  for (const auto& a : areas)
    if (a.id == id) return a.cost;
  // An id that is not in the list costs the neutral 1.
  return 1.0f;
}

namespace {

using nlohmann::json;

// Reads one object's fields, remembering the first fault with its path.
class FieldReader {
 public:
  // Keeps references to the JSON object and the error string, so both must outlive the reader.
  FieldReader(const json& obj, std::string path, std::string* error)
      : obj_(obj), path_(std::move(path)), error_(error) {}

  // Builds the dotted name used in messages, such as "agent.radius"; at the top level the path is
  // empty and the key stands alone.
  std::string Name(std::string_view key) const {
    return path_.empty() ? std::string(key) : fmt::format("{}.{}", path_, key);
  }

  // `lo`/`hi` bound the value; `loOpen` makes the lower bound exclusive.
  void Float(std::string_view key, float* v, float lo, float hi, bool loOpen) {
    auto it = obj_.find(key);
    // A missing key is no fault: the target keeps its value. An earlier fault also ends the read
    // here.
    if (it == obj_.end() || !error_->empty()) return;
    if (!it->is_number()) return Fail(key, "expected a number");
    double d = it->get<double>();
    // Checked as a double before narrowing, so 1e300 is reported instead of overflowing a float.
    // With a lower bound of 0, loOpen refuses 0 itself, as for a radius; without it 0 is accepted,
    // as for maxClimb.
    if (!std::isfinite(d) || d < lo || (loOpen && d == lo) || d > hi)
      return Fail(key, fmt::format("{} is out of range ({}{}, {}]", d, loOpen ? "" : "=", lo, hi));
    *v = static_cast<float>(d);
  }

  void Int(std::string_view key, int* v, int lo, int hi) {
    auto it = obj_.find(key);
    if (it == obj_.end() || !error_->empty()) return;
    // A number written as 2.0 is stored as floating point and refused.
    if (!it->is_number_integer()) return Fail(key, "expected an integer");
    // Read wide so that 5000000000 fails the range test instead of wrapping into an int.
    long long i = it->get<long long>();
    if (i < lo || i > hi) return Fail(key, fmt::format("{} is out of range [{}, {}]", i, lo, hi));
    *v = static_cast<int>(i);
  }

  // Every key must be one we know: a misspelt field would otherwise be ignored.
  void OnlyKeys(std::initializer_list<std::string_view> known) {
    if (!error_->empty()) return;
    for (auto it = obj_.begin(); it != obj_.end(); ++it) {
      bool ok = false;
      for (auto k : known) ok = ok || it.key() == k;
      if (!ok) return Fail(it.key(), "unknown field");
    }
  }

  void Fail(std::string_view key, std::string_view what) {
    if (error_->empty()) *error_ = fmt::format("{}: {}", Name(key), what);
  }

 private:
  const json& obj_;
  std::string path_;
  std::string* error_;
};

// Returns null both when the section is absent and when it has the wrong type; the error string
// tells the two apart. The pointer leads into root and is valid as long as root is unchanged.
const json* Section(const json& root, std::string_view key, std::string* error) {
  auto it = root.find(key);
  if (it == root.end()) return nullptr;
  if (!it->is_object()) {
    if (error->empty()) *error = fmt::format("{}: expected an object", key);
    return nullptr;
  }
  return &*it;
}

// Reads the area list as a whole. Without the key the old list stays; with it the new list
// replaces the old one, with no merging. The result is built in a local list, so a fault partway
// leaves the caller's areas unchanged.
void ReadAreas(const json& root, std::vector<NavAreaType>* areas, std::string* error) {
  auto it = root.find("areas");
  if (it == root.end()) return;
  if (!it->is_array()) {
    *error = "areas: expected an array";
    return;
  }
  std::vector<NavAreaType> out;
  uint32_t used = 0;
  for (size_t i = 0; i < it->size() && error->empty(); ++i) {
    const json& a = (*it)[i];
    std::string path = fmt::format("areas[{}]", i);
    if (!a.is_object()) {
      *error = fmt::format("{}: expected an object", path);
      return;
    }
    FieldReader r(a, path, error);
    r.OnlyKeys({"name", "id", "cost"});
    NavAreaType t;
    auto name = a.find("name");
    // The type is tested before the value is fetched, because get<std::string> throws on a
    // non-string.
    if (name == a.end() || !name->is_string() || name->get<std::string>().empty()) {
      r.Fail("name", "expected a non-empty string");
      return;
    }
    t.name = name->get<std::string>();
    if (t.name == "Not Walkable" || t.name == "Everything") {
      r.Fail("name", fmt::format("\"{}\" is reserved", t.name));
      return;
    }
    // Needs its own test, since Int silently accepts a missing key and the area would end up with
    // id 0. The cost may be left out and then keeps its default.
    if (!a.contains("id")) {
      r.Fail("id", "missing");
      return;
    }
    int id = 0;
    r.Int("id", &id, 0, kNavMaxAreas - 1);
    r.Float("cost", &t.cost, 0.0f, 1e6f, true);
    // Must come before id is used: after a failed read it is still 0, and the duplicate test would
    // name the wrong area.
    if (!error->empty()) return;
    t.id = static_cast<uint8_t>(id);
    // One bit marks each id taken: id 3 sets bit value 8, and a second area with id 3 finds it
    // set.
    if (used & (1u << id)) {
      r.Fail("id", fmt::format("{} is already used", id));
      return;
    }
    for (const auto& o : out) {
      if (o.name == t.name) {
        r.Fail("name", fmt::format("\"{}\" is already used", t.name));
        return;
      }
    }
    used |= 1u << id;
    out.push_back(std::move(t));
  }
  if (!error->empty()) return;
  bool hasWalkable = false;
  // Name and id have to match in the same entry; "Walkable" under another id does not satisfy
  // this.
  for (const auto& a : out) hasWalkable = hasWalkable || (a.name == "Walkable" && a.id == 0);
  if (!hasWalkable) {
    *error = "areas: \"Walkable\" with id 0 is required";
    return;
  }
  *areas = std::move(out);
}

}  // namespace

bool ParseNavSettings(std::string_view text, std::string_view source, NavSettings* out) {
  json root;
  JsonFault fault;
  std::string error;
  if (!ParseJsonText(text, root, &fault)) {
    error = fault.tooDeep ? fault.message : "not valid JSON";
  } else if (!root.is_object()) {
    error = "expected an object at the top";
  }
  // The reads below write straight into this copy, as a fault discards it entirely. That includes
  // values read before the fault.
  NavSettings s = *out;
  if (error.empty()) {
    FieldReader top(root, "", &error);
    // Runs before the sections, so a misspelt section name is reported ahead of faults inside the
    // others.
    top.OnlyKeys({"agent", "bake", "crowd", "areas"});
    if (const json* a = Section(root, "agent", &error)) {
      FieldReader r(*a, "agent", &error);
      r.OnlyKeys({"radius", "height", "maxClimb", "maxSlope"});
      r.Float("radius", &s.agent.radius, 0.0f, 100.0f, true);
      r.Float("height", &s.agent.height, 0.0f, 100.0f, true);
      r.Float("maxClimb", &s.agent.maxClimb, 0.0f, 100.0f, false);
      r.Float("maxSlope", &s.agent.maxSlope, 0.0f, 89.9f, false);
    }
    if (const json* b = Section(root, "bake", &error)) {
      FieldReader r(*b, "bake", &error);
      r.OnlyKeys({"cellSize", "cellHeight", "minRegionSize", "mergeRegionSize", "maxEdgeLength",
                  "maxEdgeError", "vertsPerPoly", "detailSampleDistance", "detailSampleMaxError"});
      r.Float("cellSize", &s.bake.cellSize, 0.01f, 10.0f, false);
      r.Float("cellHeight", &s.bake.cellHeight, 0.01f, 10.0f, false);
      r.Int("minRegionSize", &s.bake.minRegionSize, 0, 1000);
      r.Int("mergeRegionSize", &s.bake.mergeRegionSize, 0, 1000);
      r.Float("maxEdgeLength", &s.bake.maxEdgeLength, 0.0f, 1000.0f, false);
      r.Float("maxEdgeError", &s.bake.maxEdgeError, 0.0f, 100.0f, false);
      // Detour polygons hold at most six vertices, and a polygon needs three.
      r.Int("vertsPerPoly", &s.bake.vertsPerPoly, 3, 6);
      r.Float("detailSampleDistance", &s.bake.detailSampleDistance, 0.0f, 1000.0f, false);
      r.Float("detailSampleMaxError", &s.bake.detailSampleMaxError, 0.0f, 100.0f, false);
    }
    if (const json* c = Section(root, "crowd", &error)) {
      FieldReader r(*c, "crowd", &error);
      r.OnlyKeys({"maxAgents", "maxAgentRadius", "placeSearchDistance", "targetSearchDistance",
                  "searchHeight"});
      r.Int("maxAgents", &s.crowd.maxAgents, 1, 65535);
      r.Float("maxAgentRadius", &s.crowd.maxAgentRadius, 0.0f, 100.0f, true);
      r.Float("placeSearchDistance", &s.crowd.placeSearchDistance, 0.0f, 1000.0f, true);
      r.Float("targetSearchDistance", &s.crowd.targetSearchDistance, 0.0f, 1000.0f, true);
      r.Float("searchHeight", &s.crowd.searchHeight, 0.0f, 1000.0f, true);
    }
    // ReadAreas assigns some messages without looking for an earlier one, so it is entered with an
    // empty error string.
    if (error.empty()) ReadAreas(root, &s.areas, &error);
  }
  if (!error.empty()) {
    LogError(fmt::format("NAV: {}: {}", source, error));
    return false;
  }
  *out = std::move(s);
  return true;
}

bool LoadNavSettings(const std::string& path, NavSettings* out) {
  std::string text, why;
  if (!ReadWholeFile(path, text, why)) {
    // A missing file gets its own message; for other read failures the reason is added. In both
    // cases the caller's settings stay unchanged.
    LogError(why == kNoSuchFile ? fmt::format("NAV: {}: cannot open the file", path)
                                : fmt::format("NAV: {}: cannot read the file: {}", path, why));
    return false;
  }
  return ParseNavSettings(text, path, out);
}

}  // namespace engine
