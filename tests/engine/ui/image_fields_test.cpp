// Image fields read from scene files: the fill type sits under its own key so
// that it cannot collide with the component's "type".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_mesh.h"

namespace {

using engine::GameObject;
using engine::Image;

class ImageFields : public testing::Test {
 protected:
  // Building alone is not enough: errors gathered in ctx fail the load too. EndBuild is called on
  // either outcome, so the scene is not left half way through a build.
  bool Load(const std::string& file, engine::LoadContext& ctx) {
    engine::Scene& scene = *rt.NewScene(file);
    scene.BeginBuild();
    const bool ok = db.BuildScene(scene, "scenes/" + file, ctx);
    scene.EndBuild();
    return ok && ctx.ok();
  }
  // Share of the image's rectangle its mesh covers.
  static float Covered(Image& image) {
    // The mesh is only built and measured, never drawn. Dividing by the rectangle's own area makes
    // the share independent of the sizes in the file, but the rectangle must not be empty.
    engine::UiMeshBuilder mesh;
    const engine::RectPlacement p = image.GetComponent<engine::RectTransform>()->Placement();
    image.Populate(mesh, p);
    return engine::TriangleArea(mesh, 0, mesh.indexCount()) / (p.rect.width * p.rect.height);
  }
  engine::Runtime rt;
  engine::AssetDatabase db{TURF_FIXTURES_DIR "/ui"};
};

TEST_F(ImageFields, FillTypeFromTheFileCutsTheDrawnShape) {
  engine::LoadContext ctx("scenes/filled_images.json", &db);
  ASSERT_TRUE(Load("filled_images.json", ctx)) << testing::PrintToString(ctx.errors());
  struct Case {
    const char* name;
    Image::Type type;
    Image::FillMethod method;
    int origin;
    float covered;
  };
  // The fill amounts are not compared directly; they show in the last number, a quarter of the
  // rectangle for Ring and a half for Bar.
  for (const Case& c : {Case{"Ring", Image::Type::Filled, Image::FillMethod::Radial360, 0, 0.25f},
                        Case{"Bar", Image::Type::Filled, Image::FillMethod::Horizontal, 1, 0.5f},
                        // No fill type: a plain image ignores its fill amount.
                        Case{"Panel", Image::Type::Simple, Image::FillMethod::Radial360, 0, 1.0f}}) {
    SCOPED_TRACE(c.name);
    GameObject* g = GameObject::Find(c.name);
    // A missing object ends the test here, before the pointer is used.
    ASSERT_NE(g, nullptr);
    auto* image = g->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, c.type);
    EXPECT_EQ(image->fillMethod, c.method);
    EXPECT_EQ(image->fillOrigin, c.origin);
    EXPECT_NEAR(Covered(*image), c.covered, 1e-3f);
  }
}

TEST_F(ImageFields, UnknownFillTypeIsOneErrorNamingFileObjectAndField) {
  engine::LoadContext ctx("scenes/bad_image_type.json", &db);
  // The result is not looked at, since this test is about the message left in ctx.
  Load("bad_image_type.json", ctx);
  const auto& errors = ctx.errors();
  // File, object and field must all appear in the same entry. Spread over several errors, they
  // would not lead a reader to the bad value.
  const auto hit = std::find_if(errors.begin(), errors.end(), [](const std::string& e) {
    return e.find("bad_image_type.json") != std::string::npos &&
           e.find("Ring") != std::string::npos && e.find("imageType") != std::string::npos;
  });
  EXPECT_NE(hit, errors.end()) << testing::PrintToString(errors);
}

}  // namespace
