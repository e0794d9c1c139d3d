#pragma once
// CharacterPose: gives a character built from primitives a "person" look by
// posing its parts from the Animator's state, once a frame after the
// animators (frame step 7), headless too so the pose is testable.
//
// Parts are found by name among the object's children (any depth, the first
// of each name): "Body", "Head", "LegL", "LegR", "ArmL", "ArmR". A missing part
// is simply not posed. Each part keeps the local pose it had when the
// character woke, and every frame gets rest + offset, so poses never drift.
//
// Base layer states (by name; anything else poses as Idle):
//   Idle, Revived   breathing: the body and head bob gently;
//   Walk, Run       a running bob with the legs and arms swinging;
//   Combat          a forward lean with both arms raised to aim;
//   OnBike          sitting: the legs forward;
//   Death           falling over backwards over the state's length, held.
// An "UpperBody" layer in "Aim" or "Shoot" raises the arms too (Shoot kicks
// them back); a cross-fade blends the two states' poses.
// Any other layer in a state with a pose of its own blends it over the layers
// under it by the layer's weight, on the parts its avatar mask holds:
//   Hover           flying: legs trailing together, a slow bob, a slight lean;
//   HoverAim        the same with both arms raised to aim (the minigun).
// Parts go by group: Body and Head carry bob and lean, either leg the legs,
// either arm the arms.
//
// Known limit: the fall turns the parts about the character's feet, which is
// right for parts that are direct children of this object.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Animator;

// One moment of a pose; angles in degrees, offsets in metres.
struct PoseSample {
  float bob = 0;       // body and head rise
  float lean = 0;      // body pitch, forward positive
  float legSwing = 0;  // left leg forward, right leg back
  float armSwing = 0;  // opposite to the legs
  float armRaise = 0;  // both arms forward/up
  float legsForward = 0;
  float fall = 0;  // 0 upright .. 1 lying on the back

  static PoseSample Lerp(const PoseSample& a, const PoseSample& b, float t);
};

class CharacterPose : public Component {
 public:
  CharacterPose() = default;
  ~CharacterPose() override;

  // Designer fields: how much of each motion (defaults suit a 2 m person).
  float breathAmplitude = 0.02f;  ///< [m]
  float runBob = 0.08f;           ///< [m]
  float legSwing = 30.0f;         ///< [deg]
  float armSwing = 25.0f;         ///< [deg]
  float combatLean = 8.0f;        ///< [deg]
  float aimRaise = 75.0f;         ///< [deg]
  float fallAngle = 90.0f;        ///< [deg]
  float flyLegsBack = 25.0f;      ///< [deg] legs trailing while flying
  float flyBob = 0.06f;           ///< [m]

  static constexpr std::array<const char*, 6> kPartNames = {"Body", "LegL", "LegR",
                                                            "Head", "ArmL", "ArmR"};

  // The pose of one base-layer state at normalised time `t`.
  PoseSample SampleState(std::string_view state, double t) const;
  // The pose of a state an upper layer blends over the base; false when the
  // state has none (that layer then changes nothing).
  bool SampleLayerState(std::string_view state, double t, PoseSample& out) const;
  // The pose the animator asks for now (layers and cross-fades included).
  PoseSample Evaluate(const Animator& animator) const;
  // Applies a pose to the parts found on waking.
  void Apply(const PoseSample& pose);
  // Evaluates and applies; the frame loop calls it, tests may too.
  void UpdatePose();

  bool HasPart(int index) const;
  const PoseSample& current() const { return current_; }

 private:
  void OnLifecycleAwake() override;
  void OnLifecycleEnable() override;
  void OnLifecycleDisable() override;
  void FindParts();

  struct Part {
    Ref<Transform> transform;
    Vec3 restPosition{0};
    Quat restRotation{1, 0, 0, 0};
  };
  std::array<Part, kPartNames.size()> parts_;
  Ref<Animator> animator_;
  PoseSample current_;
  bool listed_ = false;
};

}  // namespace engine
