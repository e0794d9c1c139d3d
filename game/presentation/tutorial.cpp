/*
 * Leads the player through a list of steps, one at a time, with a hand, arrows and a caption.
 * Start restores the step index from the preferences; Update then shows the current step if it is
 * not up yet, tests whether the leader has finished it, and moves the pointers. Advance stores the
 * next index and hides everything, which clears `showing_`, so a later Update sets up the next
 * step. The length of `radii` alone sets the number of steps.
 */
#include "game/presentation/tutorial.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/field_codec.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow/game_state/ui_manager.h"

TURF_REGISTER_COMPONENT(TutorialGuide, "TutorialGuide", engine::Behaviour) {
  using G = TutorialGuide;
  t.Field("prefsKey", &G::prefsKey)
      .Field("anyState", &G::anyState)
      .Field("leader", &G::leader)
      .Field("targets", &G::targets)
      .Field("radii", &G::radii, {-1, 10000})  ///< [m] [-1..10000]
      .Field("texts", &G::texts)
      .Field("hand", &G::hand)
      .Field("arrow", &G::arrow)
      .Field("pathArrow", &G::pathArrow)
      .Field("caption", &G::caption)
      .Field("arrowOffset", &G::arrowOffset)
      .Field("leadDistance", &G::leadDistance, {0, 10000})  ///< [m] [0..10000]
      .Field("leadAhead", &G::leadAhead, {0, 100})          ///< [m] [0..100]
      .Field("bob", &G::bob)
      .Field("sway", &G::sway)
      .Field("period", &G::period, {0.05, 60});  ///< [s] [0.05..60]
}

void TutorialGuide::Start() {
  // A stored step past the list (a shorter list in a later build) counts as done.
  step_ = std::clamp(engine::Prefs::GetInt(prefsKey, 0), 0, StepCount());
  // Update places the hand at this home plus an offset, so the swing cannot drift; it must be read
  // before the first sway.
  if (engine::RectTransform* h = hand.get()) handHome_ = h->anchoredPosition;
  HideAll();
}

engine::Transform* TutorialGuide::Target() const {
  // `targets` may be shorter than `radii`: a step past its end yields null and runs as a drag-hand
  // step.
  const size_t i = static_cast<size_t>(step_);
  return i < targets.size() ? targets[i].get() : nullptr;
}

void TutorialGuide::HideAll() {
  if (engine::RectTransform* h = hand.get()) h->gameObject()->SetActive(false);
  if (engine::Transform* a = arrow.get()) a->gameObject()->SetActive(false);
  if (engine::Text* c = caption.get()) c->gameObject()->SetActive(false);
  if (engine::Transform* p = pathArrow.get()) p->gameObject()->SetActive(false);
  showing_ = false;
}

void TutorialGuide::ShowStep() {
  showing_ = true;
  clock_ = 0;
  // A step without a target measures the walk from here, so the point is taken anew each time a
  // step is shown.
  if (const engine::Transform* l = leader.get()) stepStart_ = l->position();
  const bool pointing = Target() != nullptr;
  if (engine::RectTransform* h = hand.get()) h->gameObject()->SetActive(!pointing);
  if (engine::Transform* a = arrow.get()) a->gameObject()->SetActive(pointing);
  if (engine::Text* c = caption.get()) {
    const size_t i = static_cast<size_t>(step_);
    c->gameObject()->SetActive(i < texts.size() && !texts[i].empty());
    if (i < texts.size()) c->SetText(texts[i]);
  }
}

void TutorialGuide::Advance() {
  ++step_;
  engine::Prefs::SetInt(prefsKey, step_);
  HideAll();
}

void TutorialGuide::Update() {
  const bool playing = anyState || UIManager::currentState == GameState::Game;
  if (Done() || !playing) {
    if (showing_) HideAll();
    return;
  }
  if (!showing_) ShowStep();
  // The Done() test above keeps step_ below radii.size(), so this index is in range.
  const float radius = radii[static_cast<size_t>(step_)];
  engine::Transform* target = Target();
  if (radius < 0) {
    // Shown is enough: the player leaves this screen by doing what it shows,
    // so it stays up for the rest of the scene and is stored as seen now.
    if (!storedEarly_) engine::Prefs::SetInt(prefsKey, step_ + 1);
    storedEarly_ = true;
  } else if (const engine::Transform* l = leader.get()) {
    engine::Vec3 d = l->position() - (target ? target->position() : stepStart_);
    d.y = 0;
    const bool near = glm::dot(d, d) <= radius * radius;
    // With radius 3, a target step ends at 3 m or less from the target, and a walking step once
    // the leader is more than 3 m from its start; height is ignored in both.
    if (target ? near : !near) {
      Advance();
      return;
    }
  }
  clock_ += engine::Time::unscaledDeltaTime();
  const float wave = std::sin(clock_ * 2 * 3.14159265f / std::max(period, 0.05f));
  if (engine::Transform* a = arrow.get(); a && target)
    a->SetPosition(target->position() + arrowOffset + engine::Vec3(0, bob * wave, 0));
  Lead(target);
  if (engine::RectTransform* h = hand.get())
    h->anchoredPosition = handHome_ + engine::Vec2(sway * wave, 0);
}

void TutorialGuide::Lead(const engine::Transform* target) {
  engine::Transform* p = pathArrow.get();
  if (!p) return;
  const engine::Transform* l = leader.get();
  engine::Vec3 d = (target && l) ? target->position() - l->position() : engine::Vec3(0);
  d.y = 0;
  const float far = glm::length(d);
  // The 1e-3 test keeps the division below from a zero length when leadDistance is 0 and the
  // leader stands on the target.
  const bool leads = target && l && far > leadDistance && far > 1e-3f;
  if (p->gameObject()->activeSelf() != leads) p->gameObject()->SetActive(leads);
  if (!leads) return;
  d /= far;
  p->SetPosition(engine::Vec3(l->position().x, 0, l->position().z) + d * leadAhead);
  // Yaw 0 faces +z, so a target due +x gives atan2(1, 0), which is 90 degrees.
  p->SetEulerAngles(engine::Vec3(0, glm::degrees(std::atan2(d.x, d.z)), 0));
}
