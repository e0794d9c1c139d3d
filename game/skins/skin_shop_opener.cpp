/*
 * Slides the skin shop panel in and out of the hub and switches between its two tabs. Awake turns
 * the panel on, SetUp notes where the panel and the shop button rest and hides the panel, and
 * later toggles tween both between those noted places. SetUp therefore has to finish before the
 * first toggle. A toggle also moves the game state and tells the camera listeners, while the tab
 * switcher shares no state with the opener.
 */
#include "game/skins/skin_shop_opener.h"

#include "engine/assets/field_codec.h"
#include "engine/core/runtime.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "flow/game_state/ui_manager.h"
#include "flow/progression/build_indices.h"
#include "flow/settings/settings_handler.h"
#include "game/skins/skin_buyer.h"

TURF_REGISTER_COMPONENT(SkinShopOpener, "SkinShopOpener", engine::Behaviour) {
  using S = SkinShopOpener;
  t.Field("mainView", &S::mainView)
      .Field("skinShop", &S::skinShop)
      .Field("openButton", &S::openButton)
      .Field("marker", &S::marker)
      .Field("_skinBuyer", &S::_skinBuyer)
      .Field("_settingsHandler", &S::_settingsHandler)
      .Field("settingsButton", &S::settingsButton)
      .Field("previewCamera", &S::previewCamera)
      .Method("OpenShop", &S::OpenShop)
      .Method("CloseShop", &S::CloseShop);
}
TURF_REGISTER_COMPONENT(SkinsTypeOpener, "SkinsTypeOpener", engine::Behaviour) {
  t.Field("charsTab", &SkinsTypeOpener::charsTab)
      .Field("weaponsTab", &SkinsTypeOpener::weaponsTab)
      .Field("charsText", &SkinsTypeOpener::charsText)
      .Field("weaponsText", &SkinsTypeOpener::weaponsText)
      .Method("ShowChars", &SkinsTypeOpener::ShowChars)
      .Method("ShowWeapons", &SkinsTypeOpener::ShowWeapons);
}

namespace {
engine::Event<>& CameraActions() {
  static engine::Event<> event;
  return event;
}
TURF_STATIC_RESET({ CameraActions().Reset(); });

constexpr float kParked = 2000;       // [canvas units] the closed panel's offset to the right
constexpr float kButtonAside = 1000;  // [canvas units] the shop button's offset while open

engine::Tween MoveX(engine::RectTransform* r, float x, float seconds) {
  return engine::TweenFloat(
      r, [r] { return r->anchoredPosition.x; }, [r](float v) { r->anchoredPosition.x = v; }, x,
      seconds);
}
}  // namespace

engine::Event<>& SkinShopOpener::GetCameraActions() { return CameraActions(); }

engine::RectTransform* SkinShopOpener::PanelRect() const {
  engine::GameObject* panel = skinShop.get();
  return panel ? panel->GetComponent<engine::RectTransform>() : nullptr;
}

// Shown at creation, so that every skin button under it runs its set-up.
void SkinShopOpener::Awake() {
  // The event is static and outlives the scene, so listeners left from an earlier one are dropped.
  // Anything that subscribes must do so after this Awake has run.
  GetCameraActions().Reset();
  if (engine::GameObject* panel = skinShop.get()) panel->SetActive(true);
}

void SkinShopOpener::Start() { StartCoroutine(SetUp()); }

engine::Routine SkinShopOpener::SetUp() {
  const engine::Runtime* rt = engine::Runtime::Current();
  const engine::Scene* scene = rt ? rt->activeScene() : nullptr;
  if (!scene || scene->buildIndex() != kHubBuildIndex) {
    gameObject()->SetActive(false);
    if (engine::GameObject* panel = skinShop.get()) panel->SetActive(false);
    co_return;
  }
  if (engine::RectTransform* r = PanelRect()) {
    // Noted before the shift, as this is the place ToggleShop slides back to: a panel resting at
    // 30 is parked at 2030.
    xSkinShopPos = r->anchoredPosition.x;
    r->anchoredPosition.x = xSkinShopPos + kParked;
  }
  // The panel stays active for two frames while parked, which lets the objects under it start
  // before it is hidden.
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  if (engine::GameObject* panel = skinShop.get()) panel->SetActive(false);
  if (SkinBuyer* buyer = _skinBuyer.get()) buyer->CheckAddForced();
  co_await engine::NextFrame{};
  // The button's place is read a frame later still; until then xPos is 0.
  if (engine::RectTransform* b = openButton.get()) xPos = b->anchoredPosition.x;
}

void SkinShopOpener::ToggleShop(bool isOpen) {
  engine::EventSystem* es = engine::EventSystem::current();
  // The call is dropped whole while the settings button is selected. Testing settingsButton first
  // keeps an unset reference from matching an empty selection.
  if (es && settingsButton && es->currentSelectedGameObject() == settingsButton.get()) return;
  // isOpened still holds the state before this call, so opening a closed shop takes the else
  // branch and enters PreGame.
  if (isOpened) {
    engine::Time::SetTimeScale(1);
    if (_settingsHandler) engine::Log("CLOSED!");
    UIManager::currentState = GameState::None;
  } else {
    UIManager::currentState = GameState::PreGame;
    engine::Log("PREGAME!");
  }
  // Raised before isOpened changes, so a listener that asks IsOpened gets the old state.
  GetCameraActions().Invoke();
  isOpened = isOpen;
  engine::RectTransform* button = openButton.get();
  engine::RectTransform* panel = PanelRect();
  if (isOpen) {
    if (button) MoveX(button, xPos + kButtonAside, 0.75f);
    if (panel) MoveX(panel, xSkinShopPos, 0.001f);
  } else {
    if (button) MoveX(button, xPos, 0.75f);
    if (panel) MoveX(panel, xSkinShopPos + kParked, 0.001f);
  }
  if (engine::GameObject* v = mainView.get()) v->SetActive(!isOpen);
  if (engine::GameObject* p = skinShop.get()) p->SetActive(isOpen);
  if (engine::GameObject* m = marker.get()) m->SetActive(isOpen);
  if (engine::GameObject* c = previewCamera.get()) c->SetActive(isOpen);
}

void SkinShopOpener::Update() {
  // Repeated each frame, so a time scale set elsewhere does not last while the panel shows.
  if (engine::GameObject* p = skinShop.get(); p && p->activeInHierarchy())
    engine::Time::SetTimeScale(1);
}

// [SECTION] tabs
void SkinsTypeOpener::Start() {
  // Starts on heroes; the heroes panel is not touched here and keeps the active state the scene
  // gave it.
  if (engine::GameObject* w = weaponsTab.get()) w->SetActive(false);
  if (engine::Graphic* g = weaponsText.get()) g->color.a = 0.3f;
  if (engine::Graphic* g = charsText.get()) g->color.a = 1;
}

void SkinsTypeOpener::ToggleShop(engine::GameObject* first) {
  // The null test keeps an unset tab from matching a null argument. ShowWeapons gives chars false
  // and weapons true, so the weapons caption goes to full alpha and the heroes caption dims to
  // 0.3.
  const bool chars = first && first == charsTab.get();
  const bool weapons = first && first == weaponsTab.get();
  if (!chars && !weapons) return;
  isOpened = weapons;
  if (engine::GameObject* c = charsTab.get()) c->SetActive(chars);
  if (engine::GameObject* w = weaponsTab.get()) w->SetActive(weapons);
  if (engine::Graphic* g = charsText.get()) g->color.a = chars ? 1.0f : 0.3f;
  if (engine::Graphic* g = weaponsText.get()) g->color.a = weapons ? 1.0f : 0.3f;
}
