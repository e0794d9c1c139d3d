/*
 * Each frame a popup ages, climbs from its starting point and fades, then destroys or hides its
 * object. Update advances the age and Apply derives position and alpha from it afresh, so nothing
 * accumulates between frames. Restart rewinds the age and applies it at once, which lets one popup
 * be shown repeatedly.
 */
#include "game/presentation/popup.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

TURF_REGISTER_COMPONENT(Popup, "Popup", engine::Behaviour) {
  t.Field("lifetime", &Popup::lifetime, {0.01, 600})  ///< [s] [0.01..600]
      .Field("rise", &Popup::rise, {-10000, 10000})  ///< [m or canvas units]
      .Field("fadeAfter", &Popup::fadeAfter, {0, 1})  ///< [0..1]
      .Field("onScreen", &Popup::onScreen)
      .Field("realTime", &Popup::realTime)
      .Field("destroyAtEnd", &Popup::destroyAtEnd);
}

// Runs once, so graphics added under the popup later do not fade.
void Popup::Awake() {
  // The graphics' own alphas are what the fade scales, so a half-clear
  // backing plate stays half as clear as the label over it.
  for (engine::Graphic* g : GetComponentsInChildren<engine::Graphic>(true))
    faded_.push_back({engine::Ref<engine::Graphic>(g), g->color.a});
}

void Popup::OnEnable() {
  age_ = 0;
  finished_ = false;
}

void Popup::SetText(const std::string& text) {
  if (auto* t = GetComponentInChildren<engine::Text>(true)) t->SetText(text);
}

void Popup::Restart() {
  age_ = 0;
  finished_ = false;
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
  Apply();
}

// The origin is taken at the first Apply, not in Awake, so a spawner can still position the popup
// before then. Later restarts climb from that same origin.
void Popup::Capture() {
  if (originKnown_) return;
  originKnown_ = true;
  if (onScreen) {
    if (const auto* r = GetComponent<engine::RectTransform>())
      origin_ = engine::Vec3(r->anchoredPosition, 0);
  } else {
    origin_ = transform()->localPosition();
  }
}

// With lifetime 1 and fadeAfter 0.5, age 0.75 gives 1 - 0.25 / 0.5 = 0.5.
float Popup::Alpha() const {
  const float life = std::max(lifetime, 0.01f);
  const float start = std::clamp(fadeAfter, 0.0f, 1.0f) * life;
  if (age_ <= start) return 1;
  if (age_ >= life) return 0;
  return 1 - (age_ - start) / std::max(life - start, 1e-4f);
}

void Popup::Apply() {
  Capture();
  const float life = std::max(lifetime, 0.01f);
  // Halfway through, t = 0.5 gives 1 - 0.25, so three quarters of the rise is already done.
  const float t = std::clamp(age_ / life, 0.0f, 1.0f);
  // Out-quad: quick off the mark, slowing as it fades.
  const float climb = rise * (1 - (1 - t) * (1 - t));
  if (onScreen) {
    if (auto* r = GetComponent<engine::RectTransform>())
      r->anchoredPosition = engine::Vec2(origin_.x, origin_.y + climb);
  } else {
    transform()->SetLocalPosition(origin_ + engine::Vec3(0, climb, 0));
  }
  const float a = Alpha();
  // Only alpha is written, so a colour set while the popup shows keeps its red, green and blue.
  for (Faded& f : faded_)
    if (engine::Graphic* g = f.graphic.get()) g->color.a = f.alpha * a;
}

void Popup::Update() {
  if (finished_) return;
  age_ += realTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
  Apply();
  if (age_ < std::max(lifetime, 0.01f)) return;
  finished_ = true;
  if (destroyAtEnd)
    engine::Destroy(gameObject());
  else
    gameObject()->SetActive(false);
}
