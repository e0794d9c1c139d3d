/*
 * Opens and closes the menu of one map state and starts that state's level. Start subscribes to
 * the static ActivateUIMap event, whose handler calls OpenMenu with the state and its piece.
 * OpenMenu fills the menu, lifts the piece, moves the camera and records the scene path and
 * difficulty label in statics, which LevelLinks hands to the level. From there GoToLvl loads the
 * recorded scene, or CloseMenu undoes the lift and gives control back to the walker. Start has to
 * run before OpenMenu, since it stores the red icon's home position and finds the camera.
 */
#include "game/campaign/map/ui_map_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/assets/field_codec.h"
#include "engine/core/runtime.h"
#include "engine/core/statics.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "flow/progression/level_links.h"
#include "game/campaign/map/char_map_move_controller.h"
#include "game/campaign/map/state_utility_link.h"
#include "game/campaign/map/usa_state_controller.h"
#include "game/economy/level_state_info.h"
#include "game/player/camera_following.h"

TURF_REGISTER_COMPONENT(UIMapManager, "UIMapManager", engine::Behaviour) {
  t.Field("menuOfLvl", &UIMapManager::menuOfLvl)
      .Field("nameOfState", &UIMapManager::nameOfState)
      .Field("imageUtilites", &UIMapManager::imageUtilites)
      .Field("stars", &UIMapManager::stars)
      .Field("texts", &UIMapManager::texts)
      .Field("RectTransformRedIcon", &UIMapManager::RectTransformRedIcon)
      .Field("zoomRaise", &UIMapManager::zoomRaise, {0, 100})
      .Method("GoToLvl", &UIMapManager::GoToLvl)
      .Method("CloseMenu", &UIMapManager::CloseMenu);
}

// A single space stands for "no state" here, the same default that Start passes when it reads the
// key.
TURF_STATIC_RESET({
  UIMapManager::ActivateUIMap.Reset();
  UIMapManager::difficultyForAnalytics.clear();
  UIMapManager::nameOfThisScene = " ";
});

namespace {
constexpr float kGrowSeconds = 0.35f;
constexpr float kShrinkSeconds = 0.25f;
constexpr float kZoomFollow = 4.5f;

void Show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}

// Each label sits on its icon, so the icon is the label's parent object. A missing label or one
// without a parent gives null, which callers must check.
engine::GameObject* IconOf(const engine::Ref<engine::Text>& label) {
  engine::Transform* parent = label ? label->transform()->parent() : nullptr;
  return parent ? parent->gameObject() : nullptr;
}
}  // namespace

void UIMapManager::SetNameOfThisScene(const std::string& v) {
  nameOfThisScene = v;
  engine::Prefs::SetString(NameOfThisSceneKey, nameOfThisScene);
}

void UIMapManager::Start() {
  _charMapMoveController.Reset(engine::FindObjectOfType<CharMapMoveController>(true));
  _cameraFollowing.Reset(engine::FindObjectOfType<CameraFollowing>(true));
  // Nothing in the game writes this key; it is read as the map always has.
  nameOfThisScene = engine::Prefs::GetString(NameOfThisSceneKey, " ");
  Show(menuOfLvl, false);
  // Values, not handles: the level the menu loads reads them after the hub is gone.
  LevelLinks::GetStateInstanceName = [] { return nameOfThisScene; };
  LevelLinks::difficultyForAnalytics = [] { return difficultyForAnalytics; };
  // The event is static and outlives the hub, so handlers of an earlier manager are dropped before
  // this one subscribes. Otherwise one arrival could reach several handlers.
  ActivateUIMap.Reset();
  // The handler holds a Ref and tests it on each call, because the event can still be raised after
  // this manager is gone.
  engine::Ref<UIMapManager> self(this);
  ActivateUIMap += [self](engine::Ref<UsaStateController> state, engine::Ref<engine::Transform> piece) {
    if (self && state && piece) self->OpenMenu(*state, *piece);
  };
  // Taken before any menu opens, since OpenMenu may move the icon and needs this place to put it
  // back.
  if (RectTransformRedIcon) redIconFirstPos = RectTransformRedIcon->anchoredPosition;
}

void UIMapManager::OpenMenu(UsaStateController& state, engine::Transform& piece) {
  openState_.Reset(&state);
  nameOfCurrentStateLvl = state.CurrentStateScene();
  if (nameOfState) {
    std::string title = state.DisplayName();
    // The letters pass through unsigned char because toupper is undefined for negative values,
    // which a plain char can hold in accented names. The change is made byte by byte.
    std::transform(title.begin(), title.end(), title.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    nameOfState->SetText(title);
  }
  if (engine::GameObject* menu = menuOfLvl.get()) {
    // Scaled to zero before it is switched on, so the menu does not flash at its former size
    // before the tween starts.
    menu->transform()->SetLocalScale(engine::Vec3(0));
    menu->SetActive(true);
    engine::TweenScale(menu->transform(), 1.0f, kGrowSeconds).SetEase(engine::Ease::InSine);
  }
  if (CameraFollowing* cf = _cameraFollowing.get()) {
    engine::Vec3 o = cf->Offset();
    o.y = cf->ZoomY();
    cf->SetOffset(o);
    cf->SetSmoothSpeed(kZoomFollow);
  }
  currentStateTransform.Reset(&piece);
  engine::TweenMoveY(&piece, piece.position().y + zoomRaise, kGrowSeconds).SetEase(engine::Ease::InSine);
  nameOfThisScene = nameOfCurrentStateLvl;  // the field only: the key is left as it was

  if (StateUtilityLink* link = state.UtilityUnlocker()) {
    // An index outside the list shows no picture. One picture is switched on here and none off;
    // CloseMenu clears them all before the next state's menu.
    const int k = link->UtilityIndex();
    if (k >= 0 && k < static_cast<int>(imageUtilites.size())) Show(imageUtilites[static_cast<size_t>(k)], true);
  }
  // Switches stars off as well as on, because the last state may have shown more. With three stars
  // and difficulty 2, stars 0 and 1 show and star 2 is hidden.
  for (size_t i = 0; i < stars.size(); ++i) Show(stars[i], static_cast<int>(i) < state.DifficultyLvl());
  difficultyForAnalytics = LevelStateInfo::DifficultyLabel(state.DifficultyLvl());

  // The order must match texts: red, green, yellow. A count of 0 hides the whole icon and leaves
  // its old text unseen.
  const int counts[3] = {state.countOfRedTeams, state.countOfGreenTeams, state.countOfYellowTeams};
  for (size_t i = 0; i < texts.size() && i < 3; ++i) {
    engine::GameObject* icon = IconOf(texts[i]);
    if (counts[i] > 0) {
      texts[i]->SetText(std::to_string(counts[i]));
      if (icon) icon->SetActive(true);
    } else if (icon) {
      icon->SetActive(false);
    }
  }
  // A lone red team takes the first place in the row.
  if (engine::RectTransform* red = RectTransformRedIcon.get()) {
    engine::GameObject* green = texts.size() > 1 ? IconOf(texts[1]) : nullptr;
    auto* greenRect = green ? green->GetComponent<engine::RectTransform>() : nullptr;
    // Counts 4, 0, 0 put the red icon on green's place, while 4, 0, 2 put it on its own. The
    // second branch is needed because the same icon serves every state and may still be where the
    // last menu left it.
    if (counts[1] == 0 && counts[2] == 0 && greenRect)
      red->SetAnchoredPosition(greenRect->anchoredPosition);
    else
      red->SetAnchoredPosition(redIconFirstPos);
  }
}

void UIMapManager::CloseMenu() {
  for (auto& g : imageUtilites) Show(g, false);
  if (CameraFollowing* cf = _cameraFollowing.get()) {
    engine::Vec3 o = cf->Offset();
    o.y = cf->FirstYValue();
    cf->SetOffset(o);
  }
  // Cleared at once, so OpenState already returns null while the menu is still shrinking.
  openState_.Reset(nullptr);
  if (engine::GameObject* menu = menuOfLvl.get()) {
    engine::Ref<engine::GameObject> m(menu);
    engine::TweenScale(menu->transform(), 0.0f, kShrinkSeconds)
        .SetEase(engine::Ease::InSine)
        .OnComplete([m] {
          if (m) m->SetActive(false);
        });
  }
  engine::Ref<CharMapMoveController> walker = _charMapMoveController;
  // Frees the walker and returns the camera to its map state. It runs when the piece has come
  // down, or straight away when there is no piece to wait for. The walker is captured as a Ref
  // because the tween may finish after it is gone.
  auto release = [walker] {
    if (walker) walker->SetIsHit(false);
    CameraFollowing::currentState = CameraFollowing::CameraState::Map;
  };
  // Lowers the piece by the same zoomRaise that OpenMenu added: a piece resting at 0 rose to 1.5
  // with the default and returns to 0.
  if (engine::Transform* piece = currentStateTransform.get()) {
    engine::TweenMoveY(piece, piece->position().y - zoomRaise, kGrowSeconds)
        .SetEase(engine::Ease::InSine)
        .OnComplete(release);
  } else {
    release();
  }
}

void UIMapManager::GoToLvl() {
  // The flag keeps a second tap from loading the scene twice, and nothing here clears it. The name
  // is empty before the first menu opens, or when the state's build index is no level.
  if (leaving_ || nameOfCurrentStateLvl.empty()) return;
  leaving_ = true;
  engine::Log("MAP: going to " + nameOfCurrentStateLvl);
  engine::SceneManager::LoadScene(nameOfCurrentStateLvl);
}
