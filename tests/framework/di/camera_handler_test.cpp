// The camera handler and the canvas that takes its camera, placed from a
// scene file with the system object's services.
#include "framework/di/camera_handler.h"

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "framework/di/mono_di.h"
#include "framework/timing/time_service.h"
#include "framework/wait/wait_system.h"

using namespace Template::Scripts::DI;
using engine::GameObject;

// Builds the scene through the asset database, as a game scene would be, then checks that the
// handler and the canvas both ended up with the very camera found in the scene, and that the file
// also brought the container, wait and time services.
TEST(CameraHandler, ASceneFilePlacesTheServicesAndTheCanvasGetsTheCamera) {
  engine::Runtime rt;
  engine::AssetDatabase db{TURF_FIXTURES_DIR "/di"};
  std::vector<std::string> errors;
  rt.SetBuildList({{"system", "system_scene.json"}});
  rt.SetSceneBuilder([&](engine::Scene& s, const engine::BuildEntry& e) {
    engine::LoadContext c(e.path, &db);
    bool ok = db.BuildScene(s, e.path, c);
    // The load context ends with this call, so its errors are copied out for the checks below.
    errors = c.errors();
    return ok;
  });
  ASSERT_TRUE(rt.LoadSceneNow(0)) << (errors.empty() ? "" : errors[0]);
  // Checked apart from the load's result, so that an error noted during a build that still reports
  // success fails the test too.
  EXPECT_TRUE(errors.empty());

  auto* camera = engine::FindObjectOfType<engine::Camera>();
  auto* handler = engine::FindObjectOfType<CameraHandler>();
  auto* canvas = engine::FindObjectOfType<engine::Canvas>();
  ASSERT_TRUE(camera && handler && canvas);
  EXPECT_EQ(handler->Camera.get(), camera);
  EXPECT_EQ(canvas->worldCamera.get(), camera);
  ASSERT_NE(MonoDI::Instance(), nullptr);
  EXPECT_NE(engine::FindObjectOfType<Template::Scripts::Wait::WaitSystem>(), nullptr);
  EXPECT_NE(engine::FindObjectOfType<Template::Scripts::Timing::TimeServiceMono>(), nullptr);
}

TEST(CameraHandler, ACanvasWithoutAHandlerKeepsItsCamera) {
  engine::Runtime rt;
  GameObject::Create("System")->AddComponent<MonoDI>();
  auto* other = GameObject::Create("Other")->AddComponent<engine::Camera>();
  GameObject* g = GameObject::Create("Labels");
  auto* canvas = g->AddComponent<engine::Canvas>();
  // Set before InjectCameraInCanvas is added, so the check shows that the component leaves an
  // existing camera alone when the container exists but no CameraHandler does.
  canvas->worldCamera = other;
  g->AddComponent<InjectCameraInCanvas>();
  EXPECT_EQ(canvas->worldCamera.get(), other);
}
