#pragma once
// HealthBar: the bar over a leader, a barracks or a tower. Its fill follows
// the owner's health against the most it has had, flashes on every hit, and
// the bar goes once the owner is killed (a fallen leader's bar returns with
// his revival, as he does).
//
// Put it on the bar's world canvas, a child of the object it shows; the icon
// beside the fill is plain content (an Image with a sprite).
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine
class Health;

class HealthBar : public engine::Behaviour {
 public:
  engine::Ref<Health> health;       ///< none: the first Health up the parents
  engine::Ref<engine::Image> fill;  ///< a Filled image; none: the first under the bar
  // The look the bar shows in, hidden while the owner is killed; none: the
  // bar's first child (never the bar's own object, which must go on looking).
  engine::Ref<engine::GameObject> body;
  int maxHealth = 0;  ///< [>=0] full bar; 0: the health the bar first sees (it grows with heals past it)
  float flashTime = 0.3f;                   ///< [s] [>=0] a hit's flash fades over this
  engine::Color flashColor{1, 1, 1, 1};     ///< the fill's colour at the hit

  // What the bar shows now (tests, the mini-map's own readers).
  float Fraction() const { return fraction_; }
  float Flash() const { return flash_; }  ///< 1 at a hit, down to 0

  const char* TypeName() const override { return "HealthBar"; }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  Health* Owner() const;
  void Show();

  engine::Color baseColor_{1, 1, 1, 1};
  int lastPoints_ = -1;
  int most_ = 0;
  float fraction_ = 1;
  float flash_ = 0;
};
