#pragma once
// The CPU side of a frame's 3D pass: what to draw, in which order, grouped
// into instanced batches. Built from a scene's RenderSystem and a camera, with
// no GL, so it is tested and benchmarked headless; the GL renderer only
// uploads it.
//
// Order: solid queues first (Opaque, then Cutout), batched by mesh, mode and
// texture; then everything that blends, back to front, neighbours of the
// same kind merged into one batch; then particles as billboards. Renderers
// whose bounds lie outside the camera's view are left out (a steady frame
// allocates nothing once the buffers have grown).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/primitive_mesh.h"

namespace engine {

class Camera;
class RenderSystem;

// One drawn copy of a mesh: 96 bytes, uploaded as it is.
struct InstanceData {
  Mat4 model{1.0f};              // world matrix in our left-handed frame
  Color color;                   // material colour (premultiplied in the shader if asked)
  Vec4 uvTransform{1, 1, 0, 0};  // uv * xy + zw (sprite flips)
};

struct DrawBatch {
  PrimitiveMesh mesh = PrimitiveMesh::Cube;
  const MeshData* customMesh = nullptr;  // drawn instead of `mesh`; one of DrawList::customMeshes
  RenderMode mode = RenderMode::Opaque;
  int texture = -1;  // index into DrawList::textures, -1 for none
  bool receiveShadows = true;
  uint32_t first = 0;  // into DrawList::instances
  uint32_t count = 0;
};

struct BillboardData {
  Vec3 position{0};
  float size = 1;
  Color color;
};

struct DirectionalLightData {
  Vec3 direction{0, -1, 0};  // where the light travels, unit length
  Color color{1, 1, 1, 1};
  float intensity = 1;
  bool shadows = false;      // a shadow map is drawn this frame
  bool softShadows = false;  // filtered edges
  float shadowStrength = 0.6f;
  Mat4 shadowViewProjection{1.0f};
};

struct DrawListOptions {
  bool cull = true;                // leave out what the camera cannot see
  bool shadowsAllowed = true;      // the device's shadow quality is not Disable
  bool softShadowsAllowed = true;  // ... and not HardOnly
  float shadowDistance = 45.0f;    ///< [m] [>0] half the width the shadow map covers
};

struct DrawList {
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Vec3 cameraPosition{0};
  Color clearColor;
  DirectionalLightData light;

  std::vector<InstanceData> instances;
  std::vector<DrawBatch> batches;
  std::vector<InstanceData> shadowInstances;  // shadow casters (solid queues only)
  std::vector<DrawBatch> shadowBatches;
  std::vector<BillboardData> billboards;
  std::vector<std::string> textures;
  // The meshes made in code that this frame draws, held so that the GL side
  // can keep their buffers by address for as long as they live.
  std::vector<std::shared_ptr<const MeshData>> customMeshes;

  size_t culled = 0;  // renderers left out this frame

  void Clear();

  // Scratch space kept between frames so that a steady frame allocates nothing.
  struct Item {
    uint64_t key;
    float depth;
    uint32_t instance;
    bool receiveShadows;
    const MeshData* custom = nullptr;
    uint32_t customOrder = 0;  // the custom mesh's place in customMeshes: the same every run
  };
  std::vector<Item> scratchItems;
  std::vector<InstanceData> scratchInstances;
};

// The sort key of a solid draw: render queue, then mesh, mode and texture.
uint64_t SolidSortKey(int renderQueue, PrimitiveMesh mesh, RenderMode mode, int texture);

// Fills `out` (cleared first) for `camera` from the scene's renderers, lights
// and particle systems.
void BuildDrawList(const RenderSystem& system, const Camera& camera, const DrawListOptions& options,
                   DrawList& out);

}  // namespace engine
