/*
 * Turns the state of a character's Animator into part transforms. While enabled, the component is
 * listed with the RenderSystem, and a frame hook calls UpdatePose() on what is listed. Evaluate()
 * mixes the animator's layers into one PoseSample, and Apply() is where those numbers become
 * positions and rotations. Sampling changes nothing on the component, so a new motion belongs in
 * the Sample functions and a new part in Apply().
 */
#include "engine/render/character_pose.h"

#include <cmath>
#include <functional>

#include "engine/anim/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// Must follow the order of kPartNames, since Apply() casts an index into parts_ to this enum; with
// the two out of step, a leg's swing would land on another part.
enum PartIndex { kBody, kLegL, kLegR, kHead, kArmL, kArmR };

float Wave(double t, double cyclesPerPlay) {
  return static_cast<float>(std::sin(2.0 * math::kPi * t * cyclesPerPlay));
}

Transform* FindDescendant(Transform* root, std::string_view name) {
  // Depth first: a match deep under the first child wins over a direct second child of the same
  // name.
  for (Transform* c : root->children()) {
    if (c->name() == name) return c;
    if (Transform* t = FindDescendant(c, name)) return t;
  }
  return nullptr;
}

}  // namespace

PoseSample PoseSample::Lerp(const PoseSample& a, const PoseSample& b, float t) {
  auto l = [t](float x, float y) { return x + (y - x) * t; };
  return {l(a.bob, b.bob),           l(a.lean, b.lean),         l(a.legSwing, b.legSwing),
          l(a.armSwing, b.armSwing), l(a.armRaise, b.armRaise), l(a.legsForward, b.legsForward),
          l(a.fall, b.fall)};
}

CharacterPose::~CharacterPose() {
  if (listed_)
    if (RenderSystem* s = RenderSystem::Of(*this)) s->Remove(this);
}

void CharacterPose::OnLifecycleAwake() { FindParts(); }

void CharacterPose::OnLifecycleEnable() {
  if (listed_) return;
  if (RenderSystem* s = RenderSystem::Of(*this)) {
    s->Add(this);
    // Set only when a system was found, so that each Remove() answers an Add().
    listed_ = true;
  }
}

void CharacterPose::OnLifecycleDisable() {
  // Back to the rest pose, so a revived character stands up straight.
  Apply(PoseSample{});
  if (listed_)
    if (RenderSystem* s = RenderSystem::Of(*this)) s->Remove(this);
  listed_ = false;
}

void CharacterPose::FindParts() {
  animator_ = GetComponentInParent<Animator>(true);
  for (size_t i = 0; i < parts_.size(); ++i) {
    Transform* t = FindDescendant(transform(), kPartNames[i]);
    parts_[i].transform = t;
    if (t) {
      // Read before anything has posed the parts; run again in mid-motion, this would take a bent
      // limb for the rest pose.
      parts_[i].restPosition = t->localPosition();
      parts_[i].restRotation = t->localRotation();
    }
  }
}

bool CharacterPose::HasPart(int index) const {
  return index >= 0 && index < static_cast<int>(parts_.size()) &&
         static_cast<bool>(parts_[static_cast<size_t>(index)].transform);
}

PoseSample CharacterPose::SampleState(std::string_view state, double t) const {
  PoseSample p;
  if (state == "Walk" || state == "Run") {
    const bool run = state == "Run";
    // Two steps per play: the body rises on each.
    p.bob = (run ? runBob : runBob * 0.5f) * std::abs(Wave(t, 1.0));
    p.legSwing = (run ? legSwing : legSwing * 0.6f) * Wave(t, 1.0);
    p.armSwing = (run ? armSwing : armSwing * 0.6f) * Wave(t, 1.0);
    p.lean = run ? combatLean * 0.5f : 0.0f;
  } else if (state == "Combat") {
    p.bob = breathAmplitude * Wave(t, 1.0);
    p.lean = combatLean;
    p.armRaise = aimRaise;
  } else if (state == "OnBike") {
    p.legsForward = 80.0f;
  } else if (state == "Death") {
    // Falls over during the state's length and then lies still.
    float f = static_cast<float>(std::clamp(t, 0.0, 1.0));
    // Eases in and out: t 0.25 gives 0.0625 * 2.5 = 0.156, about 14 of the default 90 degrees, and
    // t 0.5 gives half. The clamp holds f at 1 once the state has played through.
    p.fall = f * f * (3.0f - 2.0f * f);
  } else {
    p.bob = breathAmplitude * Wave(t, 1.0);
  }
  return p;
}

bool CharacterPose::SampleLayerState(std::string_view state, double t, PoseSample& out) const {
  if (state != "Hover" && state != "HoverAim") return false;
  // Clears the fields not set here, so that armSwing blends towards 0 and a run's swinging arms
  // come to rest.
  out = PoseSample{};
  out.bob = flyBob * Wave(t, 1.0);
  out.lean = combatLean;
  out.legsForward = -flyLegsBack;
  out.legSwing = 4.0f * Wave(t, 1.0);  // a little kick, as if treading air
  out.armRaise = state == "HoverAim" ? aimRaise : 20.0f;
  return true;
}

namespace {
// Blends `over` into `p` by `w` on the part groups that `mask` holds.
void BlendMasked(PoseSample& p, const PoseSample& over, float w, const AvatarMask& mask) {
  using P = AvatarMaskBodyPart;
  // PoseSample has no value per side, so one active side of a pair moves both. fall is left alone:
  // a Death on the base layer still topples the character.
  auto l = [w](float& x, float y) { x += (y - x) * w; };
  if (mask.GetHumanoidBodyPartActive(P::Body) || mask.GetHumanoidBodyPartActive(P::Head)) {
    l(p.bob, over.bob);
    l(p.lean, over.lean);
  }
  if (mask.GetHumanoidBodyPartActive(P::LeftLeg) || mask.GetHumanoidBodyPartActive(P::RightLeg)) {
    l(p.legSwing, over.legSwing);
    l(p.legsForward, over.legsForward);
  }
  if (mask.GetHumanoidBodyPartActive(P::LeftArm) || mask.GetHumanoidBodyPartActive(P::RightArm)) {
    l(p.armSwing, over.armSwing);
    l(p.armRaise, over.armRaise);
  }
}

bool HoldsArms(const AvatarMask& mask) {
  return mask.GetHumanoidBodyPartActive(AvatarMaskBodyPart::LeftArm) ||
         mask.GetHumanoidBodyPartActive(AvatarMaskBodyPart::RightArm);
}
}  // namespace

PoseSample CharacterPose::Evaluate(const Animator& animator) const {
  if (!animator.HasController() || animator.LayerCount() == 0) return SampleState("Idle", 0);
  PoseSample p = SampleState(animator.CurrentStateName(0), animator.CurrentNormalizedTime(0));
  if (animator.IsInTransition(0)) {
    PoseSample next = SampleState(animator.NextStateName(0), animator.NextNormalizedTime(0));
    p = PoseSample::Lerp(p, next, animator.TransitionProgress(0));
  }
  int upper = animator.GetLayerIndex("UpperBody");
  if (upper > 0 && HoldsArms(animator.GetLayerMask(upper))) {
    auto raiseOf = [&](std::string_view s, double t) {
      if (s == "Aim") return aimRaise;
      if (s == "Shoot") return aimRaise - 10.0f * std::abs(Wave(t, 1.0));  // recoil
      return 0.0f;
    };
    float raise = raiseOf(animator.CurrentStateName(upper), animator.CurrentNormalizedTime(upper));
    if (animator.IsInTransition(upper))
      raise = math::LerpUnclamped(
          raise, raiseOf(animator.NextStateName(upper), animator.NextNormalizedTime(upper)),
          animator.TransitionProgress(upper));
    raise *= animator.GetLayerWeight(upper);
    // The larger raise wins instead of the sum, so Aim over Combat stays at 75 degrees, not 150.
    // Any raise also cuts the arm swing to a fifth, 25 to 5 at a run.
    p.armRaise = std::max(p.armRaise, raise);
    if (raise > 0) p.armSwing *= 0.2f;
  }
  // The upper layers with poses of their own, bottom to top (the jet pack's).
  for (int layer = 1; layer < animator.LayerCount(); ++layer) {
    // Folded in above, before the others; a layer with a pose of its own, arms in its mask and
    // weight 1 therefore replaces the raise set there.
    if (layer == upper) continue;
    const float w = animator.GetLayerWeight(layer);
    if (w <= 0) continue;
    PoseSample over;
    if (!SampleLayerState(animator.CurrentStateName(layer), animator.CurrentNormalizedTime(layer),
                          over))
      continue;
    BlendMasked(p, over, w, animator.GetLayerMask(layer));
  }
  return p;
}

void CharacterPose::Apply(const PoseSample& pose) {
  current_ = pose;
  // The fall turns everything about the feet, backwards.
  const Quat fall = math::AngleAxis(-fallAngle * pose.fall, math::Right());
  const Vec3 lift(0, pose.bob, 0);
  for (size_t i = 0; i < parts_.size(); ++i) {
    Transform* t = parts_[i].transform.get();
    if (!t) continue;
    Vec3 pos = parts_[i].restPosition;
    Quat rot = parts_[i].restRotation;
    switch (static_cast<PartIndex>(i)) {
      case kBody:
        pos += lift;
        // Multiplying on the left turns the part about its parent's right axis, whatever its own
        // rest rotation.
        rot = math::AngleAxis(pose.lean, math::Right()) * rot;
        break;
      case kHead:
        pos += lift;
        break;
      case kLegL:
        // A negative angle brings a hanging limb forward. With legSwing 30 the left leg turns -30
        // and the right +30, while legsForward shifts both the same way. The legs get no lift, so
        // they stay put as the body bobs.
        rot = math::AngleAxis(-pose.legSwing - pose.legsForward, math::Right()) * rot;
        break;
      case kLegR:
        rot = math::AngleAxis(pose.legSwing - pose.legsForward, math::Right()) * rot;
        break;
      case kArmL:
        pos += lift;
        rot = math::AngleAxis(pose.armSwing - pose.armRaise, math::Right()) * rot;
        break;
      case kArmR:
        pos += lift;
        rot = math::AngleAxis(-pose.armSwing - pose.armRaise, math::Right()) * rot;
        break;
    }
    if (pose.fall > 0) {
      // Comes last, so the posed parts turn as one. At fall 1 and 90 degrees, a head resting at
      // (0, 1.6, 0) ends at (0, 0, -1.6), behind the feet.
      pos = fall * pos;
      rot = fall * rot;
    }
    t->SetLocalPositionAndRotation(pos, rot);
  }
}

void CharacterPose::UpdatePose() {
  const Animator* a = animator_.get();
  if (!a || !a->isActiveAndEnabled()) return;
  Apply(Evaluate(*a));
}

// After the animators (order 0) and before the particles.
[[maybe_unused]] static const bool kPoseStepRegistered =
    RegisterFrameHook(FramePhase::Animation, 40, [](Runtime& runtime) {
      Scene* scene = runtime.activeScene();
      RenderSystem* s = scene ? scene->FindSystem<RenderSystem>() : nullptr;
      if (!s) return;
      // Disabled characters are off this list, so the rest pose set in OnLifecycleDisable() stays.
      for (CharacterPose* p : s->poses()) p->UpdatePose();
    });

TURF_REGISTER_COMPONENT(CharacterPose, "CharacterPose", Component) {
  // These are the tunable amounts; walking's 0.6 share, the seat's 80 degrees and the 10 degree
  // recoil are constants in the sampling code.
  t.Field("breathAmplitude", &CharacterPose::breathAmplitude)
      .Field("runBob", &CharacterPose::runBob)
      .Field("legSwing", &CharacterPose::legSwing)
      .Field("armSwing", &CharacterPose::armSwing)
      .Field("combatLean", &CharacterPose::combatLean)
      .Field("aimRaise", &CharacterPose::aimRaise)
      .Field("fallAngle", &CharacterPose::fallAngle)
      .Field("flyLegsBack", &CharacterPose::flyLegsBack)
      .Field("flyBob", &CharacterPose::flyBob);
}

}  // namespace engine
