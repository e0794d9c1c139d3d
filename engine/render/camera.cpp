/*
 * Keeps a shared list of the enabled cameras and converts points between the world, the viewport
 * and the screen. Enabling a camera appends it to that list, and main() and allCameras() read from
 * there. Screen conversions build on pixelRect(), which turns the fractional rect into whole
 * pixels. The matrices and the point conversions each work out the projection themselves with the
 * same limits on field of view and orthographic size, so a change to one has to be made in the
 * others.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/platform/input.h"

namespace engine {
namespace {

struct CameraList {
  std::vector<Camera*> enabled;
  uint64_t nextOrder = 1;
};

CameraList& Cameras() {
  static CameraList list;
  return list;
}

// Does nothing when the camera is not listed, so enable, disable and the destructor can call it in
// any order.
void Unlist(Camera* c) {
  auto& v = Cameras().enabled;
  v.erase(std::remove(v.begin(), v.end(), c), v.end());
}

// The camera's pose without scale: a scaled parent must not squash the view.
struct Pose {
  Vec3 position, right, up, forward;
};

Pose PoseOf(const Camera& c) {
  const Transform* t = c.transform();
  Quat q = t->rotation();
  return {t->position(), q * math::Right(), q * math::Up(), q * math::Forward()};
}

// A half angle of 0 would make callers divide by zero and one of 90 has no finite tangent, hence
// the range. A view of 90 degrees gives tan 45 = 1; NaN or infinity counts as 60.
float SafeTanHalfFov(float fov) {
  float f = std::clamp(std::isfinite(fov) ? fov : 60.0f, 1e-3f, 179.0f);
  return std::tan(f * 0.5f * math::kDeg2Rad);
}

}  // namespace

Camera::~Camera() { Unlist(this); }

void Camera::OnLifecycleEnable() {
  // Dropping any earlier entry keeps the camera listed once. A camera enabled again goes to the
  // back, which can change what main() returns.
  Unlist(this);
  enableOrder_ = Cameras().nextOrder++;
  Cameras().enabled.push_back(this);
}

void Camera::OnLifecycleDisable() { Unlist(this); }

Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : Cameras().enabled) {
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out = Cameras().enabled;
  // Sorts the copy, because main() relies on the shared list staying in enable order. Stability
  // settles ties: A, B, C enabled in turn with depths 0, 1, 0 come out as A, C, B.
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

namespace {
// The rectangle as fractions, kept inside the screen and never empty.
Vec4 ClampedRect(const Vec4& r) {
  auto finite = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
  float x = std::clamp(finite(r.x, 0), 0.0f, 1.0f), y = std::clamp(finite(r.y, 0), 0.0f, 1.0f);
  float w = std::clamp(finite(r.z, 1), 0.0f, 1.0f - x), h = std::clamp(finite(r.w, 1), 0.0f, 1.0f - y);
  return {x, y, w, h};
}
}  // namespace

PixelRect Camera::pixelRect() const {
  const Vec4 r = ClampedRect(rect);
  const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
  PixelRect p;
  p.x = static_cast<int>(std::lround(r.x * sw));
  p.y = static_cast<int>(std::lround(r.y * sh));
  // Rounds both edges and subtracts, so that neighbours meet without a gap or overlap. On a screen
  // 541 wide, halves at 0 and 0.5 share the edge lround(270.5) = 271 and get widths 271 and 270.
  p.width = std::max(1, static_cast<int>(std::lround((r.x + r.z) * sw)) - p.x);
  p.height = std::max(1, static_cast<int>(std::lround((r.y + r.w) * sh)) - p.y);
  return p;
}

bool Camera::ContainsScreenPoint(const Vec2& screen) const {
  const PixelRect p = pixelRect();
  return screen.x >= static_cast<float>(p.x) && screen.x < static_cast<float>(p.x + p.width) &&
         screen.y >= static_cast<float>(p.y) && screen.y < static_cast<float>(p.y + p.height);
}

float Camera::aspect() const {
  const PixelRect p = pixelRect();
  return static_cast<float>(p.width) / static_cast<float>(p.height);
}

Mat4 Camera::ViewMatrix() const {
  Pose p = PoseOf(*this);
  // Rows are the camera's axes; the forward row is negated because GL's eye
  // looks down -Z while ours looks down +Z.
  Mat4 v(1.0f);
  v[0][0] = p.right.x;
  v[1][0] = p.right.y;
  v[2][0] = p.right.z;
  v[0][1] = p.up.x;
  v[1][1] = p.up.y;
  v[2][1] = p.up.z;
  v[0][2] = -p.forward.x;
  v[1][2] = -p.forward.y;
  v[2][2] = -p.forward.z;
  // Moves the camera to the origin. With the negated forward row, a point 5 units ahead ends up at
  // eye z -5.
  v[3][0] = -glm::dot(p.right, p.position);
  v[3][1] = -glm::dot(p.up, p.position);
  v[3][2] = glm::dot(p.forward, p.position);
  return v;
}

Mat4 Camera::ProjectionMatrix() const {
  float n = std::max(1e-4f, nearClipPlane);
  float f = std::max(n + 1e-3f, farClipPlane);
  if (orthographic) {
    float h = std::max(1e-4f, orthographicSize);
    float w = h * aspect();
    return glm::ortho(-w, w, -h, h, n, f);
  }
  float t = SafeTanHalfFov(fieldOfView);
  Mat4 m(0.0f);
  m[0][0] = 1.0f / (aspect() * t);
  m[1][1] = 1.0f / t;
  m[2][2] = -(f + n) / (f - n);
  // Puts the distance ahead of the camera into clip w, so the divide by w shrinks far things;
  // depth then runs from -1 at the near plane to 1 at the far one.
  m[2][3] = -1.0f;
  m[3][2] = -(2.0f * f * n) / (f - n);
  return m;
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  Pose p = PoseOf(*this);
  Vec3 d = world - p.position;
  float ex = glm::dot(d, p.right), ey = glm::dot(d, p.up), ez = glm::dot(d, p.forward);
  if (orthographic) {
    float h = std::max(1e-4f, orthographicSize);
    float w = h * aspect();
    return {ex / w * 0.5f + 0.5f, ey / h * 0.5f + 0.5f, ez};
  }
  float t = SafeTanHalfFov(fieldOfView);
  // A point in the camera's own plane has no projection; keep it finite and
  // on the side it lies.
  float z = std::abs(ez) < 1e-6f ? (ez < 0 ? -1e-6f : 1e-6f) : ez;
  // With a 90 degree view and aspect 1, a point 10 ahead and 5 to the right gives nx = 5 / 10 =
  // 0.5, so viewport x 0.75. Behind the camera z is negative and mirrors x and y, so callers need
  // to check the returned z.
  float nx = ex / (z * t * aspect());
  float ny = ey / (z * t);
  return {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, ez};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec3 v = WorldToViewportPoint(world);
  const PixelRect p = pixelRect();
  return {static_cast<float>(p.x) + v.x * static_cast<float>(p.width),
          static_cast<float>(p.y) + v.y * static_cast<float>(p.height), v.z};
}

namespace {

// The world point at viewport (vx, vy) lying `depth` in front of the camera.
Vec3 ViewportToWorld(const Camera& c, float vx, float vy, float depth) {
  Pose p = PoseOf(c);
  float nx = vx * 2.0f - 1.0f, ny = vy * 2.0f - 1.0f;
  float ex, ey;
  if (c.orthographic) {
    float h = std::max(1e-4f, c.orthographicSize);
    ex = nx * h * c.aspect();
    ey = ny * h;
  } else {
    float t = SafeTanHalfFov(c.fieldOfView);
    // Undoes WorldToViewportPoint: the view widens with depth, so at depth 0 each viewport point
    // falls on the camera's position. The orthographic branch has no such factor.
    ex = nx * depth * t * c.aspect();
    ey = ny * depth * t;
  }
  return p.position + p.right * ex + p.up * ey + p.forward * depth;
}

}  // namespace

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const PixelRect p = pixelRect();
  return ViewportToWorld(*this, (screen.x - static_cast<float>(p.x)) / static_cast<float>(p.width),
                         (screen.y - static_cast<float>(p.y)) / static_cast<float>(p.height),
                         screen.z);
}

Ray Camera::ViewportPointToRay(const Vec3& viewport) const {
  Ray r;
  float n = std::max(1e-4f, nearClipPlane);
  r.origin = ViewportToWorld(*this, viewport.x, viewport.y, n);
  if (orthographic) {
    r.direction = transform()->rotation() * math::Forward();
  } else {
    r.direction = math::Normalize(r.origin - transform()->position());
    if (r.direction == Vec3(0)) r.direction = transform()->rotation() * math::Forward();
  }
  return r;
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
  const PixelRect p = pixelRect();
  return ViewportPointToRay({(screen.x - static_cast<float>(p.x)) / static_cast<float>(p.width),
                             (screen.y - static_cast<float>(p.y)) / static_cast<float>(p.height),
                             0});
}

TURF_REGISTER_COMPONENT(Camera, "Camera", Component) {
  // backgroundColor and clearColor are two names for one member.
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("clearColor", &Camera::backgroundColor)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("depth", &Camera::depth)
      .Field("rect", &Camera::rect);
}

}  // namespace engine
