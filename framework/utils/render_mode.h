#pragma once
// The four blend set-ups of the standard material, as data. The renderer
// applies a row to a material: the four properties, the one keyword switched
// on (the other two off) and the render queue.
#include <array>
#include <string_view>

namespace Template::Scripts::Extensions {

enum class RenderMode { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };

struct RenderModeSettings {
  RenderMode mode;
  int modeProperty;            // "_Mode"
  int srcBlend;                // "_SrcBlend", blend-factor enumeration
  int dstBlend;                // "_DstBlend"
  int zWrite;                  // "_ZWrite", 1 on
  std::string_view keywordOn;  // empty: none
  int renderQueue;             // -1: the shader's own queue
};

class ShaderExtensionMethods {
 public:
  static constexpr std::string_view kModeProperty = "_Mode";
  static constexpr std::string_view kSrcBlendProperty = "_SrcBlend";
  static constexpr std::string_view kDstBlendProperty = "_DstBlend";
  static constexpr std::string_view kZWriteProperty = "_ZWrite";
  // Every keyword a mode may switch; each mode turns on at most one.
  static constexpr std::array<std::string_view, 3> kKeywords = {"_ALPHATEST_ON", "_ALPHABLEND_ON",
                                                                "_ALPHAPREMULTIPLY_ON"};

  // The row for `mode`; an out-of-range value gives the Opaque row.
  static const RenderModeSettings& ChangeRenderMode(RenderMode mode);
};

}  // namespace Template::Scripts::Extensions
