#include "game/presentation/health_bar.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "game/combat/health.h"

TURF_REGISTER_COMPONENT(HealthBar, "HealthBar", engine::Behaviour) {
  t.Field("health", &HealthBar::health)
      .Field("fill", &HealthBar::fill)
      .Field("body", &HealthBar::body)
      .Field("maxHealth", &HealthBar::maxHealth, {0, 1e9})
      .Field("flashTime", &HealthBar::flashTime, {0, 60})
      .Field("flashColor", &HealthBar::flashColor);
}

Health* HealthBar::Owner() const {
  if (Health* h = health.get()) return h;
  for (engine::Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* h = t->gameObject()->GetComponent<Health>()) return h;
  return nullptr;
}

void HealthBar::Start() {
  if (!health) health.Reset(Owner());
  // A bar written into a template names no ids: its first filled image is the
  // fill and its first child the look.
  if (!fill && !fill.WasSet()) {
    std::vector<engine::Image*> images;
    gameObject()->GetComponentsInChildren(images, true);
    for (engine::Image* i : images)
      if (i->type == engine::Image::Type::Filled) {
        fill.Reset(i);
        break;
      }
  }
  if (!body && !body.WasSet() && transform()->childCount() > 0)
    body.Reset(transform()->GetChild(0)->gameObject());
  if (engine::Image* f = fill.get()) baseColor_ = f->color;
  Show();
}

void HealthBar::LateUpdate() { Show(); }

void HealthBar::Show() {
  Health* h = health.get();
  if (!h) return;
  const int points = std::max(0, h->HealthPoints());
  most_ = std::max({most_, maxHealth, points});
  // A drop is a hit (a heal or a revival only refills the bar).
  if (lastPoints_ >= 0 && points < lastPoints_) flash_ = 1;
  lastPoints_ = points;
  if (flash_ > 0) {
    flash_ = flashTime > 0 ? std::max(0.0f, flash_ - engine::Time::deltaTime() / flashTime) : 0.0f;
  }
  fraction_ = most_ > 0 ? static_cast<float>(points) / static_cast<float>(most_) : 0.0f;

  if (engine::Image* f = fill.get()) {
    f->SetFillAmount(fraction_);
    const float k = flash_;
    f->color = engine::Color(baseColor_.r + (flashColor.r - baseColor_.r) * k,
                             baseColor_.g + (flashColor.g - baseColor_.g) * k,
                             baseColor_.b + (flashColor.b - baseColor_.b) * k,
                             baseColor_.a + (flashColor.a - baseColor_.a) * k);
  }
  // Its own object is never hidden: the bar would stop looking and never return.
  if (engine::GameObject* b = body.get(); b && b != gameObject()) {
    const bool alive = !h->IsKilled();
    if (b->activeSelf() != alive) b->SetActive(alive);
  }
}
