/*
 * Holds the fixed blend, depth and queue settings for each render mode, checks texture paths
 * before they are resolved, and registers the material's fields by name. Lookups by mode go
 * through tables indexed by the enum's value, so table order and enum order must agree. Values
 * outside the tables are treated as Opaque.
 */
#include "engine/render/material.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/field_codec.h"

TURF_ENUM_NAMES(engine::RenderMode, "Opaque", "Cutout", "Fade", "Transparent");

namespace engine {
namespace {

// Fade blends plainly by alpha; Transparent expects colour already scaled by
// alpha (premultiplied), so highlights on glass stay bright. Both write no
// depth and draw after everything solid, back to front.
constexpr std::array<RenderModeState, 4> kModes = {{
    {RenderMode::Opaque, BlendFactor::One, BlendFactor::Zero, true, false, false,
     RenderModeState::kGeometryQueue},
    {RenderMode::Cutout, BlendFactor::One, BlendFactor::Zero, true, true, false,
     RenderModeState::kAlphaTestQueue},
    {RenderMode::Fade, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, false, false, false,
     RenderModeState::kTransparentQueue},
    {RenderMode::Transparent, BlendFactor::One, BlendFactor::OneMinusSrcAlpha, false, false, true,
     RenderModeState::kTransparentQueue},
}};

}  // namespace

const RenderModeState& RenderModeInfo(RenderMode mode) {
  // The unsigned cast turns a negative value into a huge one, so a single comparison covers both
  // ends.
  auto i = static_cast<unsigned>(mode);
  return i < kModes.size() ? kModes[i] : kModes[0];
}

std::string_view RenderModeName(RenderMode mode) {
  auto i = static_cast<unsigned>(mode);
  return i < EnumNames<RenderMode>::names.size() ? EnumNames<RenderMode>::names[i] : "Opaque";
}

// Returns an empty string and sets `why` on refusal; on success `why` is left untouched.
std::string ResolveTexturePath(const std::string& path, std::string& why) {
  namespace fs = std::filesystem;
  if (path.empty()) {
    why = "empty path";
    return {};
  }
  fs::path p(path);
  // A Windows path such as "C:a.png" is not absolute but has a root name, hence the extra tests.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
    why = "absolute paths are not allowed";
    return {};
  }
  // Whole components are compared: "ui/../a.png" is refused, "a..b.png" passes.
  for (const fs::path& part : p)
    if (part == "..") {
      why = "a path may not step out of the assets folder";
      return {};
    }
  AssetDatabase* db = AssetDatabase::Current();
  return (db ? db->Resolve(path) : p).string();
}

// Only the lower end is clamped: -0.5 becomes 0, 1.5 stays.
void Material::SetAlpha(float alpha) { color.a = std::max(0.0f, alpha); }

TURF_REGISTER_RECORD(Material, "Material") {
  t.Field("color", &Material::color)
      .Field("renderMode", &Material::renderMode)
      .Field("texture", &Material::texture)
      .Field("textureOffset", &Material::textureOffset);
}

}  // namespace engine
