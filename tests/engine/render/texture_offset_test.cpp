// A material's texture offset reaches the drawn instance, per slot, on top of
// a sprite's flips; and it reads from a file like the material's other fields.
#include <gtest/gtest.h>

#include "engine/assets/field_codec.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

// Builds a belt with two material slots and a flipped sprite, then looks for each one's
// uvTransform among the instances. The first two numbers scale the uvs and the last two shift
// them.
TEST(TextureOffset, EachSlotScrollsItsOwnPicture) {
  Runtime rt;
  GameObject* c = GameObject::Create("Cam");
  c->transform()->SetPosition({0, 0, -10});
  auto* cam = c->AddComponent<Camera>();
  auto* belt = GameObject::Create("Belt")->AddComponent<MeshRenderer>();
  Material moving, still;
  moving.textureOffset = {0, 0.25f};
  still.color = {1, 0, 0, 1};
  belt->materials = {moving, still};
  auto* sign = GameObject::Create("Sign")->AddComponent<SpriteRenderer>();
  sign->transform()->SetPosition({2, 0, 0});
  sign->flipX = true;
  sign->materials = {moving};

  DrawList list;
  BuildDrawList(rt.activeScene()->System<RenderSystem>(), *cam, {}, list);
  // Two slots on the belt and one on the sign give three. The loop counts matches instead of
  // indexing, so the order of the instances does not matter.
  ASSERT_EQ(list.instances.size(), 3u);
  int scrolled = 0, plain = 0, flipped = 0;
  for (const InstanceData& i : list.instances) {
    if (i.uvTransform == Vec4(1, 1, 0, 0.25f)) ++scrolled;
    if (i.uvTransform == Vec4(1, 1, 0, 0) && i.color == Color{1, 0, 0, 1}) ++plain;
    // The flip maps u to 1 - u, hence scale -1 and shift 1. The material's offset (0, 0.25) is
    // then added to that shift, giving (1, 0.25).
    if (i.uvTransform == Vec4(-1, 1, 1, 0.25f)) ++flipped;
  }
  EXPECT_EQ(scrolled, 1);
  EXPECT_EQ(plain, 1) << "the second slot must not take the first one's offset";
  EXPECT_EQ(flipped, 1) << "the offset adds to a sprite's flip";
}

// Goes through the type registry and the field's own reader, the way a value from a file would
// arrive, with no real file needed.
TEST(TextureOffset, ReadsFromAFileAndRefusesAWrongShape) {
  const TypeInfo* info = TypeRegistry::Instance().Find("Material");
  ASSERT_NE(info, nullptr);
  const FieldInfo* f = info->FindField("textureOffset");
  ASSERT_NE(f, nullptr);
  Material m;
  LoadContext ok("belt.json");
  f->read(&m, Json::array({0.5, -1}), ok);
  EXPECT_TRUE(ok.ok());
  EXPECT_EQ(m.textureOffset, Vec2(0.5f, -1));
  LoadContext bad("belt.json");
  f->read(&m, Json("up"), bad);
  EXPECT_FALSE(bad.ok());
  // The refused string must leave the value from the earlier read in place, not reset it or write
  // half of it.
  EXPECT_EQ(m.textureOffset, Vec2(0.5f, -1));
}

}  // namespace
