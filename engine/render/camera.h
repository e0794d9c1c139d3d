#pragma once
// Camera: where the 3D pass looks from. Its transform drives the view; the
// screen maths (WorldToScreenPoint, ScreenPointToRay) works headless on the
// screen size the platform sets (engine::Screen, 540x960 by default).
//
// Conventions: the engine is left-handed (+Z forward); view and projection
// matrices here are already in OpenGL's right-handed clip convention (the Z
// flip happens in ViewMatrix), so the renderer uploads them unchanged.
// Screen points are pixels with the origin at the bottom-left; a screen
// point's z is the distance in front of the camera in world units.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// A camera's part of the screen in pixels, origin bottom-left.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  ///< unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  Camera() = default;
  ~Camera() override;

  // Designer fields.
  float fieldOfView = 60.0f;     ///< [deg] (0..180) vertical
  float nearClipPlane = 0.3f;    ///< [m] [>0]
  float farClipPlane = 1000.0f;  ///< [m] [>near]
  // A soft sky: the toy city reads best against a pale blue, never black.
  Color backgroundColor{0.62f, 0.80f, 0.95f, 1.0f};
  bool orthographic = false;
  float orthographicSize = 5.0f;  ///< [m] half the view's height
  float depth = 0;                ///< cameras draw in rising depth order
  // The part of the screen it draws into, as fractions (x, y, width, height;
  // origin bottom-left), clamped to the screen. A camera clears and draws only
  // its rectangle, so a preview camera with a higher depth shows over part of
  // the main view. Viewport points are fractions of this rectangle.
  Vec4 rect{0, 0, 1, 1};

  // The first enabled camera tagged "MainCamera", else the first enabled
  // camera; null when none is.
  static Camera* main();
  // Every enabled camera, by depth, then by the order they were enabled.
  static std::vector<Camera*> allCameras();

  float aspect() const;  // the width / height of its rectangle on the screen
  // Its rectangle in pixels of the current screen (at least one pixel).
  PixelRect pixelRect() const;
  // The screen point lies inside its rectangle.
  bool ContainsScreenPoint(const Vec2& screen) const;

  Mat4 ViewMatrix() const;        // world -> GL eye space (Z flipped)
  Mat4 ProjectionMatrix() const;  // GL clip space
  Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

  // Pixels (origin bottom-left) and, in z, the distance in front of the
  // camera along its forward axis (negative behind it).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // 0..1 across the screen instead of pixels.
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  // The point at screen.xy whose distance in front of the camera is screen.z.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  // From the near plane through the pixel; for a perspective camera the ray
  // starts at the near plane and points away from the eye.
  Ray ScreenPointToRay(const Vec3& screen) const;
  Ray ViewportPointToRay(const Vec3& viewport) const;

 private:
  void OnLifecycleEnable() override;
  void OnLifecycleDisable() override;
  uint64_t enableOrder_ = 0;
};

}  // namespace engine
