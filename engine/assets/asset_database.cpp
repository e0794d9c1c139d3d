/*
 * Turns JSON text into engine values, records and shared assets. The value readers report problems
 * to the LoadContext, which tracks the field being read, and assign their output only once the
 * whole value has passed. Records are read field by field through the type registry, and nested
 * records extend the field path. The database caches loaded assets by path, so later requests
 * share one object, while a failed load is not cached and is tried again. LoadLayers hands the
 * layer names to LayerMask, so it belongs before anything that reads masks by name.
 */
#include "engine/assets/asset_database.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/assets/field_codec.h"
#include "engine/assets/json_text.h"
#include "engine/assets/load_context.h"
#include "engine/core/scene.h"
#include "engine/platform/file_read.h"
#include "engine/platform/log.h"

namespace engine {

// [SECTION] value readers shared by the codecs

void ReadRotation(Quat& out, const Json& v, LoadContext& ctx) {
  // The angles are collected first, so a bad third number leaves `out` as it was.
  if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number()) {
    float e[3];
    for (size_t i = 0; i < 3; ++i)
      if (!ReadNumber(v[i], e[i], ctx)) return;
    out = math::Euler(e[0], e[1], e[2]);
    return;
  }
  ctx.Error("expected Euler angles [x, y, z] in degrees, got " + JsonKindName(v));
}

namespace {
std::string RangeNumber(double v) {
  // Whole values print without a fraction: 5.0 gives "5", 0.25 stays "0.25". The 1e15 limit keeps
  // the cast within long long, and infinities fall through to fmt.
  if (v == std::trunc(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  return fmt::format("{}", v);
}
}  // namespace

std::string DescribeRange(const FieldRange& range) {
  return "[" + RangeNumber(range.min) + ".." + RangeNumber(range.max) + "]";
}

bool InRange(double value, const FieldRange& range, LoadContext& ctx) {
  // Both ends are inclusive. NaN fails both comparisons and so is reported as out of range.
  if (value >= range.min && value <= range.max) return true;
  ctx.Error("out of range " + DescribeRange(range) + ", got " + RangeNumber(value));
  return false;
}

// Reads the two characters from `at`, so the caller must have checked the length. "80" gives 8 *
// 16 + 0 = 128, or about 0.502; a bad digit leaves `out` alone.
static bool HexByte(const std::string& s, size_t at, float& out) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  int hi = hex(s[at]), lo = hex(s[at + 1]);
  if (hi < 0 || lo < 0) return false;
  out = static_cast<float>(hi * 16 + lo) / 255.0f;
  return true;
}

void ReadColor(Color& out, const Json& v, LoadContext& ctx) {
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    // Alpha starts at 1, so an array of three numbers gives an opaque colour.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return ctx.Error("expected a colour [r, g, b(, a)] with numbers 0-1");
      if (!ReadNumber(v[i], c[i], ctx)) return;
    }
    out = {c[0], c[1], c[2], c[3]};
    return;
  }
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
      // Decoded into a local because red may already be written when a later pair turns out bad.
      // With six digits, alpha keeps Color's default.
      Color c;
      bool ok = HexByte(s, 1, c.r) && HexByte(s, 3, c.g) && HexByte(s, 5, c.b);
      if (ok && s.size() == 9) ok = HexByte(s, 7, c.a);
      if (ok) {
        out = c;
        return;
      }
    }
    return ctx.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
  }
  ctx.Error("expected a colour, got " + JsonKindName(v));
}

void ReadLayerMask(LayerMask& out, const Json& v, LoadContext& ctx) {
  if (v.is_number_unsigned() || v.is_number_integer()) {
    // Negative masks are the same 32 bits written signed (-1 for everything).
    int64_t bits = v.get<int64_t>();
    // Parsed non-negative numbers are stored as unsigned, so the signed side needs just a lower
    // bound. The unsigned side is read again as 64 bits because a huge value could look negative
    // in `bits`.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > 0xFFFFFFFFu : bits < INT32_MIN)
      return ctx.Error("expected a layer mask of 32 bits, got " + v.dump());
    out = LayerMask(static_cast<uint32_t>(bits));
    return;
  }
  if (v.is_array()) {
    // An empty list is valid and gives a mask of no layers. Repeated names do no harm, as the bits
    // are ORed: layers 0 and 9 give 1 + 512 = 513.
    uint32_t bits = 0;
    for (auto& n : v) {
      if (!n.is_string()) return ctx.Error("expected layer names in the mask");
      int l = LayerMask::NameToLayer(n.get<std::string>());
      if (l < 0) return ctx.Error("unknown layer \"" + n.get<std::string>() + "\"");
      bits |= 1u << l;
    }
    out = LayerMask(bits);
    return;
  }
  ctx.Error("expected a layer mask (an integer or a list of layer names), got " + JsonKindName(v));
}

// Walks the keys of the JSON, not the fields of the type, so a field the file leaves out keeps the
// value the target already had. An unknown key is reported and the walk goes on, so one load can
// show several mistakes. Keys in `skip` are those the caller handles itself.
static void ReadFields(const TypeInfo& info, void* target, const Json& obj, LoadContext& ctx,
                       std::initializer_list<const char*> skip) {
  std::string saved = ctx.fieldName();
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& key = it.key();
    if (std::find_if(skip.begin(), skip.end(), [&](const char* s) { return key == s; }) !=
        skip.end())
      continue;
    // Nested records build a dotted path: inside "a", key "b" reports as "a.b". The saved name is
    // put back at the end so later errors point at the outer field.
    ctx.SetField(saved.empty() ? key : saved + "." + key);
    const FieldInfo* f = info.FindField(key);
    if (!f) {
      ctx.Error("unknown field of " + info.name);
      continue;
    }
    f->read(target, it.value(), ctx);
  }
  ctx.SetField(saved);
}

// Writes directly into the target, so fields read before a failing one stay changed; the caller
// has to look at the context's errors.
void ReadRecord(const TypeInfo* info, void* target, const Json& v, LoadContext& ctx) {
  if (!info) return ctx.Error("this field's record type is not registered");
  if (!v.is_object()) return ctx.Error("expected an object (" + info->name + "), got " + JsonKindName(v));
  ReadFields(*info, target, v, ctx, {});
}

// Copies registered fields only; any other member of dst keeps its value.
void CopyRecord(const TypeInfo* info, void* dst, const void* src, const CloneMap& map) {
  if (!info) return;
  info->ForEachField([&](const FieldInfo& f) { f.copy(dst, src, map); });
}

// [SECTION] the database

namespace {
AssetDatabase* g_current = nullptr;

std::unordered_map<std::type_index, AssetDatabase::Loader>& Loaders() {
  // Built on first call, so loaders can be registered from static initialisers in other source
  // files, whatever order those run in.
  static std::unordered_map<std::type_index, AssetDatabase::Loader> loaders;
  return loaders;
}
}  // namespace

AssetDatabase::AssetDatabase(std::filesystem::path root)
    : root_(std::move(root)), holding_(std::make_unique<Scene>("(templates)", "", -1)) {
  holding_->BeginBuild();  // prototypes never wake
  // One row of bits per layer, all set: until LoadLayers says otherwise, each layer collides with
  // all 32.
  collision_.assign(32, 0xFFFFFFFFu);
}

AssetDatabase::~AssetDatabase() {
  // Destroying a database that is not the current one must leave the current pointer alone.
  if (g_current == this) g_current = nullptr;
  // Templates are released while the holding scene still exists.
  templates_.clear();
  holding_.reset();
}

AssetDatabase* AssetDatabase::Current() { return g_current; }
void AssetDatabase::SetCurrent(AssetDatabase* db) { g_current = db; }

bool AssetDatabase::RegisterLoader(std::type_index type, Loader loader) {
  // A second registration for the same type replaces the first.
  Loaders()[type] = std::move(loader);
  return true;
}

bool AssetDatabase::ReadJson(const std::string& relative, Json& out, LoadContext& ctx) const {
  std::filesystem::path file = Resolve(relative);
  std::string text, why;
  if (!ReadWholeFile(file, text, why)) {
    ctx.Error(why == kNoSuchFile ? "missing file " + file.string()
                                 : "cannot read " + file.string() + ": " + why);
    return false;
  }
  JsonFault fault;
  if (!ParseJsonText(text, out, &fault)) {
    ctx.Error("not valid JSON: " + fault.message);
    return false;
  }
  return true;
}

bool AssetDatabase::IsKnownTag(const std::string& tag) const {
  // With no tag list, before LoadLayers or when the file has no "tags", any tag is accepted.
  return tags_.empty() || std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

bool AssetDatabase::LoadLayers(LoadContext& ctx) {
  Json j;
  if (!ReadJson("layers.json", j, ctx)) return false;
  // Success is judged by errors added from here on, so ones already in the context do not fail
  // this load. After the shape check, names, tags and collisions are replaced even when the result
  // is false.
  size_t before = ctx.errors().size();
  ctx.SetObject("");
  if (!j.is_object() || !j.contains("layers") || !j["layers"].is_array()) {
    ctx.SetField("layers");
    ctx.Error("expected an array of 32 layer names");
    return false;
  }
  std::vector<std::string> names;
  // A non-string entry becomes an empty name instead of being dropped, which would shift the later
  // layers down by one.
  for (auto& n : j["layers"]) names.push_back(n.is_string() ? n.get<std::string>() : "");
  ctx.SetField("layers");
  if (names.size() != 32) ctx.Error("expected 32 layer names, got " + std::to_string(names.size()));
  // Pads a short list, so reading names[9] below stays in bounds.
  names.resize(32);
  if (names[0] != "Default" || names[9] != "Player")
    ctx.Error("layer 0 must be \"Default\" and layer 9 \"Player\"");
  // Has to come before the collision pairs, which look their layers up by these names.
  LayerMask::SetLayerNames(names);
  tags_.clear();
  if (j.contains("tags")) {
    ctx.SetField("tags");
    if (!j["tags"].is_array()) ctx.Error("expected an array of tag names");
    else
      for (auto& t : j["tags"])
        if (t.is_string()) tags_.push_back(t.get<std::string>());
  }
  collision_.assign(32, 0xFFFFFFFFu);
  if (j.contains("ignoreCollision")) {
    // Pairs of layer names that never collide: [["Player", "Player"], ...]
    ctx.SetField("ignoreCollision");
    auto& pairs = j["ignoreCollision"];
    if (!pairs.is_array()) ctx.Error("expected an array of [layer, layer] pairs");
    else
      for (auto& p : pairs) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
          ctx.Error("expected a [layer, layer] pair");
          continue;
        }
        int a = LayerMask::NameToLayer(p[0].get<std::string>());
        int b = LayerMask::NameToLayer(p[1].get<std::string>());
        if (a < 0 || b < 0) {
          ctx.Error("unknown layer in pair " + p.dump());
          continue;
        }
        // Both rows are cleared to keep the table symmetric: for layers 0 and 9, row 0 loses bit 9
        // and row 9 loses bit 0. A layer paired with itself clears its own bit.
        collision_[static_cast<size_t>(a)] &= ~(1u << b);
        collision_[static_cast<size_t>(b)] &= ~(1u << a);
      }
  }
  ctx.SetField("");
  return ctx.errors().size() == before;
}

// A bad entry is reported and skipped while the good ones are still added, so on false `out` may
// hold a partial list whose positions differ from the file's. If the file or its outer shape is
// bad, `out` is untouched.
bool AssetDatabase::LoadBuildList(std::vector<BuildEntry>& out, LoadContext& ctx) {
  Json j;
  if (!ReadJson("build.json", j, ctx)) return false;
  ctx.SetField("scenes");
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty()) {
    ctx.Error("expected a non-empty array of scenes");
    ctx.SetField("");
    return false;
  }
  out.clear();
  bool ok = true;
  for (size_t i = 0; i < j["scenes"].size(); ++i) {
    auto& s = j["scenes"][i];
    ctx.SetField("scenes[" + std::to_string(i) + "]");
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("path") ||
        !s["path"].is_string()) {
      ctx.Error("expected {\"name\": ..., \"path\": ...}");
      ok = false;
      continue;
    }
    // Checked here because value() below throws on a "city" of the wrong type; a missing one means
    // false.
    if (s.contains("city") && !s["city"].is_boolean()) {
      ctx.Error("expected \"city\" to be true or false, got " + JsonKindName(s["city"]));
      ok = false;
      continue;
    }
    out.push_back({s["name"].get<std::string>(), s["path"].get<std::string>(),
                   s.value("city", false)});
  }
  ctx.SetField("");
  return ok;
}

std::shared_ptr<DataAsset> AssetDatabase::LoadDataAsset(const std::string& path,
                                                        std::type_index expected,
                                                        LoadContext& outer) {
  auto it = dataAssets_.find(path);
  std::shared_ptr<DataAsset> asset;
  if (it != dataAssets_.end()) {
    asset = it->second;
  } else {
    // The asset gets its own context, so its errors carry its own path and field names before the
    // outer context adopts them.
    LoadContext ctx(path, this);
    Json j;
    if (!ReadJson(path, j, ctx)) {
      outer.Error("cannot load data asset \"" + path + "\"");
      outer.Adopt(ctx);
      return nullptr;
    }
    const TypeInfo* info = nullptr;
    ctx.SetField("type");
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
      ctx.Error("expected the data asset's \"type\"");
    } else {
      info = TypeRegistry::Instance().Find(j["type"].get<std::string>());
      if (!info || info->kind != TypeKind::DataAsset || !info->createAsset) {
        ctx.Error("unknown data asset type \"" + j["type"].get<std::string>() + "\"");
        // Each way of ending up without an info also records an error, so the ok() check returns
        // before the null asset could be used.
        info = nullptr;
      }
    }
    ctx.SetField("");
    if (info) {
      asset = info->createAsset();
      asset->assetPath_ = path;
      // "type" was used above to pick the class and would otherwise be reported as an unknown
      // field.
      ReadFields(*info, static_cast<DataAsset*>(asset.get()), j, ctx, {"type"});
      // Runs before the ok() check, so an error raised by a fixup also keeps the asset out of the
      // cache.
      ctx.RunFixups();
    }
    if (!ctx.ok()) {
      outer.Adopt(ctx);
      return nullptr;
    }
    dataAssets_[path] = asset;
  }
  const DataAsset& held = *asset;
  const TypeInfo* info = TypeRegistry::Instance().Find(std::type_index(typeid(held)));
  // Checked on cached assets too, since fields of different types may name the same path. A
  // mismatch fails this request only; the asset stays cached. A field that expects plain DataAsset
  // takes any type.
  if (expected != std::type_index(typeid(DataAsset)) && (!info || !info->IsA(expected))) {
    outer.Error("data asset \"" + path + "\" is a " + (info ? info->name : "?") +
                ", not the field's type");
    return nullptr;
  }
  return asset;
}

std::shared_ptr<void> AssetDatabase::LoadOther(std::type_index type, const std::string& path,
                                               LoadContext& ctx) {
  // The type is part of the key, so one path loaded as two types gives two entries and a cached
  // pointer is never handed out as the wrong type.
  std::string key = std::string(type.name()) + "|" + path;
  if (auto it = others_.find(key); it != others_.end()) return it->second;
  auto loader = Loaders().find(type);
  if (loader == Loaders().end()) {
    ctx.Error("no loader for this asset type");
    return nullptr;
  }
  std::string error;
  auto asset = loader->second(Resolve(path), error);
  if (!asset) {
    ctx.Error("cannot load \"" + path + "\": " + (error.empty() ? "unknown error" : error));
    return nullptr;
  }
  others_[key] = asset;
  return asset;
}

}  // namespace engine
