#include "engine/anim/animator.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine {

// [SECTION] Animator --------------------------------------------------------

Animator::~Animator() {
  if (system_) system_->Remove(this);
}

bool Animator::LoadController(const std::string& path) {
  auto controller = AnimatorController::LoadShared(path);
  SetController(controller);
  return controller != nullptr;
}

void Animator::Awake() {
  if (GameObject* g = gameObject(); g && g->scene()) g->scene()->System<AnimatorSystem>().Add(this);
}

void Animator::OnDisable() { AnimatorState::Reset(); }

void Animator::OnDestroy() {
  if (system_) system_->Remove(this);
}

// [SECTION] AnimatorSystem --------------------------------------------------

AnimatorSystem::~AnimatorSystem() {
  for (Animator* a : animators_) a->system_ = nullptr;
}

void AnimatorSystem::Add(Animator* animator) {
  if (animator->system_) return;
  animator->system_ = this;
  animator->systemIndex_ = animators_.size();
  animators_.push_back(animator);
}

void AnimatorSystem::Remove(Animator* animator) {
  if (animator->system_ != this) return;
  // Swap-remove: animators are independent, so their order carries no meaning.
  const size_t index = animator->systemIndex_;
  Animator* last = animators_.back();
  animators_[index] = last;
  last->systemIndex_ = index;
  animators_.pop_back();
  animator->system_ = nullptr;
}

void AnimatorSystem::StepAll(float dt) {
  for (Animator* a : animators_) {
    if (a->isActiveAndEnabled()) a->Step(dt);
  }
}

void StepSceneAnimators(Scene& scene, float dt) {
  if (AnimatorSystem* system = scene.FindSystem<AnimatorSystem>()) system->StepAll(dt);
}

namespace {

[[maybe_unused]] const bool kAnimatorStepRegistered =
    RegisterFrameHook(FramePhase::Animation, 0, [](Runtime& runtime) {
      if (Scene* scene = runtime.activeScene()) StepSceneAnimators(*scene, Time::deltaTime());
    });

}  // namespace

}  // namespace engine
