/*
 * Turns changes in the game's state into signs on the screen. WalletFeedback compares three totals
 * with last frame's and may answer a gain with a popup, a sound and flying icons. It fills in the
 * CounterFlight of each icon it creates, and that component then carries the icon to its counter
 * and destroys it. ConquestBarLabel and CaptureBanner poll the conquest controllers and write text
 * only when their reading changes. DistanceScale stands apart and resizes its object by its
 * distance from the camera.
 */
#include "game/presentation/feedback.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/combat/team.h"
#include "game/economy/conquest.h"
#include "game/economy/gems_valute_manager.h"
#include "game/economy/money_manager.h"
#include "game/presentation/popup.h"

TURF_REGISTER_COMPONENT(WalletFeedback, "WalletFeedback", engine::Behaviour) {
  using W = WalletFeedback;
  t.Field("_moneyManager", &W::_moneyManager)
      .Field("popup", &W::popup)
      .Field("popupOffset", &W::popupOffset)
      .Field("colors", &W::colors)
      .Field("mergeSeconds", &W::mergeSeconds, {0, 60})  ///< [s] [0..60]
      .Field("pickUpSound", &W::pickUpSound)
      .Field("soundGap", &W::soundGap, {0, 60})  ///< [s] [0..60]
      .Field("flightLayer", &W::flightLayer)
      .Field("counters", &W::counters)
      .Field("icons", &W::icons)
      .Field("maxIcons", &W::maxIcons, {1, 32})               ///< [count] [1..32]
      .Field("valuePerIcon", &W::valuePerIcon, {1, 1000000})  ///< [units] [1..1e6]
      .Field("flightSeconds", &W::flightSeconds, {0.01, 60})  ///< [s] [0.01..60]
      .Field("iconStagger", &W::iconStagger, {0, 10});        ///< [s] [0..10]
}

TURF_REGISTER_COMPONENT(CounterFlight, "CounterFlight", engine::Behaviour) {
  t.Field("from", &CounterFlight::from)
      .Field("to", &CounterFlight::to)
      .Field("seconds", &CounterFlight::seconds, {0.01, 60})  ///< [s] [0.01..60]
      .Field("delay", &CounterFlight::delay, {0, 60})         ///< [s] [0..60]
      .Field("arc", &CounterFlight::arc)
      .Field("target", &CounterFlight::target);
}

TURF_REGISTER_COMPONENT(ConquestBarLabel, "ConquestBarLabel", engine::Behaviour) {
  using L = ConquestBarLabel;
  t.Field("_conquerBuildingController", &L::_conquerBuildingController)
      .Field("label", &L::label)
      .Field("idleText", &L::idleText)
      .Field("takingText", &L::takingText)
      .Field("losingText", &L::losingText)
      .Field("ownText", &L::ownText)
      .Field("rivalText", &L::rivalText);
}

TURF_REGISTER_COMPONENT(CaptureBanner, "CaptureBanner", engine::Behaviour) {
  t.Field("banner", &CaptureBanner::banner)
      .Field("capturedText", &CaptureBanner::capturedText)
      .Field("lostText", &CaptureBanner::lostText)
      .Field("capturedColor", &CaptureBanner::capturedColor)
      .Field("lostColor", &CaptureBanner::lostColor);
}

TURF_REGISTER_COMPONENT(DistanceScale, "DistanceScale", engine::Behaviour) {
  t.Field("referenceDistance", &DistanceScale::referenceDistance, {0.01, 100000})  ///< [m]
      .Field("minFactor", &DistanceScale::minFactor, {0.01, 100})
      .Field("maxFactor", &DistanceScale::maxFactor, {0.01, 100});
}

namespace {

// Screen canvases: canvas units per pixel come from the outermost canvas.
float ScaleFactorAbove(const engine::Transform* t) {
  const engine::Canvas* top = nullptr;
  // Climbs to the root and overwrites top at each canvas it meets, so the last one kept is the
  // outermost. With no canvas the factor is 1.
  for (; t; t = t->parent())
    if (const auto* c = t->gameObject()->GetComponent<engine::Canvas>()) top = c;
  return top ? top->scaleFactor() : 1.0f;
}

}  // namespace

// [SECTION] WalletFeedback

Popup* WalletFeedback::LastPopup(Kind kind) const { return popups_[kind].get(); }

void WalletFeedback::Update() {
  const MoneyManager* wallet = _moneyManager.get();
  // Without a wallet, money and metal repeat their last readings and so show no gain, while gems
  // are still read.
  const std::array<int, 3> now = {wallet ? wallet->CountOfMoney() : last_[kMoney],
                                  wallet ? wallet->CountOfMetal() : last_[kMetal],
                                  GemsValuteManager::GemsCount()};
  // What the wallet held when the level opened is no gain.
  if (!primed_) {
    primed_ = true;
    last_ = now;
    return;
  }
  for (int k = 0; k < 3; ++k) {
    // Subtracted in 64 bits because the difference of two ints may not fit in one; the gain is
    // capped again before it is passed on. The reading is stored on a loss too, so spending 30 and
    // then earning 10 counts as a gain of 10.
    const int64_t gain = static_cast<int64_t>(now[k]) - last_[k];
    last_[k] = now[k];
    if (gain > 0) Gain(static_cast<Kind>(k), static_cast<int>(std::min<int64_t>(gain, INT32_MAX)));
  }
}

void WalletFeedback::Gain(Kind kind, int amount) {
  if (kind != kGems) ShowPopup(kind, amount);
  Fly(kind, amount);
  engine::AudioSource* src = pickUpSound.get();
  const float now = engine::Time::unscaledTime();
  // The gap runs on real time and is shared by the three kinds: with a gap above 0, money and
  // metal gained in the same frame make one sound.
  if (src && src->clip() && now - soundAt_ >= soundGap) {
    soundAt_ = now;
    ++soundsPlayed_;
    src->PlayOneShot(src->clip());
  }
}

void WalletFeedback::ShowPopup(Kind kind, int amount) {
  const MoneyManager* wallet = _moneyManager.get();
  if (!popup || !wallet) return;
  const float now = engine::Time::time();
  Popup* shown = popups_[kind].get();
  // Four bundles taken in one stride read as one "+40", not four stacked "+10"s.
  if (shown && !shown->Finished() && now - popupAt_[kind] <= mergeSeconds) {
    merged_[kind] = MoneyManager::SaturatingAdd(merged_[kind], amount);
  } else {
    const engine::Vec3 at = wallet->transform()->position() + popupOffset;
    engine::GameObject* g = engine::Instantiate(popup, at, engine::Quat(1, 0, 0, 0));
    shown = g ? g->GetComponent<Popup>() : nullptr;
    if (!shown) {
      // A template without a Popup is removed again, otherwise a stray object would be left in the
      // scene at every gain.
      if (g) engine::Destroy(g);
      return;
    }
    popups_[kind].Reset(shown);
    merged_[kind] = amount;
    // A kind with no entry in colors keeps the template's own text colour.
    if (static_cast<size_t>(kind) < colors.size())
      if (auto* text = g->GetComponentInChildren<engine::Text>(true))
        text->color = colors[static_cast<size_t>(kind)];
  }
  // Moved on at merged gains too, so a steady run stays in one popup while each gain comes within
  // mergeSeconds of the one before: 10, 10 and 20 read "+10", "+20" and "+40".
  popupAt_[kind] = now;
  shown->SetText("+" + std::to_string(merged_[kind]));
  shown->Restart();
}

void WalletFeedback::Fly(Kind kind, int amount) {
  engine::RectTransform* layer = flightLayer.get();
  const size_t k = static_cast<size_t>(kind);
  if (!layer || k >= counters.size() || k >= icons.size() || !icons[k]) return;
  engine::RectTransform* counter = counters[k].get();
  if (!counter || !layer->gameObject()->activeInHierarchy()) return;
  const engine::Rect area = layer->CanvasRect();
  // Both ends of the flight are measured from the layer's minimum corner, because Place anchors
  // the icon there. Gems start from the middle of the layer, the other kinds from the wallet's
  // place on the screen.
  engine::Vec2 from = area.center() - area.min();
  if (kind != kGems) {
    const engine::Camera* cam = engine::Camera::main();
    const MoneyManager* wallet = _moneyManager.get();
    if (!cam || !wallet) return;
    const engine::Vec3 p = cam->WorldToScreenPoint(wallet->transform()->position() + popupOffset);
    if (p.z <= 0) return;  // behind the camera: nothing sensible to fly from
    // Dividing by the scale factor turns pixels into canvas units: at a factor of 2, pixel 800
    // lies at 400, before the layer's corner is taken off.
    from = engine::Vec2(p.x, p.y) / ScaleFactorAbove(layer->transform()) - area.min();
  }
  const engine::Vec2 to = counter->CanvasRect().center() - area.min();
  // Whole-number division, then held between 1 and maxIcons. With valuePerIcon 10 and maxIcons 8,
  // a gain of 5 sends 1 icon, 45 sends 4 and 500 sends 8. Raising both settings to at least 1
  // avoids a division by zero and keeps the clamp's bounds in order.
  const int count = std::clamp(amount / std::max(valuePerIcon, 1), 1, std::max(maxIcons, 1));
  for (int i = 0; i < count; ++i) {
    engine::GameObject* g = engine::Instantiate(icons[k], layer->transform());
    auto* flight = g ? g->GetComponent<CounterFlight>() : nullptr;
    if (!flight) {
      if (g) engine::Destroy(g);
      return;
    }
    // These values replace the template's own. Only arc keeps its size from the template, with its
    // sign flipped for every second icon.
    flight->from = from;
    flight->to = to;
    flight->seconds = flightSeconds;
    flight->delay = iconStagger * static_cast<float>(i);
    // Alternate sides, so a handful of icons fans out rather than queueing.
    flight->arc = flight->arc * ((i % 2 == 0) ? 1.0f : -1.0f);
    flight->target = counter;
    ++flightsStarted_;
  }
}

// [SECTION] CounterFlight

void CounterFlight::Start() { Place(0); }

void CounterFlight::Place(float t) {
  auto* r = GetComponent<engine::RectTransform>();
  if (!r) return;
  const engine::Vec2 d = to - from;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  // A unit vector at right angles to the path. When both ends coincide there is no direction to
  // divide by, so it is zero and the icon stays on the spot.
  const engine::Vec2 side = len > 0 ? engine::Vec2(-d.y, d.x) / len : engine::Vec2(0);
  // Ease in: it lifts off gently and speeds into the counter.
  const float e = t * t;
  r->anchorMin = r->anchorMax = engine::Vec2(0);
  // The sine is 0 at both ends, so the icon leaves from one point and lands exactly on the other,
  // bowing out by arc midway. At t = 0.5, e is 0.25: a quarter of the way along and about 0.71 of
  // arc to the side.
  r->anchoredPosition = from + d * e + side * (arc * std::sin(e * 3.14159265f));
  // An icon still waiting for its turn is hidden, so a staggered handful does not show as a pile
  // at the start point.
  const bool waiting = age_ < delay;
  for (auto* g : gameObject()->GetComponents<engine::Graphic>()) g->SetEnabled(!waiting);
}

void CounterFlight::Update() {
  // Keeps a landed icon from punching the counter and asking for its own removal a second time.
  if (landed_) return;
  age_ += engine::Time::deltaTime();
  // Negative while the delay runs, which the clamp turns into 0. With a delay of 0.1 s and a
  // flight of 0.5 s, an age of 0.35 s gives 0.5.
  const float t = std::clamp((age_ - delay) / std::max(seconds, 0.01f), 0.0f, 1.0f);
  Place(t);
  if (t < 1) return;
  landed_ = true;
  if (engine::RectTransform* r = target.get()) {
    // A fresh punch from the designed size, however many icons land at once.
    engine::KillTweens(r->transform());
    r->transform()->SetLocalScale(engine::Vec3(1));
    engine::TweenPunchScale(r->transform(), engine::Vec3(0.18f), 0.25f, 6, 0.5f);
  }
  engine::Destroy(gameObject());
}

// [SECTION] ConquestBarLabel

void ConquestBarLabel::Start() {
  if (!_conquerBuildingController)
    _conquerBuildingController.Reset(GetComponentInParent<ConquerBuildingController>(true));
}

void ConquestBarLabel::Update() {
  const ConquerBuildingController* c = _conquerBuildingController.get();
  engine::Text* text = label.get();
  if (!c || !text) return;
  const float fill = c->Fill();
  const int pct = static_cast<int>(std::lround(std::clamp(fill, 0.0f, 1.0f) * 100));
  const bool contested = c->numberOfCommands == 1;
  const std::string* word = &idleText;
  bool share = false;
  if (c->IsConquered()) {
    // For a conquered building previousId is read as the owner; further down, for one only partly
    // filled, as the side filling it.
    const bool ours = c->previousId == team::kPlayer;
    // The player's building reads as being lost only while numberOfCommands is 1 and the
    // controller's ID is another side's. Otherwise it shows the plain owner text without a
    // percentage.
    if (ours && contested && c->ID() != team::kPlayer) {
      word = &losingText;
      share = true;
    } else {
      word = ours ? &ownText : &rivalText;
    }
  } else if (fill > ConquerBuildingController::kEmpty) {
    word = c->previousId == team::kPlayer ? &takingText : &rivalText;
    share = true;
  }
  // Rebuilt only when it reads differently: a steady frame allocates nothing.
  const int key = share ? pct : -1;
  // Comparing addresses is enough, as word only ever points at this component's own strings. The
  // key is -1 when no share is shown, a value pct cannot take, so a changing fill does not rewrite
  // a label without a percentage.
  if (word == shownWord_ && key == shownKey_) return;
  shownWord_ = word;
  shownKey_ = key;
  shown_ = *word;
  if (share) shown_ += " " + std::to_string(pct) + "%";
  text->SetText(shown_);
}

// [SECTION] CaptureBanner

void CaptureBanner::Start() {
  // Each building is stored with its present state, so those the player already holds are not
  // announced when the level opens.
  for (ConquerBuildingController* c : engine::FindObjectsOfType<ConquerBuildingController>(true))
    watched_.push_back({engine::Ref<ConquerBuildingController>(c),
                        c->IsConquered() && c->previousId == team::kPlayer});
  if (Popup* p = banner.get()) p->gameObject()->SetActive(false);
}

void CaptureBanner::Update() {
  for (Watched& w : watched_) {
    const ConquerBuildingController* c = w.building.get();
    if (!c) continue;
    const bool ours = c->IsConquered() && c->previousId == team::kPlayer;
    // Only the player's side matters: a building passing from nobody to a rival leaves this false
    // and shows nothing.
    if (ours == w.ours) continue;
    w.ours = ours;
    if (ours) {
      ++captured_;
      // All buildings share one banner. If two change hands in the same frame, both are counted
      // but the later one in the list is what stays on show.
      Show(capturedText, capturedColor);
    } else {
      ++lost_;
      Show(lostText, lostColor);
    }
  }
}

void CaptureBanner::Show(const std::string& text, const engine::Color& color) {
  Popup* p = banner.get();
  if (!p) return;
  p->SetText(text);
  if (auto* t = p->GetComponentInChildren<engine::Text>(true)) {
    // Only red, green and blue are taken from the given colour; the text keeps the alpha it had.
    const float a = t->color.a;
    t->color = color;
    t->color.a = a;
  }
  p->Restart();
}

// [SECTION] DistanceScale

float DistanceScale::FactorAt(float distance) const {
  const float ref = referenceDistance > 0 ? referenceDistance : 1;
  const float lo = std::max(minFactor, 0.01f);
  // Raised to lo if it is smaller, because std::clamp needs ordered bounds. With a reference of 20
  // m and limits of 0.5 and 2, 30 m gives 1.5, while 5 m gives 0.5 and 100 m gives 2.
  const float hi = std::max(maxFactor, lo);
  // A NaN would pass through the clamp and spoil the object's scale.
  if (!std::isfinite(distance)) return lo;
  return std::clamp(distance / ref, lo, hi);
}

// The factor multiplies this starting scale. Applied to the current scale it would compound every
// frame.
void DistanceScale::Start() { base_ = transform()->localScale(); }

void DistanceScale::LateUpdate() {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  const engine::Vec3 d = transform()->position() - cam->transform()->position();
  transform()->SetLocalScale(base_ * FactorAt(std::sqrt(glm::dot(d, d))));
}
