/*
 * Points a hand at open states and moves it to the go button once one is pressed.
 * GuideForNextAvailableStates waits out the delay and the spending of the gems, then enables its
 * guides if the finished scene count matches. Each MapGuide places its hand over its state on
 * Start and watches for presses in Update.
 */
#include "game/campaign/map/map_guide.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/input.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "flow/game_state/ui_manager.h"
#include "flow/progression/scene_progression.h"
#include "game/campaign/map/usa_state_controller.h"
#include "game/economy/gems_valute_manager.h"

TURF_REGISTER_COMPONENT(MapGuide, "MapGuide", engine::Behaviour) {
  t.Field("hand", &MapGuide::hand)
      .Field("state", &MapGuide::state)
      .Field("buttonGoToLvltransform", &MapGuide::buttonGoToLvltransform)
      .Field("offset", &MapGuide::offset)
      .Field("underGoButton", &MapGuide::underGoButton);
}

TURF_REGISTER_COMPONENT(GuideForNextAvailableStates, "GuideForNextAvailableStates", engine::Behaviour) {
  t.Field("mapGuides", &GuideForNextAvailableStates::mapGuides)
      .Field("delay", &GuideForNextAvailableStates::delay, {0, 600})
      .Field("finishedScenesForGuides", &GuideForNextAvailableStates::finishedScenesForGuides, {1, 1000000});
}

namespace {
constexpr float kRayLength = 100;
constexpr float kPulseSeconds = 0.75f;
}  // namespace

void MapGuide::Start() {
  _camera.Reset(engine::Camera::main());
  engine::RectTransform* h = hand.get();
  engine::Camera* cam = _camera.get();
  if (!h || !cam || !state) return;
  h->gameObject()->SetActive(true);
  // The hand hangs from the canvas's lower-left corner, where screen pixels start.
  const engine::Vec3 screen = cam->WorldToScreenPoint(state->transform()->position() + offset);
  engine::Canvas* canvas = h->FindCanvas();
  // Screen pixels are divided by the canvas scale to give canvas units: at scale 2, pixel (400,
  // 300) becomes (200, 150). Without a canvas or a positive scale the pixels are used as they are.
  const float k = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
  h->anchorMin = h->anchorMax = engine::Vec2(0, 0);
  h->SetAnchoredPosition(engine::Vec2(screen.x, screen.y) / k);
  // The endless yoyo swings between the scale the hand starts with and 1.
  engine::TweenScale(h->transform(), 1.0f, kPulseSeconds).SetLoops(-1, engine::LoopType::Yoyo);
}

void MapGuide::Update() {
  if (UIManager::currentState == GameState::PreGame) return;
  if (engine::Time::timeScale() < 0.1f) return;
  // This reacts to the press, while the figure's walk begins on release, so the hand has already
  // moved when the menu is asked for.
  if (!engine::Input::GetMouseButtonDown(0)) return;
  engine::Camera* cam = _camera.get();
  engine::RectTransform* h = hand.get();
  engine::RectTransform* go = buttonGoToLvltransform.get();
  if (!cam || !h || !go) return;
  const engine::Ray ray = cam->ScreenPointToRay(engine::Input::mousePosition());
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, kRayLength) || !hit.collider) return;
  if (!hit.collider->gameObject()->CompareTag(UsaStateController::kOpenTag)) return;
  // The anchors go to the button's centre, so underGoButton is measured from there; a repeated
  // press sets the same place again.
  h->transform()->SetParent(go->transform(), false);
  h->anchorMin = h->anchorMax = engine::Vec2(0.5f, 0.5f);
  h->SetAnchoredPosition(underGoButton);
}

void GuideForNextAvailableStates::Start() { StartCoroutine(StartRoutine()); }

engine::Routine GuideForNextAvailableStates::StartRoutine() {
  co_await engine::NextFrame{};
  co_await engine::WaitSeconds{delay};
  // There is no time limit on this wait, and the finished count is read only after it.
  co_await engine::WaitUntil{[] { return GemsValuteManager::GemsCount() <= 0; }};
  // Equality is deliberate: with the default of 2, a count of 1 or 3 shows no guides.
  if (engine::Prefs::GetInt(SceneProgression::TotalFinishedScenesKey, 1) != finishedScenesForGuides)
    co_return;
  for (auto& g : mapGuides)
    if (g) g->SetEnabled(true);
}
