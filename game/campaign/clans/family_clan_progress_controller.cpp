/*
 * Counts a family's defeated bosses and plays a slow-motion scene that crosses out the newest one.
 * Awake must load the stored count before OnEnable adds one to it, and CurrentPortrait derives the
 * portrait from that count for both the animation and the clean-up. Game-time waits run beside
 * real-time tweens at a time scale of 0.01, so their lengths have to be changed together.
 * Disabling the panel puts it into its finished look whichever step it had reached, and the new
 * count is stored in OnDestroy after a won level.
 */
#include "game/campaign/clans/family_clan_progress_controller.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/platform/prefs.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/rect_transform.h"
#include "flow/game_state/ui_manager.h"
#include "services/ads/ads_system.h"
#include "services/analytics/analytics_handler.h"

TURF_REGISTER_COMPONENT(FamilyClanProgressController, "FamilyClanProgressController",
                        engine::Behaviour) {
  t.Field("bossImagesParent", &FamilyClanProgressController::bossImagesParent)
      .Field("pointToMove", &FamilyClanProgressController::pointToMove)
      .Field("closeButtonTransform", &FamilyClanProgressController::closeButtonTransform)
      .Field("id", &FamilyClanProgressController::id, {1, 3})
      .Method("CloseFamilyClan", &FamilyClanProgressController::CloseFamilyClan);
}

namespace {
constexpr const char* kPlacement = "enemy_base_destroyed";
constexpr float kBossScale = 4;
constexpr float kPanelGrow = 0.5f, kPortraitMove = 0.75f;

// Gives null for a missing parent or a child that does not exist, and Show ignores null, so
// portraits with fewer children pass through without special cases.
engine::GameObject* ChildObject(engine::Transform* t, int index) {
  if (!t || index >= t->childCount()) return nullptr;
  return t->GetChild(index)->gameObject();
}
void Show(engine::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}

// Moves a portrait so that its middle comes to `to`'s middle. The UI places a
// rect by its anchored position, never by its transform's, so a portrait on a
// canvas is moved by that; anything else by its position.
engine::Tween MovePortrait(engine::Transform* portrait, engine::Transform* to, engine::Vec3 home, engine::Vec2 homeAnchored,
                           bool back) {
  auto* rect = portrait->gameObject()->GetComponent<engine::RectTransform>();
  auto* target = to ? to->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
  // Without a rect on the portrait, or on the target when going out, the move falls back to world
  // positions. The way back needs no target, since its goal is the remembered home.
  if (!rect || (!back && !target))
    return engine::TweenMove(portrait, back || !to ? home : to->position(), kPortraitMove);
  engine::Vec2 goal = homeAnchored;
  if (!back) {
    const engine::RectPlacement at = rect->Placement();
    // A zero scale is replaced by 1 to avoid dividing by zero.
    const engine::Vec2 scale(at.scale.x != 0 ? at.scale.x : 1, at.scale.y != 0 ? at.scale.y : 1);
    // The gap between the two middles is measured on the canvas, while the anchored position is in
    // the portrait's own scaled units. With middles at x 100 and 400 and a scale of 2, the
    // anchored x grows by 300 / 2 = 150.
    goal = rect->anchoredPosition + (target->CanvasRect().center() - at.rect.center()) / scale;
  }
  // The tween can outlast the rect, so both callbacks test the reference before using it.
  engine::Ref<engine::RectTransform> moved(rect);
  return engine::TweenVec2(
      portrait, [moved] { return moved ? moved->anchoredPosition : engine::Vec2(0); },
      [moved](engine::Vec2 v) {
        if (moved) moved->SetAnchoredPosition(v);
      },
      goal, kPortraitMove);
}
}  // namespace

std::string FamilyClanProgressController::KilledNumberKey(int clanId) {
  return KilledNumberKeyPrefix + std::to_string(clanId);
}

// Writes zeros straight to the store for clans 1 to 3. The counts held by a loaded panel are not
// touched.
void FamilyClanProgressController::ResetStoredCounts() {
  for (int clan = kFirstClanId; clan <= kLastClanId; ++clan)
    engine::Prefs::SetInt(KilledNumberKey(clan), 0);
}

void FamilyClanProgressController::SetKilledNumberOfGangsters(int value) {
  killedNumberOfGangsters = value;
  engine::Prefs::SetInt(KilledNumberKey(id), value);
}

void FamilyClanProgressController::Awake() {
  _adsSystem.Reset(engine::FindObjectOfType<AdsSystem>());
  _analyticsHandler.Reset(engine::FindObjectOfType<AnalyticsHandler>());
  // Both counts start from the stored one: a panel that never loaded it would
  // store this level's defeats over the family's whole history.
  killedNumberOfGangsters = std::max(0, engine::Prefs::GetInt(KilledNumberKey(id), 0));
  killedNumberOfCurrentGangsters = killedNumberOfGangsters;
  loaded_ = true;
}

// The count includes the newest defeat, so a count of 3 gives index 2. A count of 0, or one past
// the last portrait, gives null.
engine::Transform* FamilyClanProgressController::CurrentPortrait() const {
  const int index = killedNumberOfCurrentGangsters - 1;
  if (index < 0 || index >= static_cast<int>(bossImages.size())) return nullptr;
  return bossImages[static_cast<size_t>(index)].get();
}

// Each enabling counts as one more defeat, so the panel has to stay switched off until a barracks
// falls. With 2 stored, the first showing marks portraits 0 and 1 as defeated, raises the count to
// 3 and animates portrait 2.
void FamilyClanProgressController::OnEnable() {
  bossImages.clear();
  if (engine::Transform* parent = bossImagesParent.get())
    for (engine::Transform* portrait : parent->children()) bossImages.emplace_back(portrait);
  const int portraits = static_cast<int>(bossImages.size());
  for (int i = 0; i < std::min(killedNumberOfCurrentGangsters, portraits); ++i)
    Show(ChildObject(bossImages[static_cast<size_t>(i)].get(), 0), true);

  ++killedNumberOfCurrentGangsters;
  remembered_ = false;
  // With 5 portraits a count of 5 still animates the last one; at 6 the panel opens without an
  // animation.
  animated_ = killedNumberOfCurrentGangsters <= portraits;
  if (animated_) StartCoroutine(BossAnimation());
}

engine::Routine FamilyClanProgressController::BossAnimation() {
  if (engine::Transform* close = closeButtonTransform.get()) close->SetLocalScale(engine::Vec3(0));
  transform()->SetLocalScale(engine::Vec3(0));
  co_await engine::NextFrame{};

  engine::Ref<FamilyClanProgressController> self(this);
  // Grows in game time, because slow motion starts only when it completes. The 0.01 s delay and
  // 0.5 s growth add up to the 0.51 s waited below.
  engine::TweenScale(transform(), 1.0f, kPanelGrow).SetDelay(0.01f).OnComplete([self] {
    // Closed while it grew: the slow motion must not start after the close.
    if (!self || !self->gameObject()->activeInHierarchy()) return;
    self->slowMotion_ = true;
    engine::Time::SetTimeScale(kSlowMotionScale);
  });
  co_await engine::WaitSeconds{0.51f};

  engine::Transform* portrait = CurrentPortrait();
  if (!portrait) co_return;
  // The pose is taken before anything moves the portrait. remembered_ tells OnDisable that these
  // values are valid for putting it back.
  firstPos = portrait->position();
  if (auto* rect = portrait->gameObject()->GetComponent<engine::RectTransform>()) firstAnchored_ = rect->anchoredPosition;
  firstScale = portrait->localScale();
  siblingIndex = portrait->GetSiblingIndex();
  remembered_ = true;
  // Runs in real time: at a time scale of 0.01, a 0.5 s tween in game time would take 50 s to show
  // the button.
  if (engine::Transform* close = closeButtonTransform.get())
    engine::TweenScale(close, 1.0f, kPanelGrow).SetRealTime();
  // Drawn last among its siblings, the enlarged portrait lies over the others.
  portrait->SetAsLastSibling();
  engine::GameObject* overlay = ChildObject(portrait, 0);
  engine::Transform* cross = overlay ? overlay->transform() : nullptr;
  // The strokes are hidden before the overlay appears, so that they can come in one after the
  // other.
  firstCross.Reset(ChildObject(cross, 0));
  secondCross.Reset(ChildObject(cross, 1));
  Show(firstCross.get(), false);
  Show(secondCross.get(), false);
  engine::TweenScale(portrait, firstScale * kBossScale, kPortraitMove)
      .SetEase(engine::Ease::InSine)
      .SetRealTime();
  engine::Ref<engine::GameObject> shownOverlay(overlay);
  MovePortrait(portrait, pointToMove.get(), firstPos, firstAnchored_, false).SetRealTime().OnComplete([shownOverlay] {
    if (shownOverlay) shownOverlay->SetActive(true);
  });
  // Waits are in game time, so at scale 0.01 this lasts 0.0075 / 0.01 = 0.75 real seconds, the
  // length of the portrait's move. The next two last 0.45 s and 0.1 s.
  co_await engine::WaitSeconds{0.0075f};

  Show(firstCross.get(), true);
  co_await engine::WaitSeconds{0.0045f};
  Show(secondCross.get(), true);
  co_await engine::WaitSeconds{0.001f};

  engine::TweenScale(portrait, firstScale, kPortraitMove).SetEase(engine::Ease::InSine).SetRealTime();
  MovePortrait(portrait, nullptr, firstPos, firstAnchored_, true).SetRealTime();
  // 0.76 real seconds, just longer than the 0.75 s return, so the portrait regains its old place
  // in the order after it has arrived.
  co_await engine::WaitSeconds{0.0076f};
  portrait->SetSiblingIndex(siblingIndex);
}

// Touches the time scale only if this panel slowed it, so hiding a panel that never did leaves the
// scale as it is.
void FamilyClanProgressController::EndSlowMotion() {
  if (!slowMotion_) return;
  slowMotion_ = false;
  engine::Time::SetTimeScale(1);
}

void FamilyClanProgressController::CloseFamilyClan() {
  engine::Time::SetTimeScale(1);
  // Cleared before the object is switched off, so that OnDisable finds no slow motion left to end.
  slowMotion_ = false;
  gameObject()->SetActive(false);
  // A won level closes the panel without offering an ad.
  if (UIManager::currentState == GameState::LevelComplete) return;
  AdsSystem* ads = _adsSystem.get();
  AnalyticsHandler* analytics = _analyticsHandler.get();
  // The interstitial's own readiness, as every interstitial offer of the game asks it.
  const bool available = ads && ads->IsAvailableInter() && !ads->IsShownReward();
  if (analytics) analytics->AdAvailable("interstitial", kPlacement, available);
  if (!available) return;
  // Raised before the ad is shown: the availability test above refuses a further offer while this
  // flag is set.
  ads->SetIsShownReward(true);
  if (analytics) analytics->AdStarted("interstitial", kPlacement, "started");
  // The ad's callback may come after the analytics object has gone, so it holds a reference it can
  // test.
  engine::Ref<AnalyticsHandler> report(analytics);
  ads->ShowInter(
      [report](bool) {
        if (report) report->AdWatch("interstitial", kPlacement, "watched");
      },
      kPlacement);
}

void FamilyClanProgressController::OnDisable() {
  EndSlowMotion();
  if (!animated_) return;
  // Closed during the animation: the panel ends in its final look.
  engine::KillTweens(transform());
  transform()->SetLocalScale(engine::Vec3(1));
  if (engine::Transform* close = closeButtonTransform.get()) {
    engine::KillTweens(close);
    close->SetLocalScale(engine::Vec3(1));
  }
  // The index is the one the animation used; a family with every boss down
  // ran none, and its count points past the last portrait.
  engine::Transform* portrait = CurrentPortrait();
  if (!portrait) return;
  engine::KillTweens(portrait);
  // Closed before the pose was taken, the portrait has not been moved, and firstPos and the rest
  // may be stale; it is then left where it is.
  if (remembered_) {
    portrait->SetSiblingIndex(siblingIndex);
    portrait->SetPosition(firstPos);
    if (auto* rect = portrait->gameObject()->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition(firstAnchored_);
    portrait->SetLocalScale(firstScale);
  }
  engine::GameObject* overlay = ChildObject(portrait, 0);
  // The defeat is already counted, so the portrait ends fully crossed out even if the strokes had
  // not appeared yet.
  Show(overlay, true);
  if (overlay) {
    Show(ChildObject(overlay->transform(), 0), true);
    Show(ChildObject(overlay->transform(), 1), true);
  }
}

void FamilyClanProgressController::OnDestroy() {
  EndSlowMotion();
  // Without a loaded count the value would be 0 and would wipe the family's history. A level left
  // or lost keeps the old stored count.
  if (loaded_ && UIManager::currentState == GameState::LevelComplete)
    SetKilledNumberOfGangsters(killedNumberOfCurrentGangsters);
}
