/*
 * Runs one character's copy of a shared controller: parameter values plus, per layer, the current
 * state, its time and a possible cross-fade. Callers set parameters through Slot, which checks id
 * and type, and Update then steps the layers and takes transitions whose conditions hold.
 * Parameter and layer arrays run parallel to the controller's lists, so SetController sizes them
 * before Reset fills them. A trigger used by a transition is only marked during the step and
 * cleared once the layers are done. Wrong ids, names or layers give a warning and a neutral value
 * instead of a failure.
 */
#include "engine/anim/animator_state.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "engine/core/statics.h"
#include "engine/platform/log.h"

// [SECTION] Misuse warnings
// [SECTION] Set-up and reset
// [SECTION] Parameters
// [SECTION] Layers
// [SECTION] Update

namespace engine {

// [SECTION] Misuse warnings -------------------------------------------------

namespace {

// A wrong id in a per-frame call would otherwise print a line per character
// per frame; one line per controller and id says all there is to say.
std::set<std::pair<std::string, int>>& Warned() {
  static std::set<std::pair<std::string, int>> warned;
  return warned;
}

TURF_STATIC_RESET({ Warned().clear(); });

// The key is the controller's source plus a number, so characters sharing a controller also share
// the warning. Different faults with the same number count as one: after a "no parameter" line for
// an id, later complaints about that id stay quiet.
void WarnOnce(const AnimatorController* controller, int key, const std::string& line) {
  std::string source = controller ? controller->Source() : std::string();
  if (!Warned().emplace(std::move(source), key).second) return;
  LogWarning(line);
}

// Layer faults share the warning set with parameter ids; this key is not a
// CRC of any name the game uses.
constexpr int kBadLayerKey = 0x7fffffff;

}  // namespace

// [SECTION] Set-up and reset ------------------------------------------------

AnimatorState::AnimatorState(std::shared_ptr<const AnimatorController> controller) {
  SetController(std::move(controller));
}

// Drops the old values, states, weights and masks. A null controller is allowed: the arrays become
// empty, Slot returns null and Update does nothing.
void AnimatorState::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  params_.assign(controller_ ? controller_->Parameters().size() : 0, ParamValue{});
  consumed_.assign(params_.size(), 0);
  layers_.assign(controller_ ? controller_->Layers().size() : 0, LayerRuntime{});
  Reset();
}

// Speed and the enabled flag are left alone; parameters, layer weights and masks set by code go
// back to the controller's defaults.
void AnimatorState::Reset() {
  if (!controller_) return;
  const auto& defs = controller_->Parameters();
  for (size_t i = 0; i < defs.size(); ++i) {
    // All three values are copied whatever the type, since the ones that do not apply still hold
    // their initial value in the definition. Leaving out velocity gives it its declared initial
    // value.
    params_[i] =
        ParamValue{.f = defs[i].defaultFloat, .i = defs[i].defaultInt, .b = defs[i].defaultBool};
    consumed_[i] = 0;
  }
  const auto& layerDefs = controller_->Layers();
  for (size_t i = 0; i < layerDefs.size(); ++i) {
    // Members not named here return to the initial values LayerRuntime declares.
    layers_[i] =
        LayerRuntime{.state = layerDefs[i].defaultState,
                     .weight = layerDefs[i].defaultWeight,
                     .mask = layerDefs[i].mask};
  }
}

// [SECTION] Parameters ------------------------------------------------------

const AnimatorState::ParamValue* AnimatorState::Slot(int id, AnimatorParameterType type,
                                                     std::string_view nameForLog) const {
  // Without a controller the lookup fails silently, so code may set parameters before one is
  // assigned, but those values are not kept.
  if (!controller_) return nullptr;
  int index = controller_->FindParameter(id);
  if (index < 0) {
    std::string who =
        nameForLog.empty() ? fmt::format("id {}", id) : fmt::format("\"{}\"", nameForLog);
    WarnOnce(controller_.get(), id,
             fmt::format("ANIM: {}: no parameter {} (used as {})", controller_->Source(), who,
                         AnimatorParameterTypeName(type)));
    return nullptr;
  }
  const AnimatorParameterDef& def = controller_->Parameters()[static_cast<size_t>(index)];
  if (def.type != type) {
    WarnOnce(
        controller_.get(), id,
        fmt::format("ANIM: {}: parameter \"{}\" is a {}, not a {}", controller_->Source(), def.name,
                    AnimatorParameterTypeName(def.type), AnimatorParameterTypeName(type)));
    return nullptr;
  }
  // Points into params_, so it must not be held across SetController. The index fits because
  // SetController sized the array from the same list.
  return &params_[static_cast<size_t>(index)];
}

// Reuses the const lookup. Casting const away is allowed because this overload runs on a non-const
// object.
AnimatorState::ParamValue* AnimatorState::Slot(int id, AnimatorParameterType type,
                                               std::string_view nameForLog) {
  return const_cast<ParamValue*>(std::as_const(*this).Slot(id, type, nameForLog));
}

// Asks for a Bool, so a trigger is refused here with a warning even though GetBool can read one.
void AnimatorState::SetBool(int id, bool value) {
  if (ParamValue* p = Slot(id, AnimatorParameterType::Bool, {})) p->b = value;
}
void AnimatorState::SetBool(std::string_view name, bool value) {
  if (ParamValue* p = Slot(StringToHash(name), AnimatorParameterType::Bool, name)) p->b = value;
}

namespace {

bool IsTrigger(const AnimatorController* controller, int id) {
  if (!controller) return false;
  int index = controller->FindParameter(id);
  return index >= 0 && controller->Parameters()[static_cast<size_t>(index)].type ==
                           AnimatorParameterType::Trigger;
}

}  // namespace

// A bool read may also ask for a trigger: whether it is still waiting.
bool AnimatorState::GetBool(int id) const {
  // The type is chosen before the lookup because Slot takes exactly one type. An unknown id falls
  // to Bool, which is what the warning then names.
  const ParamValue* p = Slot(id,
                             IsTrigger(controller_.get(), id) ? AnimatorParameterType::Trigger
                                                              : AnimatorParameterType::Bool,
                             {});
  return p ? p->b : false;
}
bool AnimatorState::GetBool(std::string_view name) const {
  const int id = StringToHash(name);
  const ParamValue* p = Slot(id,
                             IsTrigger(controller_.get(), id) ? AnimatorParameterType::Trigger
                                                              : AnimatorParameterType::Bool,
                             name);
  return p ? p->b : false;
}

void AnimatorState::SetInteger(int id, int value) {
  if (ParamValue* p = Slot(id, AnimatorParameterType::Int, {})) p->i = value;
}
void AnimatorState::SetInteger(std::string_view name, int value) {
  if (ParamValue* p = Slot(StringToHash(name), AnimatorParameterType::Int, name)) p->i = value;
}
// A wrong id or type reads as 0, the same as a real 0; the logged warning is what tells them
// apart.
int AnimatorState::GetInteger(int id) const {
  const ParamValue* p = Slot(id, AnimatorParameterType::Int, {});
  return p ? p->i : 0;
}
int AnimatorState::GetInteger(std::string_view name) const {
  const ParamValue* p = Slot(StringToHash(name), AnimatorParameterType::Int, name);
  return p ? p->i : 0;
}

void AnimatorState::SetFloat(int id, float value) {
  if (ParamValue* p = Slot(id, AnimatorParameterType::Float, {})) {
    p->f = value;
    // A direct set also stops the damping, so a later damped call starts from rest instead of with
    // leftover speed.
    p->velocity = 0.0f;
  }
}
void AnimatorState::SetFloat(std::string_view name, float value) {
  if (ParamValue* p = Slot(StringToHash(name), AnimatorParameterType::Float, name)) {
    p->f = value;
    p->velocity = 0.0f;
  }
}

namespace {

// Critically damped spring (the smooth-damp of Game Programming Gems 4, 1.10):
// reaches the target in about `smoothTime` without overshooting it.
void SmoothDamp(float& current, float& velocity, float target, float smoothTime, float dt) {
  // The lower limit keeps the division below from meeting zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // The two tests agree when the step went past the target: rising and now above it, or not rising
  // and now at or below it. The value then lands on the target, and velocity is cleared so the
  // next call does not carry it beyond.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = 0.0f;
  }
  current = output;
}

}  // namespace

void AnimatorState::SetFloat(int id, float value, float dampTime, float dt) {
  ParamValue* p = Slot(id, AnimatorParameterType::Float, {});
  if (!p) return;
  // No damping means an immediate set, and this comes before the dt test so that it works on a
  // paused frame too.
  if (dampTime <= 0.0f) {
    p->f = value;
    p->velocity = 0.0f;
    return;
  }
  // A paused frame (time scale 0) must not move the value or divide by zero.
  if (!(dt > 0.0f)) return;
  // Moves one step towards value, so the caller has to repeat the call each frame until the target
  // is reached. The dt is the caller's; the animator's own speed plays no part.
  SmoothDamp(p->f, p->velocity, value, dampTime, dt);
}
void AnimatorState::SetFloat(std::string_view name, float value, float dampTime, float dt) {
  int id = StringToHash(name);
  // Looked up here first so that a warning can show the name. The call below searches again by id,
  // and WarnOnce stays quiet about an id it has reported.
  if (!Slot(id, AnimatorParameterType::Float, name)) return;
  SetFloat(id, value, dampTime, dt);
}

// Returns the value as damped so far, not the target passed to SetFloat.
float AnimatorState::GetFloat(int id) const {
  const ParamValue* p = Slot(id, AnimatorParameterType::Float, {});
  return p ? p->f : 0.0f;
}
float AnimatorState::GetFloat(std::string_view name) const {
  const ParamValue* p = Slot(StringToHash(name), AnimatorParameterType::Float, name);
  return p ? p->f : 0.0f;
}

// Stays set until a transition that tests it is taken, or until ResetTrigger or Reset. Setting it
// twice before that counts once.
void AnimatorState::SetTrigger(int id) {
  if (ParamValue* p = Slot(id, AnimatorParameterType::Trigger, {})) p->b = true;
}
void AnimatorState::SetTrigger(std::string_view name) {
  if (ParamValue* p = Slot(StringToHash(name), AnimatorParameterType::Trigger, name)) p->b = true;
}
// Withdraws a trigger still waiting; a transition it has already started runs on.
void AnimatorState::ResetTrigger(int id) {
  if (ParamValue* p = Slot(id, AnimatorParameterType::Trigger, {})) p->b = false;
}
void AnimatorState::ResetTrigger(std::string_view name) {
  if (ParamValue* p = Slot(StringToHash(name), AnimatorParameterType::Trigger, name)) p->b = false;
}
bool AnimatorState::GetTrigger(int id) const {
  const ParamValue* p = Slot(id, AnimatorParameterType::Trigger, {});
  return p ? p->b : false;
}

// [SECTION] Layers ----------------------------------------------------------

const AnimatorState::LayerRuntime* AnimatorState::Layer(int layer) const {
  if (layer >= 0 && layer < LayerCount()) return &layers_[static_cast<size_t>(layer)];
  if (controller_) {
    // Uses one key for bad layers, so just the first wrong index per controller is logged.
    WarnOnce(controller_.get(), kBadLayerKey,
             fmt::format("ANIM: {}: no layer {} (the controller has {})", controller_->Source(),
                         layer, LayerCount()));
  }
  return nullptr;
}

AnimatorState::LayerRuntime* AnimatorState::Layer(int layer) {
  return const_cast<LayerRuntime*>(std::as_const(*this).Layer(layer));
}

int AnimatorState::GetLayerIndex(std::string_view layerName) const {
  // Returns -1 without a warning, which makes it usable as a test for whether a layer exists.
  // Passing that -1 on to the other layer calls does warn.
  return controller_ ? controller_->FindLayer(layerName) : -1;
}

float AnimatorState::GetLayerWeight(int layer) const {
  const LayerRuntime* rt = Layer(layer);
  return rt ? rt->weight : 0.0f;
}

void AnimatorState::SetLayerWeight(int layer, float weight) {
  LayerRuntime* rt = Layer(layer);
  if (!rt) return;
  // NaN is handled apart because std::clamp would let it through.
  rt->weight = std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 1.0f);
}

AvatarMask AnimatorState::GetLayerMask(int layer) const {
  const LayerRuntime* rt = Layer(layer);
  return rt ? rt->mask : AvatarMask::None();
}

void AnimatorState::SetLayerMask(int layer, const AvatarMask& mask) {
  // Holds until Reset or SetController brings back the mask from the file.
  if (LayerRuntime* rt = Layer(layer)) rt->mask = mask;
}

std::string_view AnimatorState::CurrentStateName(int layer) const {
  const LayerRuntime* rt = Layer(layer);
  if (!rt) return {};
  // A non-null rt implies a controller, since layers_ is filled from one. The view points into
  // that controller's text, and during a cross-fade it names the state being left.
  return controller_->Layers()[static_cast<size_t>(layer)]
      .states[static_cast<size_t>(rt->state)]
      .name;
}

int AnimatorState::CurrentStateIndex(int layer) const {
  const LayerRuntime* rt = Layer(layer);
  return rt ? rt->state : -1;
}

bool AnimatorState::IsInState(int layer, std::string_view stateName) const {
  const LayerRuntime* rt = Layer(layer);
  return rt && CurrentStateName(layer) == stateName;
}

// Counts plays and does not wrap: 2.25 is a quarter into the third loop. A state that does not
// loop also runs on past 1.
double AnimatorState::CurrentNormalizedTime(int layer) const {
  const LayerRuntime* rt = Layer(layer);
  return rt ? rt->time : 0.0;
}

bool AnimatorState::IsInTransition(int layer) const {
  const LayerRuntime* rt = Layer(layer);
  return rt && rt->next >= 0;
}

std::string_view AnimatorState::NextStateName(int layer) const {
  const LayerRuntime* rt = Layer(layer);
  if (!rt || rt->next < 0) return {};
  return controller_->Layers()[static_cast<size_t>(layer)]
      .states[static_cast<size_t>(rt->next)]
      .name;
}

double AnimatorState::NextNormalizedTime(int layer) const {
  const LayerRuntime* rt = Layer(layer);
  return rt && rt->next >= 0 ? rt->nextTime : 0.0;
}

float AnimatorState::TransitionProgress(int layer) const {
  const LayerRuntime* rt = Layer(layer);
  // The duration test guards the division below.
  if (!rt || rt->next < 0 || rt->duration <= 0.0f) return 0.0f;
  return std::min(1.0f, rt->elapsed / rt->duration);
}

// Switches at once and cuts off a running cross-fade, whatever conditions say. Playing the current
// state restarts it; parameters and waiting triggers are untouched.
bool AnimatorState::Play(std::string_view stateName, int layer, double normalizedTime) {
  LayerRuntime* rt = Layer(layer);
  if (!rt) return false;
  int state = controller_->Layers()[static_cast<size_t>(layer)].FindState(stateName);
  if (state < 0) {
    WarnOnce(controller_.get(), AnimatorStringToHash(stateName),
             fmt::format("ANIM: {}: no state \"{}\" on layer {}", controller_->Source(), stateName,
                         layer));
    return false;
  }
  rt->state = state;
  // A negative or non-finite start becomes 0.
  rt->time = std::isfinite(normalizedTime) ? std::max(0.0, normalizedTime) : 0.0;
  // Lets an exit point lying exactly on the start time count in the next step; see
  // ExitTimeReached.
  rt->fresh = true;
  rt->next = -1;
  rt->elapsed = rt->duration = 0.0f;
  return true;
}

// [SECTION] Update ----------------------------------------------------------

namespace {

// Whether a transition's exit time has come during the step prev -> now. In a
// looping state an exit time below 1 comes round once per loop, so it counts
// only on the frame that passes it; otherwise it holds from then on.
bool ExitTimeReached(const AnimatorStateDef& state, float exitTime, double prev, double now,
                     bool fresh) {
  // An exit time of 1 or more counts total plays, so 2.5 in a looping state means after two and a
  // half loops, and it stays reached on later frames.
  if (!state.loop || exitTime >= 1.0f) return now >= exitTime;
  // k is the latest loop whose exit point lies at or before now. With exit time 0.9 and a step
  // from 2.85 to 2.95, k is 2 and the point 2.9, which was just passed; on the next step prev is
  // 2.95 and it no longer counts.
  double k = std::floor(now - exitTime);
  if (k < 0.0) return false;
  double point = k + exitTime;
  // A point equal to prev was already counted in the step before, except in a state just entered:
  // exit time 0 with prev 0 must count on that first step.
  return point > prev || (fresh && point >= prev);
}

// Converts seconds into plays: 0.1 s at speed 2 in a 0.5 s state is 0.4 of a play. The parser
// guarantees a length above 0.
double Advance(const AnimatorStateDef& state, double step) {
  return step * static_cast<double>(state.speed) / static_cast<double>(state.length);
}

}  // namespace

// An empty condition list holds, which leaves such a transition to its exit time alone. Triggers
// are read here but not used up; Take does that.
bool AnimatorState::ConditionsHold(const AnimatorTransitionDef& t) const {
  const auto& defs = controller_->Parameters();
  for (const AnimatorCondition& c : t.conditions) {
    const size_t index = static_cast<size_t>(c.parameter);
    const ParamValue& v = params_[index];
    bool holds = false;
    if (defs[index].type == AnimatorParameterType::Float) {
      switch (c.mode) {
        case AnimatorConditionMode::Greater:
          holds = v.f > c.threshold;
          break;
        case AnimatorConditionMode::Less:
          holds = v.f < c.threshold;
          break;
        case AnimatorConditionMode::Equals:
          // Exact comparison, so a damped float matches only once it has landed on the threshold.
          holds = v.f == c.threshold;
          break;
        case AnimatorConditionMode::NotEquals:
          holds = v.f != c.threshold;
          break;
        default:
          break;
      }
    } else if (defs[index].type == AnimatorParameterType::Int) {
      // The cast drops nothing, as the parser admits only whole thresholds for int parameters.
      const int threshold = static_cast<int>(c.threshold);
      switch (c.mode) {
        case AnimatorConditionMode::Greater:
          holds = v.i > threshold;
          break;
        case AnimatorConditionMode::Less:
          holds = v.i < threshold;
          break;
        case AnimatorConditionMode::Equals:
          holds = v.i == threshold;
          break;
        case AnimatorConditionMode::NotEquals:
          holds = v.i != threshold;
          break;
        default:
          break;
      }
    } else {
      // Bools and triggers share this branch; the parser gives a trigger condition the mode If.
      holds = c.mode == AnimatorConditionMode::If ? v.b : !v.b;
    }
    if (!holds) return false;
  }
  return true;
}

void AnimatorState::Take(LayerRuntime& rt, const AnimatorTransitionDef& t) {
  const auto& defs = controller_->Parameters();
  for (const AnimatorCondition& c : t.conditions) {
    if (defs[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger) {
      // Marks instead of clearing, so a layer stepped later in the same Update still sees the
      // trigger and can react to it too.
      consumed_[static_cast<size_t>(c.parameter)] = 1;
    }
  }
  if (t.duration <= 0.0f) {
    // With no cross-fade the target becomes current at time 0 and first advances on the next
    // Update.
    rt.state = t.to;
    rt.time = 0.0;
    rt.fresh = true;
    return;
  }
  // The source state stays current and keeps playing until UpdateLayer finishes the cross-fade.
  rt.next = t.to;
  rt.nextTime = 0.0;
  rt.elapsed = 0.0f;
  rt.duration = t.duration;
}

void AnimatorState::UpdateLayer(size_t index, double step) {
  const AnimatorLayerDef& def = controller_->Layers()[index];
  LayerRuntime& rt = layers_[index];
  const AnimatorStateDef& current = def.states[static_cast<size_t>(rt.state)];

  // No transitions are tested during a cross-fade, so a trigger set meanwhile waits for the step
  // after it ends. The fade is measured in the scaled step, so animator speed shortens or
  // stretches it.
  if (rt.next >= 0) {
    rt.time += Advance(current, step);
    rt.nextTime += Advance(def.states[static_cast<size_t>(rt.next)], step);
    rt.elapsed += static_cast<float>(step);
    if (rt.elapsed >= rt.duration) {
      rt.state = rt.next;
      // The target keeps the time it played while fading in. After a 0.2 s fade into a looping 1 s
      // state it stands near 0.2, so an exit time of 0.1 is next met at 1.1.
      rt.time = rt.nextTime;
      rt.fresh = false;
      rt.next = -1;
      rt.elapsed = rt.duration = 0.0f;
    }
    return;
  }

  const double prev = rt.time;
  rt.time += Advance(current, step);
  // Copied and cleared before transitions are tested, because Take may set it again for the state
  // it enters.
  const bool fresh = rt.fresh;
  rt.fresh = false;

  auto usable = [&](const AnimatorTransitionDef& t) {
    if (t.hasExitTime && !ExitTimeReached(current, t.exitTime, prev, rt.time, fresh)) return false;
    return ConditionsHold(t);
  };
  for (const AnimatorTransitionDef& t : def.anyStateTransitions) {
    // Without this a condition that stays true would restart its own target on every step.
    if (t.to == rt.state && !t.canTransitionToSelf) continue;
    if (usable(t)) return Take(rt, t);
  }
  // A transition from a state to itself is not held back here; canTransitionToSelf matters just
  // for the any-state list.
  for (const AnimatorTransitionDef& t : def.stateTransitions[static_cast<size_t>(rt.state)]) {
    if (usable(t)) return Take(rt, t);
  }
}

void AnimatorState::Update(float dt) {
  // While disabled nothing is used up, so triggers set in that time are still waiting afterwards.
  if (!enabled_ || !controller_) return;
  double step = static_cast<double>(dt) * static_cast<double>(speed_);
  // Paused, reversed or broken steps still evaluate transitions but stand still.
  if (!(step > 0.0) || !std::isfinite(step)) step = 0.0;
  // A layer takes at most one transition per call, however long the step is.
  for (size_t i = 0; i < layers_.size(); ++i) UpdateLayer(i, step);
  // Runs after the layers so that they saw the same triggers. Those no taken transition tested
  // remain set for a later step.
  for (size_t i = 0; i < consumed_.size(); ++i) {
    if (consumed_[i]) {
      params_[i].b = false;
      consumed_[i] = 0;
    }
  }
}

}  // namespace engine
