#pragma once
// TutorialGuide: the first level's hands and arrows, each shown once.
//
// A guide holds a short list of steps. A step with a target points an arrow
// (a world object that bobs over the target) at it and is done when the leader
// comes within its radius; a step without one shows the drag hand on the
// screen and is done once the leader has walked its radius from where the
// step began. A step with a negative radius is done as soon as it is shown
// (a pointer on a screen the player leaves by a tap, such as the map).
//
// A target farther than `leadDistance` is off the screen, so a flat arrow on
// the ground (`pathArrow`) lies a few metres ahead of the leader, pointing the
// way to it, until he is near enough to see the arrow over it.
//
// The guide acts only in play (or, with `anyState`, in every state). Progress
// is the index of the next step, kept in the preference store under
// `prefsKey`, so a guide that was followed to its end never shows again, and
// one left half way resumes at the step it was on.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class TutorialGuide : public engine::Behaviour {
 public:
  std::string prefsKey = "TutorialStep";  ///< int: the next step to show
  bool anyState = false;                  ///< acts outside play too (the map has no play state)
  engine::Ref<engine::Transform> leader;  ///< whose walk finishes the steps
  std::vector<engine::Ref<engine::Transform>> targets;  ///< per step; none: a drag-hand step
  std::vector<float> radii;                             ///< per step [m]; below 0: done once shown
  std::vector<std::string> texts;                       ///< per step: the caption
  engine::Ref<engine::RectTransform> hand;              ///< the screen hand; it sways while shown
  engine::Ref<engine::Transform> arrow;      ///< the world arrow; it bobs over the target
  engine::Ref<engine::Text> caption;         ///< the words, on the screen
  engine::Ref<engine::Transform> pathArrow;  ///< the ground arrow to a far target
  engine::Vec3 arrowOffset{0, 5, 0};         ///< [m] over the target
  float leadDistance = 12;                   ///< [m] [>=0] farther than this the ground arrow leads
  float leadAhead = 3;                       ///< [m] [>=0] how far ahead of the leader it lies
  float bob = 0.6f;                          ///< [m] the arrow's bob
  float sway = 140;                          ///< [canvas units] the hand's swing
  float period = 1.2f;                       ///< [s] [>0] of the bob and the swing

  int Step() const { return step_; }
  int StepCount() const { return static_cast<int>(radii.size()); }
  bool Done() const { return step_ >= StepCount(); }

  const char* TypeName() const override { return "TutorialGuide"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void ShowStep();
  void HideAll();
  void Advance();
  engine::Transform* Target() const;
  void Lead(const engine::Transform* target);

  int step_ = 0;
  bool showing_ = false;
  bool storedEarly_ = false;  // a done-once-shown step is stored and stays up
  engine::Vec3 stepStart_{0};
  engine::Vec2 handHome_{0};
  float clock_ = 0;
};
