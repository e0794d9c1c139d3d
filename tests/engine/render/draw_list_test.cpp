/*
 * Turns scenes of renderers, sprites, particles and a light into a draw list for one camera and
 * checks what is in it and in which order. A test adds objects, calls Build and reads the batches,
 * where first and count pick out a run of the instances that hold matrix and colour. Solid draws
 * are grouped to share batches, while blended ones follow from far to near. Shadow casters,
 * billboards and texture names have lists of their own.
 */
#include "engine/render/draw_list.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

class DrawListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* g = GameObject::Create("Cam");
    // Looking along +Z from here, an object at z 0 is 10 units ahead and one at z -50 is behind.
    g->transform()->SetPosition({0, 0, -10});
    cam = g->AddComponent<Camera>();
  }
  // Mesh and materials are set after the component has joined the scene, so the list has to take
  // them as they are when it is built.
  MeshRenderer* Add(PrimitiveMesh mesh, Vec3 pos, std::vector<Material> mats) {
    GameObject* g = GameObject::Create("R");
    g->transform()->SetPosition(pos);
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->materials = std::move(mats);
    return r;
  }
  const RenderSystem& System() { return rt.activeScene()->System<RenderSystem>(); }
  // Starts from an empty list on each call, so nothing from an earlier build can show up in a
  // later check. The buffer test calls BuildDrawList itself because it needs one list to live on.
  DrawList Build(DrawListOptions opt = {}) {
    DrawList list;
    BuildDrawList(System(), *cam, opt, list);
    return list;
  }
  static Material Mat(RenderMode mode, Color c = {1, 1, 1, 1}) {
    Material m;
    m.renderMode = mode;
    m.color = c;
    return m;
  }
  Runtime rt;
  Camera* cam = nullptr;
};

}  // namespace

TEST_F(DrawListTest, SolidDrawsBatchByMeshAndModeWithColoursPerInstance) {
  // Four renderers make three batches. The red and the green cube share one although a sphere was
  // added between them, since colour belongs to the instance; the last cube stands apart because
  // its mode differs.
  Add(PrimitiveMesh::Cube, {0, 0, 0}, {Mat(RenderMode::Opaque, {1, 0, 0, 1})});
  Add(PrimitiveMesh::Sphere, {1, 0, 0}, {Mat(RenderMode::Opaque)});
  Add(PrimitiveMesh::Cube, {2, 0, 0}, {Mat(RenderMode::Opaque, {0, 1, 0, 1})});
  Add(PrimitiveMesh::Cube, {3, 0, 0}, {Mat(RenderMode::Cutout)});
  DrawList list = Build();
  ASSERT_EQ(list.batches.size(), 3u);
  // Opaque first (cube, then sphere by mesh), cutout after.
  EXPECT_EQ(list.batches[0].mesh, PrimitiveMesh::Cube);
  EXPECT_EQ(list.batches[0].count, 2u);
  EXPECT_EQ(list.batches[1].mesh, PrimitiveMesh::Sphere);
  EXPECT_EQ(list.batches[2].mode, RenderMode::Cutout);
  EXPECT_EQ(list.instances.size(), 4u);
  EXPECT_EQ(list.instances[0].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(list.instances[1].color, (Color{0, 1, 0, 1}));
  // Column 3 of the matrix is the translation, so this is the cube added at x 2.
  EXPECT_EQ(Vec3(list.instances[1].model[3]), Vec3(2, 0, 0));
}

TEST_F(DrawListTest, BlendedDrawsComeAfterSolidOnesBackToFront) {
  // Added at z 2, 9 and 5, so the order of adding is not the order expected. The opaque cube at z
  // 20 is the farthest of all and still comes first, so sorting everything by distance would fail
  // too.
  Add(PrimitiveMesh::Cube, {0, 0, 2}, {Mat(RenderMode::Fade)});
  Add(PrimitiveMesh::Cube, {0, 0, 9}, {Mat(RenderMode::Fade)});
  Add(PrimitiveMesh::Sphere, {0, 0, 5}, {Mat(RenderMode::Transparent)});
  Add(PrimitiveMesh::Cube, {0, 0, 20}, {Mat(RenderMode::Opaque)});
  DrawList list = Build();
  ASSERT_EQ(list.batches.size(), 4u);
  EXPECT_EQ(list.batches[0].mode, RenderMode::Opaque);
  // Far to near: z 9, then 5, then 2; the two fade cubes may not merge past the sphere.
  EXPECT_FLOAT_EQ(list.instances[list.batches[1].first].model[3].z, 9.0f);
  EXPECT_EQ(list.batches[2].mesh, PrimitiveMesh::Sphere);
  EXPECT_FLOAT_EQ(list.instances[list.batches[3].first].model[3].z, 2.0f);
}

TEST_F(DrawListTest, EveryMaterialSlotIsOneDraw) {
  Add(PrimitiveMesh::Cube, {0, 0, 0},
      {Mat(RenderMode::Opaque, {1, 0, 0, 1}), Mat(RenderMode::Opaque, {0, 0, 1, 1})});
  DrawList list = Build();
  ASSERT_EQ(list.instances.size(), 2u);
  EXPECT_EQ(list.instances[1].color, (Color{0, 0, 1, 1}));
  // No slot at all: nothing to draw with.
  Add(PrimitiveMesh::Cube, {0, 0, 0}, {});
  // The renderer without materials is in the scene now, yet the count stays at the 2 from the
  // first cube.
  EXPECT_EQ(Build().instances.size(), 2u);
}

TEST_F(DrawListTest, HiddenAndOffscreenRenderersAreLeftOut) {
  Add(PrimitiveMesh::Cube, {0, 0, 0}, {Mat(RenderMode::Opaque)});
  MeshRenderer* off = Add(PrimitiveMesh::Cube, {0, 0, 0}, {Mat(RenderMode::Opaque)});
  off->SetEnabled(false);
  MeshRenderer* inactive = Add(PrimitiveMesh::Cube, {0, 0, 0}, {Mat(RenderMode::Opaque)});
  inactive->gameObject()->SetActive(false);
  Add(PrimitiveMesh::Cube, {0, 0, -50}, {Mat(RenderMode::Opaque)});  // behind the camera
  DrawListOptions noShadows;
  noShadows.shadowsAllowed = false;
  DrawList list = Build(noShadows);
  EXPECT_EQ(list.instances.size(), 1u);
  // Counts just the cube behind the camera. The disabled and the inactive renderer are left out
  // before culling and do not add to it.
  EXPECT_EQ(list.culled, 1u);
  // Switched back on, it draws again; destroyed, it is gone from the lists.
  off->SetEnabled(true);
  EXPECT_EQ(Build(noShadows).instances.size(), 2u);
  Destroy(off->gameObject());
  // Destroy alone is not enough here: the Step carries it out before the next list is built.
  rt.Step();
  EXPECT_EQ(Build(noShadows).instances.size(), 1u);
  // Without culling the cube behind the camera is listed too: one in view plus one behind makes 2.
  noShadows.cull = false;
  EXPECT_EQ(Build(noShadows).instances.size(), 2u);
}

TEST_F(DrawListTest, ShadowCastersFollowTheLightAndTheDeviceSetting) {
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({50, 30, 0});
  auto* light = sun->AddComponent<Light>();
  Add(PrimitiveMesh::Cube, {0, 0, 0}, {Mat(RenderMode::Opaque)});
  MeshRenderer* noCast = Add(PrimitiveMesh::Sphere, {1, 0, 0}, {Mat(RenderMode::Opaque)});
  noCast->shadows = false;
  Add(PrimitiveMesh::Cube, {2, 0, 0}, {Mat(RenderMode::Fade)});      // blended: casts nothing
  Add(PrimitiveMesh::Cube, {0, 0, -50}, {Mat(RenderMode::Opaque)});  // unseen, still casts

  DrawList list = Build();
  EXPECT_TRUE(list.light.shadows);
  EXPECT_TRUE(list.light.softShadows);
  EXPECT_NEAR(glm::length(list.light.direction - sun->transform()->forward()), 0.0f, 1e-5f);
  // Of four renderers, the sphere has shadows off and the faded cube is blended, which leaves the
  // two opaque cubes. With the same mesh and mode they fit in one batch of 2.
  EXPECT_EQ(list.shadowInstances.size(), 2u);
  ASSERT_EQ(list.shadowBatches.size(), 1u);
  EXPECT_EQ(list.shadowBatches[0].count, 2u);

  // The options can only take away from what the light asks for: first the softness, then the
  // shadows altogether. The last check goes the other way, with default options and a light that
  // asks for none.
  DrawListOptions hardOnly;
  hardOnly.softShadowsAllowed = false;
  EXPECT_FALSE(Build(hardOnly).light.softShadows);
  DrawListOptions none;
  none.shadowsAllowed = false;
  EXPECT_TRUE(Build(none).shadowInstances.empty());
  light->shadows = LightShadows::None;
  EXPECT_TRUE(Build().shadowInstances.empty());
}

TEST_F(DrawListTest, SpritesAreQuadsWithTheirSizeFlipAndTint) {
  GameObject* g = GameObject::Create("Marker");
  auto* s = g->AddComponent<SpriteRenderer>();
  s->size = {2, 3};
  s->flipX = true;
  s->color = {1, 0.5f, 0, 0.5f};
  s->sprite = "sprites/ring.png";
  DrawList list = Build();
  ASSERT_EQ(list.batches.size(), 1u);
  EXPECT_EQ(list.batches[0].mesh, PrimitiveMesh::Quad);
  EXPECT_EQ(list.batches[0].mode, RenderMode::Fade);
  ASSERT_EQ(list.textures.size(), 1u);
  EXPECT_EQ(list.textures[0], "sprites/ring.png");
  const InstanceData& inst = list.instances[0];
  // The lengths of the first two matrix columns are the scale along the quad's own axes, so the
  // size {2, 3} can be read from them however the sprite is turned.
  EXPECT_FLOAT_EQ(glm::length(Vec3(inst.model[0])), 2.0f);
  EXPECT_FLOAT_EQ(glm::length(Vec3(inst.model[1])), 3.0f);
  // Read as scale (-1, 1) and offset (1, 0), this sends u 0 to 1 and u 1 to 0, which mirrors the
  // picture without changing the matrix.
  EXPECT_EQ(inst.uvTransform, Vec4(-1, 1, 1, 0));
  EXPECT_EQ(inst.color, (Color{1, 0.5f, 0, 0.5f}));
}

TEST_F(DrawListTest, LiveParticlesBecomeBillboards) {
  GameObject* g = GameObject::Create("Fx");
  // Inactive until the numbers are set, so the burst is not fired with the defaults.
  g->SetActive(false);
  auto* p = g->AddComponent<ParticleSystem>();
  p->burstCount = 7;
  // With no steady emission the burst is the sole source, and the count must be exactly 7.
  p->rateOverTime = 0;
  g->SetActive(true);
  rt.Step();
  DrawList list = Build();
  EXPECT_EQ(list.billboards.size(), 7u);
}

TEST_F(DrawListTest, ASteadyFrameReusesItsBuffers) {
  // Fifty renderers in 5 columns and 10 rows. Each i that divides by 3 is faded, so 17 blended and
  // 33 opaque draws fill both kinds of batch.
  for (int i = 0; i < 50; ++i)
    Add(static_cast<PrimitiveMesh>(i % kPrimitiveMeshCount),
        Vec3(static_cast<float>(i % 5), 0, static_cast<float>(i / 5)),
        {Mat(i % 3 ? RenderMode::Opaque : RenderMode::Fade)});
  DrawList list;
  BuildDrawList(System(), *cam, {}, list);
  // The same address after the second build means the vector was emptied and refilled within its
  // capacity. Assigning a new vector or giving the memory back would allocate again on each frame.
  const InstanceData* before = list.instances.data();
  const size_t count = list.instances.size();
  BuildDrawList(System(), *cam, {}, list);
  EXPECT_EQ(list.instances.data(), before);
  EXPECT_EQ(list.instances.size(), count);
}
