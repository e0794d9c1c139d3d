#include "engine/render/occluders.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// Squared distance from point p to the segment a..b.
float SegmentDistance2(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  float t = len2 > 0 ? glm::dot(p - a, ab) / len2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  const Vec3 d = a + ab * t - p;
  return glm::dot(d, d);
}

// Whether the segment a..b (parameter 0..1) meets the box lo..hi (slab test).
bool SegmentHitsBox(const Vec3& a, const Vec3& b, const Vec3& lo, const Vec3& hi) {
  float t0 = 0.0f, t1 = 1.0f;
  const Vec3 d = b - a;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-8f) {
      if (a[i] < lo[i] || a[i] > hi[i]) return false;
      continue;
    }
    float n = (lo[i] - a[i]) / d[i], f = (hi[i] - a[i]) / d[i];
    if (n > f) std::swap(n, f);
    t0 = std::max(t0, n);
    t1 = std::min(t1, f);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

int OccluderLayer(const GameObject& object) {
  for (const Transform* t = object.transform(); t; t = t->parent()) {
    const int layer = t->gameObject()->layer();
    if (layer != 0) return layer;
  }
  return 0;
}

bool IsMover(const GameObject& object) {
  for (const Transform* t = object.transform(); t; t = t->parent()) {
    const GameObject* g = t->gameObject();
    if (g->GetComponent<CharacterController>() || g->GetComponent<NavMeshAgent>()) return true;
  }
  return false;
}

bool IsOccluding(const Renderer& r, const OccluderQuery& q) {
  if (r.kind() != Renderer::Kind::Mesh) return false;
  const Transform& t = *r.transform();
  const Mat4 model = t.localToWorldMatrix();
  const MeshData& md = GetPrimitiveMesh(static_cast<const MeshRenderer&>(r).mesh);
  const Vec3 sx(model[0]), sy(model[1]), sz(model[2]);
  const Vec3 scale(glm::length(sx), glm::length(sy), glm::length(sz));
  const float maxScale = std::max({scale.x, scale.y, scale.z});
  if (!(maxScale > 1e-6f) || !std::isfinite(maxScale)) return false;  // flat or broken: nothing to hide

  // Cheap reject by the bounding sphere first; most of a district is far off.
  const Vec3 center = Vec3(model * Vec4(md.boundsCenter, 1.0f));
  const float reach = md.boundsRadius * maxScale + q.radius;
  if (SegmentDistance2(center, q.from, q.to) > reach * reach) return false;

  // In the mesh's own frame the box is axis-aligned; the capsule's radius is
  // added per axis in local units (a box inflated, a little more than a capsule
  // at its corners, which errs on the side of a clear view).
  const Mat4 inv = glm::inverse(model);
  const Vec3 a = Vec3(inv * Vec4(q.from, 1.0f));
  const Vec3 b = Vec3(inv * Vec4(q.to, 1.0f));
  Vec3 grow(0.0f);
  for (int i = 0; i < 3; ++i) grow[i] = scale[i] > 1e-6f ? q.radius / scale[i] : 0.0f;
  return SegmentHitsBox(a, b, md.boundsCenter - md.boundsExtents - grow,
                        md.boundsCenter + md.boundsExtents + grow);
}

void FindOccluders(const RenderSystem& system, const OccluderQuery& q, std::vector<Renderer*>& out) {
  out.clear();
  for (Renderer* r : system.renderers()) {
    if (r->kind() != Renderer::Kind::Mesh) continue;
    if (q.ignore && r->transform()->IsChildOf(q.ignore)) continue;
    if (!IsOccluding(*r, q)) continue;
    if (!q.layers.Contains(OccluderLayer(*r->gameObject()))) continue;
    // Last: the walk up the parents is the dearest test, and few get this far.
    if (q.skipMovers && IsMover(*r->gameObject())) continue;
    out.push_back(r);
  }
}

}  // namespace engine
