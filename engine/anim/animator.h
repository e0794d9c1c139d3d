#pragma once
// Animator: the component that gives a scene object an animator controller
// and its runtime. Game code sets parameters on it; the frame loop steps every
// active, enabled animator of the loaded scene at frame step 7 (after the
// behaviours' Update, the routines and the crowd), with the scaled frame time,
// so an animator stands still at time scale 0. Nothing is culled off screen.
//
// Switching the object off (or the component) starts the animator over:
// default states and parameter values when it comes back, as the revived
// leaders and towers expect. Speed() is the owner's and survives that.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator_state.h"
#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace engine {

class AnimatorSystem;

class Animator : public Component, private AnimatorState {
 public:
  Animator() = default;
  ~Animator() override;

  // Designer field "controller": the controller asset (a path in scene and
  // template files). Taken up when the animator wakes; SetController and
  // LoadController change it at run time.
  std::shared_ptr<const AnimatorController> controller;

  // A controller file, shared with every animator that names the same path
  // (a bad file is reported once and leaves the animator without a controller).
  bool LoadController(const std::string& path);
  void SetController(std::shared_ptr<const AnimatorController> value);
  using AnimatorState::Controller;
  using AnimatorState::HasController;

  using AnimatorState::StringToHash;

  using AnimatorState::GetBool;
  using AnimatorState::GetFloat;
  using AnimatorState::GetInteger;
  using AnimatorState::GetTrigger;
  using AnimatorState::ResetTrigger;
  using AnimatorState::SetBool;
  using AnimatorState::SetFloat;
  using AnimatorState::SetInteger;
  using AnimatorState::SetTrigger;

  using AnimatorState::CurrentNormalizedTime;
  using AnimatorState::CurrentStateIndex;
  using AnimatorState::CurrentStateName;
  using AnimatorState::GetLayerIndex;
  using AnimatorState::GetLayerWeight;
  using AnimatorState::IsInState;
  using AnimatorState::IsInTransition;
  using AnimatorState::LayerCount;
  using AnimatorState::NextNormalizedTime;
  using AnimatorState::NextStateName;
  using AnimatorState::Play;
  using AnimatorState::SetLayerWeight;
  using AnimatorState::GetLayerMask;
  using AnimatorState::SetLayerMask;
  using AnimatorState::TransitionProgress;

  using AnimatorState::SetSpeed;
  using AnimatorState::Speed;
  // Enabling is the component's: a disabled animator is not stepped.
  using Component::enabled;
  using Component::SetEnabled;

  // Back to the controller's defaults (the object was switched off).
  void Rebind() { AnimatorState::Reset(); }
  // One step of `dt` game seconds; the frame loop calls it, tests may too.
  void Step(float dt) { AnimatorState::Update(dt); }

  // The runtime, for the renderer and tools.
  const AnimatorState& State() const { return *this; }

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AnimatorSystem;
  AnimatorSystem* system_ = nullptr;
  size_t systemIndex_ = 0;
};

// Per-scene list of the scene's animators (those that woke), stepped at frame
// step 7. Order among animators does not matter: they never call game code.
class AnimatorSystem : public SceneSystem {
 public:
  ~AnimatorSystem() override;
  void Add(Animator* animator);
  void Remove(Animator* animator);
  // Steps every active, enabled animator by `dt`.
  void StepAll(float dt);
  size_t Count() const { return animators_.size(); }

 private:
  std::vector<Animator*> animators_;
};

// The frame loop's step 7 for the active scene (registered as a frame hook in
// animator.cpp, so nothing needs wiring; exposed for tools that drive frames
// by hand).
void StepSceneAnimators(Scene& scene, float dt);

}  // namespace engine
