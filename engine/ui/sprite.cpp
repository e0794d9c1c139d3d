/*
 * Turns a picture file or raw pixels into a sprite that owns four-channel data in memory. Load
 * reads the whole file, decodes it and hands the pixels to FromPixels, which pixels made in code
 * also go through, so both meet the same size check. The loader registered at the end gives the
 * asset database the same route.
 */
#include "engine/ui/sprite.h"

#include <fmt/format.h>

#include "engine/assets/asset_database.h"
#include "engine/platform/file_read.h"

// The decoder itself is compiled once, in engine/platform/stb_image_impl.cpp.
#include <stb/stb_image.h>

#include <iterator>
#include <vector>

namespace engine {

std::shared_ptr<Sprite> Sprite::Load(const std::filesystem::path& file, std::string& error) {
  std::vector<unsigned char> bytes;
  if (std::string why; !ReadWholeFile(file, bytes, why)) {
    error = why == kNoSuchFile ? "cannot open the file" : "cannot read the file: " + why;
    return nullptr;
  }
  // stb_image takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
    error = "the file is empty or too large";
    return nullptr;
  }
  int w = 0, h = 0, n = 0;
  unsigned char* data =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (!data) {
    error = fmt::format("not a PNG picture ({})", stbi_failure_reason());
    return nullptr;
  }
  // The 4 passed to the decoder forces four channels whatever n reports, hence w * h * 4 bytes to
  // copy.
  std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return FromPixels(w, h, std::move(rgba));
}

std::shared_ptr<Sprite> Sprite::FromPixels(int width, int height, std::vector<uint8_t> rgba) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return nullptr;
  auto s = std::make_shared<Sprite>();
  s->texture_.width = width;
  s->texture_.height = height;
  s->texture_.channels = 4;
  s->texture_.pixels = std::move(rgba);
  return s;
}

namespace {
[[maybe_unused]] const bool kSpriteLoaderRegistered = AssetDatabase::RegisterLoader(
    std::type_index(typeid(Sprite)),
    [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<void> {
      return Sprite::Load(file, error);
    });
}  // namespace

}  // namespace engine
