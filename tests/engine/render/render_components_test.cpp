/*
 * Loads scene files from a fixture folder into a running Runtime and checks that what they say
 * ends up in the component fields. Load wires the asset database in as the scene builder, loads
 * the scene at once and hands back the errors gathered on the way. The tests then look components
 * up in the active scene or compare the error texts word for word. One test skips the files and
 * checks the material accessors directly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/character_pose.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

class RenderComponentsTest : public ::testing::Test {
 protected:
  // The builder runs inside LoadSceneNow, and that is where errors is filled, so it must be
  // registered first. The list has a single entry, hence index 0. Each load replaces the errors of
  // the one before.
  std::vector<std::string> Load(const std::string& path) {
    rt.SetBuildList({{"scene", path}});
    rt.SetSceneBuilder([this](Scene& s, const BuildEntry& e) {
      LoadContext c(e.path, &db);
      bool ok = db.BuildScene(s, e.path, c);
      errors = c.errors();
      return ok;
    });
    rt.LoadSceneNow(0);
    return errors;
  }
  Runtime rt;
  AssetDatabase db{TURF_FIXTURES_DIR "/render"};
  std::vector<std::string> errors;
};

}  // namespace

TEST_F(RenderComponentsTest, SceneFilesSetEveryDesignerField) {
  // The message is evaluated only when the assertion fails, so errors[0] is not read while the
  // list is empty.
  ASSERT_TRUE(Load("scenes/street.json").empty()) << errors[0];
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->fieldOfView, 50.0f);
  EXPECT_FLOAT_EQ(cam->backgroundColor.b, 1.0f);
  Light* sun = Light::Main();
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ(sun->shadows, LightShadows::Hard);
  EXPECT_FLOAT_EQ(sun->intensity, 1.1f);

  auto* bank = FindObjectOfType<MeshRenderer>();
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(bank->mesh, PrimitiveMesh::Cylinder);
  EXPECT_FALSE(bank->shadows);
  ASSERT_EQ(bank->materials.size(), 2u);
  // An 8-bit channel value of 128 becomes 128 / 255, about 0.502, and not exactly one half.
  EXPECT_FLOAT_EQ(bank->materials[0].color.g, 128.0f / 255.0f);
  EXPECT_EQ(bank->materials[1].renderMode, RenderMode::Fade);

  auto* marker = FindObjectOfType<SpriteRenderer>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->sprite, "sprites/ring.png");
  EXPECT_TRUE(marker->flipY);
  EXPECT_EQ(marker->size, Vec2(2, 2));

  auto* sparks = FindObjectOfType<ParticleSystem>();
  ASSERT_NE(sparks, nullptr);
  EXPECT_FALSE(sparks->loop);
  EXPECT_TRUE(sparks->isPlaying());
  // The system already plays after loading, but its burst of 8 appears with the first step.
  rt.Step();
  EXPECT_EQ(sparks->particleCount(), 8);
  EXPECT_EQ(FindObjectOfType<CharacterPose>()->legSwing, 40.0f);
  // Every renderer of the scene is in its render lists.
  EXPECT_EQ(rt.activeScene()->System<RenderSystem>().renderers().size(), 2u);
}

TEST_F(RenderComponentsTest, UnknownMeshAndModeNamesAreReportedWithTheirPlace) {
  auto errs = Load("scenes/bad_mesh.json");
  // Sorting frees the test from the order in which fields are read. Both texts are equal up to the
  // field name, and "materials" sorts before "mesh".
  std::sort(errs.begin(), errs.end());
  const std::vector<std::string> expected = {
      "scenes/bad_mesh.json: object \"Bank\": component MeshRenderer: field "
      "\"materials[0].renderMode\": unknown value \"Glass\" (one of: Opaque, Cutout, Fade, "
      "Transparent)",
      "scenes/bad_mesh.json: object \"Bank\": component MeshRenderer: field \"mesh\": unknown "
      "value \"Pyramid\" (one of: Cube, Sphere, Capsule, Cylinder, Plane, Quad, Disc, Ring)"};
  EXPECT_EQ(errs, expected);
}

TEST_F(RenderComponentsTest, MaterialAccessorAlwaysHasASlot) {
  GameObject* g = GameObject::Create("Box");
  auto* r = g->AddComponent<MeshRenderer>();
  EXPECT_TRUE(r->materials.empty());
  // A new renderer has no materials, so this call has to create the first slot before returning a
  // reference to it.
  r->material().color = {0, 1, 0, 1};
  ASSERT_EQ(r->materials.size(), 1u);
  r->materials.push_back({});
  r->SetColor({1, 0, 0, 1});
  // SetColor must reach the second slot too, not just the one that material() returns.
  EXPECT_EQ(r->materials[1].color, (Color{1, 0, 0, 1}));
}
