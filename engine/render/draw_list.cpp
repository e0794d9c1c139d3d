#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// [SECTION] frustum
struct Frustum {
  Vec4 planes[6];

  // Planes of a GL clip matrix (Gribb and Hartmann), normalised.
  explicit Frustum(const Mat4& m) {
    Vec4 row[4];
    for (int r = 0; r < 4; ++r) row[r] = Vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
    planes[0] = row[3] + row[0];
    planes[1] = row[3] - row[0];
    planes[2] = row[3] + row[1];
    planes[3] = row[3] - row[1];
    planes[4] = row[3] + row[2];
    planes[5] = row[3] - row[2];
    for (Vec4& p : planes) {
      float len = glm::length(Vec3(p));
      if (len > 0) p /= len;
    }
  }
  bool SphereVisible(const Vec3& c, float r) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

// [SECTION] matrices
float MaxScale(const Mat4& m) {
  return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                             glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

int TextureIndex(DrawList& out, const std::string& path) {
  if (path.empty()) return -1;
  for (size_t i = 0; i < out.textures.size(); ++i)
    if (out.textures[i] == path) return static_cast<int>(i);
  out.textures.push_back(path);
  return static_cast<int>(out.textures.size() - 1);
}

// Bits of a key: queue 16 | mesh 4 | mode 4 | texture 16 (+1 so that none sorts first).
constexpr int kTextureBits = 16;
// The mesh bits of a mesh made in code: above every primitive.
constexpr PrimitiveMesh kCustomMeshKey = static_cast<PrimitiveMesh>(0xF);
static_assert(kPrimitiveMeshCount < 0xF);

// Items of one key sort by their custom mesh, then by creation. The meshes go
// in the order the scene first draws them, never by address: two pieces that
// share an edge at one depth must cover each other the same way every run.
bool SameKeyBefore(const DrawList::Item& a, const DrawList::Item& b) {
  if (a.customOrder != b.customOrder) return a.customOrder < b.customOrder;
  return a.instance < b.instance;
}

// Holds the mesh for the frame; its place among the held ones, from 1.
uint32_t HoldCustom(DrawList& out, const std::shared_ptr<const MeshData>& mesh) {
  for (size_t i = 0; i < out.customMeshes.size(); ++i)
    if (out.customMeshes[i] == mesh) return static_cast<uint32_t>(i + 1);
  out.customMeshes.push_back(mesh);
  return static_cast<uint32_t>(out.customMeshes.size());
}
constexpr float kShadowItem = std::numeric_limits<float>::infinity();

PrimitiveMesh KeyMesh(uint64_t key) { return static_cast<PrimitiveMesh>((key >> 20) & 0xF); }
RenderMode KeyMode(uint64_t key) { return static_cast<RenderMode>((key >> 16) & 0xF); }
int KeyTexture(uint64_t key) { return static_cast<int>(key & 0xFFFF) - 1; }
void FillLight(const RenderSystem& system, const Camera& camera, const DrawListOptions& options,
               DrawList& out) {
  DirectionalLightData& L = out.light;
  L = DirectionalLightData{};
  // Without a light in the scene, a gentle sun from the upper left front.
  Quat rot = math::Euler(50.0f, -30.0f, 0.0f);
  const Light* light = system.lights().empty() ? nullptr : system.lights().front();
  if (light) {
    rot = light->transform()->rotation();
    L.color = light->color;
    L.intensity = std::max(0.0f, light->intensity);
    L.shadows = light->shadows != LightShadows::None && options.shadowsAllowed;
    L.softShadows = light->shadows == LightShadows::Soft && options.softShadowsAllowed;
    L.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
  } else {
    L.shadows = options.shadowsAllowed;
    L.softShadows = options.softShadowsAllowed;
  }
  L.direction = math::Normalize(rot * math::Forward());
  if (L.direction == Vec3(0)) L.direction = Vec3(0, -1, 0);
  if (!L.shadows) return;

  // The shadow map covers a square around where the camera looks at the
  // ground (or a point ahead of it when it looks at the sky).
  const Transform* ct = camera.transform();
  Vec3 eye = ct->position(), fwd = ct->rotation() * math::Forward();
  float d = options.shadowDistance;
  Vec3 focus = eye + fwd * d * 0.5f;
  if (fwd.y < -1e-3f) {
    float t = -eye.y / fwd.y;
    if (t > 0 && t < d * 4) focus = eye + fwd * t;
  }
  Vec3 up = std::abs(L.direction.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  Mat4 view = glm::lookAt(focus - L.direction * (d * 2.0f), focus, up);
  Mat4 proj = glm::ortho(-d, d, -d, d, 0.1f, d * 4.0f);
  L.shadowViewProjection = proj * view;
}

}  // namespace

uint64_t SolidSortKey(int renderQueue, PrimitiveMesh mesh, RenderMode mode, int texture) {
  uint64_t q = static_cast<uint64_t>(std::clamp(renderQueue, 0, 0xFFFF));
  uint64_t m = static_cast<uint64_t>(mesh) & 0xF;
  uint64_t md = static_cast<uint64_t>(mode) & 0xF;
  uint64_t tx = static_cast<uint64_t>(std::clamp(texture + 1, 0, (1 << kTextureBits) - 1));
  return (q << 24) | (m << 20) | (md << 16) | tx;
}

void DrawList::Clear() {
  instances.clear();
  batches.clear();
  shadowInstances.clear();
  shadowBatches.clear();
  billboards.clear();
  textures.clear();
  customMeshes.clear();
  scratchItems.clear();
  scratchInstances.clear();
  culled = 0;
}

void BuildDrawList(const RenderSystem& system, const Camera& camera, const DrawListOptions& options,
                   DrawList& out) {
  out.Clear();
  out.view = camera.ViewMatrix();
  out.projection = camera.ProjectionMatrix();
  out.cameraPosition = camera.transform()->position();
  out.clearColor = camera.backgroundColor;
  FillLight(system, camera, options, out);

  const Mat4 viewProj = out.projection * out.view;
  const Frustum frustum(viewProj);
  const Vec3 camFwd = camera.transform()->rotation() * math::Forward();

  auto& items = out.scratchItems;
  auto& all = out.scratchInstances;
  // Shadow casters share the scratch buffers; an infinite depth marks their
  // items, which are split off after gathering.

  for (const Renderer* r : system.renderers()) {
    if (r->kind() == Renderer::Kind::Plain) continue;
    const Transform& t = *r->transform();
    InstanceData inst;
    inst.model = t.localToWorldMatrix();
    PrimitiveMesh mesh = PrimitiveMesh::Quad;
    const Material* mats = r->materials.data();
    size_t matCount = r->materials.size();
    Material spriteMaterial;
    const MeshData* custom = nullptr;
    uint32_t customOrder = 0;
    if (r->kind() == Renderer::Kind::Mesh) {
      const auto* mr = static_cast<const MeshRenderer*>(r);
      mesh = mr->mesh;
      if (mr->customMesh && !mr->customMesh->indices.empty()) {
        custom = mr->customMesh.get();
        customOrder = HoldCustom(out, mr->customMesh);
      }
    } else {
      const auto* s = static_cast<const SpriteRenderer*>(r);
      inst.model = inst.model * glm::scale(Mat4(1.0f), Vec3(s->size.x, s->size.y, 1.0f));
      inst.uvTransform = Vec4(s->flipX ? -1.0f : 1.0f, s->flipY ? -1.0f : 1.0f,
                              s->flipX ? 1.0f : 0.0f, s->flipY ? 1.0f : 0.0f);
      // A sprite's own colour tints its first material (white when it has none).
      spriteMaterial = matCount ? mats[0] : Material{};
      spriteMaterial.color = {
          spriteMaterial.color.r * s->color.r, spriteMaterial.color.g * s->color.g,
          spriteMaterial.color.b * s->color.b, spriteMaterial.color.a * s->color.a};
      spriteMaterial.renderMode = s->renderMode;
      if (!s->sprite.empty()) spriteMaterial.texture = s->sprite;
      mats = &spriteMaterial;
      matCount = 1;
    }
    if (matCount == 0) continue;  // nothing to draw with

    const MeshData& md = custom ? *custom : GetPrimitiveMesh(mesh);
    const PrimitiveMesh keyMesh = custom ? kCustomMeshKey : mesh;
    const Vec3 center = Vec3(inst.model * Vec4(md.boundsCenter, 1.0f));
    const float radius = md.boundsRadius * MaxScale(inst.model);
    const bool casts = r->shadows && out.light.shadows;
    const bool visible = !options.cull || frustum.SphereVisible(center, radius);
    if (!visible) ++out.culled;
    if (!visible && !casts) continue;
    float depth = glm::dot(center - out.cameraPosition, camFwd);
    if (!std::isfinite(depth)) depth = 0;  // a broken transform must not break the sort

    // A faded renderer blends whatever its slots say; its shadow stays that of
    // the solid object it is.
    const float fade = std::isfinite(r->fade) ? std::clamp(r->fade, 0.0f, 1.0f) : 1.0f;
    for (size_t m = 0; m < matCount; ++m) {
      const Material& mat = mats[m];
      const RenderModeState& authored = RenderModeInfo(mat.renderMode);
      RenderMode mode = mat.renderMode;
      if (fade < 1.0f && !authored.sortBackToFront()) mode = RenderMode::Fade;
      const RenderModeState& st = RenderModeInfo(mode);
      const int tex = TextureIndex(out, mat.texture);
      const uint32_t index = static_cast<uint32_t>(all.size());
      all.push_back(inst);
      all.back().color = mat.color;
      all.back().color.a *= fade;
      all.back().uvTransform.z += mat.textureOffset.x;
      all.back().uvTransform.w += mat.textureOffset.y;
      const uint64_t key = SolidSortKey(st.renderQueue, keyMesh, mode, tex);
      if (visible && fade > 0) items.push_back({key, depth, index, r->receiveShadows, custom, customOrder});
      if (casts && !authored.sortBackToFront()) {
        const uint64_t shadowKey = SolidSortKey(authored.renderQueue, keyMesh, mat.renderMode, tex);
        items.push_back({shadowKey, kShadowItem, index, false, custom, customOrder});
      }
    }
  }

  // Split shadow casters from camera draws (a stable partition keeps order).
  auto shadowBegin = std::stable_partition(
      items.begin(), items.end(), [](const DrawList::Item& i) { return i.depth != kShadowItem; });
  const auto solidEnd = std::stable_partition(
      items.begin(), shadowBegin,
      [](const DrawList::Item& i) { return !RenderModeInfo(KeyMode(i.key)).sortBackToFront(); });
  std::sort(items.begin(), solidEnd, [](const DrawList::Item& a, const DrawList::Item& b) {
    return a.key != b.key ? a.key < b.key : SameKeyBefore(a, b);
  });
  std::sort(solidEnd, shadowBegin, [](const DrawList::Item& a, const DrawList::Item& b) {
    if (a.depth != b.depth) return a.depth > b.depth;  // far first
    return a.instance < b.instance;
  });
  // Shadows need only the mesh: one batch per primitive.
  std::sort(shadowBegin, items.end(), [](const DrawList::Item& a, const DrawList::Item& b) {
    PrimitiveMesh ma = KeyMesh(a.key), mb = KeyMesh(b.key);
    return ma != mb ? ma < mb : SameKeyBefore(a, b);
  });

  // Camera draws; the blended ones merge only with equal neighbours, so the
  // back-to-front order holds.
  const size_t cameraItems = static_cast<size_t>(shadowBegin - items.begin());
  for (size_t i = 0; i < cameraItems; ++i) {
    const DrawList::Item& it = items[i];
    DrawBatch* last = out.batches.empty() ? nullptr : &out.batches.back();
    if (!last || last->mesh != KeyMesh(it.key) || last->mode != KeyMode(it.key) ||
        last->texture != KeyTexture(it.key) || last->receiveShadows != it.receiveShadows ||
        last->customMesh != it.custom) {
      DrawBatch b;
      b.mesh = KeyMesh(it.key);
      b.customMesh = it.custom;
      b.mode = KeyMode(it.key);
      b.texture = KeyTexture(it.key);
      b.receiveShadows = it.receiveShadows;
      b.first = static_cast<uint32_t>(out.instances.size());
      out.batches.push_back(b);
      last = &out.batches.back();
    }
    out.instances.push_back(all[it.instance]);
    ++last->count;
  }
  for (size_t i = cameraItems; i < items.size(); ++i) {
    const DrawList::Item& it = items[i];
    DrawBatch* last = out.shadowBatches.empty() ? nullptr : &out.shadowBatches.back();
    if (!last || last->mesh != KeyMesh(it.key) || last->customMesh != it.custom) {
      DrawBatch b;
      b.mesh = KeyMesh(it.key);
      b.customMesh = it.custom;
      b.mode = RenderMode::Opaque;
      b.first = static_cast<uint32_t>(out.shadowInstances.size());
      out.shadowBatches.push_back(b);
      last = &out.shadowBatches.back();
    }
    out.shadowInstances.push_back(all[it.instance]);
    ++last->count;
  }

  for (const ParticleSystem* ps : system.particleSystems())
    for (const Particle& p : ps->particles())
      out.billboards.push_back({p.position, ps->SizeOf(p), ps->ColorOf(p)});
}

}  // namespace engine
