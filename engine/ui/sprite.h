#pragma once
// Sprite: a picture for UI images, loaded from a PNG file under assets/
// (designer field "sprite": "ui/ring.png"), shared by every image that names it.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/ui/ui_mesh.h"

namespace engine {

class Sprite {
 public:
  // Decodes a PNG (or any picture stb_image reads) to RGBA. Returns null and
  // sets `error` when the file is missing or not a picture.
  static std::shared_ptr<Sprite> Load(const std::filesystem::path& file, std::string& error);
  // A sprite made in code (tests, generated icons); `rgba` is width*height*4, top row first.
  static std::shared_ptr<Sprite> FromPixels(int width, int height, std::vector<uint8_t> rgba);

  int width() const { return texture_.width; }
  int height() const { return texture_.height; }
  const UiTexture& texture() const { return texture_; }
  // The sprite's part of the texture (the whole of it for a file).
  Rect uv() const { return Rect{0, 0, 1, 1}; }

 private:
  UiTexture texture_;
};

}  // namespace engine
