#pragma once
// The animator's runtime: parameter values and, per layer, which state plays
// and how far along it is. Driven once a frame by Update(dt) after the
// behaviours and the crowd (frame step 7); read by game code (the death check
// asks for state "Death" at normalised time 1) and by the renderer.
//
// Rules the game relies on:
// - Parameters are addressed by AnimatorStringToHash ids, computed once per class.
// - Transitions are only evaluated in Update, so a bool set and reset within
//   one frame is never seen.
// - A trigger stays set until a transition uses it (or ResetTrigger / Reset);
//   every layer sees it during the Update that uses it.
// - Normalised time counts plays: 2.5 is halfway through the third loop. A
//   state that does not loop reaches 1 at its end and keeps counting past it;
//   its pose holds the last frame.
// - Reset() returns to the controller's defaults (the object was switched off)
//   but keeps Speed() and Enabled(), which belong to the owner.
//
// Known limits: a cross-fade cannot be interrupted and no transition is
// evaluated while one runs; time that overshoots into a new state is dropped.
// Misuse (an unknown id, a type mismatch, a bad layer index) is ignored with
// one warning per controller and id.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"

namespace engine {

class AnimatorState {
 public:
  AnimatorState() = default;  // no controller: every call is a harmless no-op
  explicit AnimatorState(std::shared_ptr<const AnimatorController> controller);

  // Replaces the controller and starts from its defaults.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* Controller() const { return controller_.get(); }
  bool HasController() const { return controller_ != nullptr; }

  static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

  // ---- parameters (by id; the name overloads hash on every call)
  void SetBool(int id, bool value);
  void SetBool(std::string_view name, bool value);
  bool GetBool(int id) const;  ///< also reads a trigger
  bool GetBool(std::string_view name) const;
  void SetInteger(int id, int value);
  void SetInteger(std::string_view name, int value);
  int GetInteger(int id) const;
  int GetInteger(std::string_view name) const;
  void SetFloat(int id, float value);
  void SetFloat(std::string_view name, float value);
  // Moves the float toward `value` with a critically damped spring that takes
  // about `dampTime` seconds; `dt` is the caller's frame time (a zero step
  // leaves it where it is, a zero damp time sets it at once).
  void SetFloat(int id, float value, float dampTime, float dt);
  void SetFloat(std::string_view name, float value, float dampTime, float dt);
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const;
  void SetTrigger(int id);
  void SetTrigger(std::string_view name);
  void ResetTrigger(int id);
  void ResetTrigger(std::string_view name);
  bool GetTrigger(int id) const;

  // ---- layers
  int LayerCount() const { return static_cast<int>(layers_.size()); }
  int GetLayerIndex(std::string_view layerName) const;  ///< -1 when absent
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);  ///< clamped to 0..1
  // The parts a layer poses: the controller's mask until code hands it another
  // (Reset goes back to the controller's). A bad layer reads as no parts.
  AvatarMask GetLayerMask(int layer) const;
  void SetLayerMask(int layer, const AvatarMask& mask);

  std::string_view CurrentStateName(int layer) const;  ///< "" for a bad layer
  int CurrentStateIndex(int layer) const;              ///< -1 for a bad layer
  bool IsInState(int layer, std::string_view stateName) const;
  double CurrentNormalizedTime(int layer) const;
  // A cross-fade in progress: the current state still reports as current
  // until it ends, as the death check expects.
  bool IsInTransition(int layer) const;
  std::string_view NextStateName(int layer) const;  ///< "" when not in transition
  double NextNormalizedTime(int layer) const;
  float TransitionProgress(int layer) const;  ///< 0..1, 0 when not in transition

  // Jumps straight to a state (no cross-fade); false when the name is unknown.
  bool Play(std::string_view stateName, int layer = 0, double normalizedTime = 0.0);

  // ---- playback
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }  ///< [x] below 0 stands still
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // Advances state time by dt × speed and takes at most one transition per
  // layer. Does nothing while disabled.
  void Update(float dt);
  void Reset();

 private:
  struct ParamValue {
    float f = 0.0f;
    int i = 0;
    bool b = false;
    float velocity = 0.0f;  // the damped SetFloat's spring
  };
  struct LayerRuntime {
    int state = 0;
    double time = 0.0;  // normalised, counts plays
    bool fresh = true;  // entered without a step yet: an exit time of 0 still counts
    int next = -1;      // cross-fade target, -1 when none
    double nextTime = 0.0;
    float elapsed = 0.0f;   // [s] into the cross-fade
    float duration = 0.0f;  // [s] of the cross-fade
    float weight = 1.0f;
    AvatarMask mask;
  };

  ParamValue* Slot(int id, AnimatorParameterType type, std::string_view nameForLog);
  const ParamValue* Slot(int id, AnimatorParameterType type, std::string_view nameForLog) const;
  const LayerRuntime* Layer(int layer) const;
  LayerRuntime* Layer(int layer);
  bool ConditionsHold(const AnimatorTransitionDef& t) const;
  void UpdateLayer(size_t index, double step);
  void Take(LayerRuntime& rt, const AnimatorTransitionDef& t);

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<ParamValue> params_;
  std::vector<uint8_t> consumed_;  // triggers used during this Update, cleared at its end
  std::vector<LayerRuntime> layers_;
  float speed_ = 1.0f;
  bool enabled_ = true;
};

}  // namespace engine
