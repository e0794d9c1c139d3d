#include "framework/utils/render_mode.h"

namespace Template::Scripts::Extensions {
namespace {

// Blend factors in the material system's numbering: 0 zero, 1 one,
// 5 source alpha, 10 one minus source alpha.
constexpr std::array<RenderModeSettings, 4> kModes = {{
    {RenderMode::Opaque, 0, 1, 0, 1, "", -1},
    {RenderMode::Cutout, 1, 1, 0, 1, "_ALPHATEST_ON", 2450},
    {RenderMode::Fade, 2, 5, 10, 0, "_ALPHABLEND_ON", 3000},
    {RenderMode::Transparent, 3, 1, 10, 0, "_ALPHAPREMULTIPLY_ON", 3000},
}};

}  // namespace

const RenderModeSettings& ShaderExtensionMethods::ChangeRenderMode(RenderMode mode) {
  auto i = static_cast<unsigned>(mode);
  return i < kModes.size() ? kModes[i] : kModes[0];
}

}  // namespace Template::Scripts::Extensions
