#include "engine/anim/animator.h"

#include <filesystem>
#include <string_view>
#include <typeindex>

#include "engine/assets/asset_database.h"
#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine {

// [SECTION] Animator --------------------------------------------------------

Animator::~Animator() {
  if (system_) system_->Remove(this);
}

bool Animator::LoadController(const std::string& path) {
  SetController(AnimatorController::LoadShared(path));
  return controller != nullptr;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> value) {
  controller = std::move(value);
  AnimatorState::SetController(controller);
}

void Animator::Awake() {
  // The designer field was written while the scene was built (or copied from
  // a template); the runtime follows it from here.
  if (controller.get() != AnimatorState::Controller()) AnimatorState::SetController(controller);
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

// [SECTION] Registration ----------------------------------------------------

namespace {

// Scene and template files name controllers by path under the assets folder;
// the database keeps one copy per path. Errors go into the file's own error
// line (which names the scene, object and field), so the loader logs nothing.
[[maybe_unused]] const bool kControllerLoaderRegistered = AssetDatabase::RegisterLoader(
    std::type_index(typeid(AnimatorController)),
    [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<void> {
      AnimatorControllerLoad load = AnimatorController::Load(file.string(), /*logError=*/false);
      if (!load.controller) {
        constexpr std::string_view kTag = "ANIM: ";
        error = load.error.starts_with(kTag) ? load.error.substr(kTag.size()) : load.error;
        return nullptr;
      }
      return std::const_pointer_cast<AnimatorController>(load.controller);
    });

}  // namespace

TURF_REGISTER_COMPONENT(Animator, "Animator", Component) {
  t.Field("controller", &Animator::controller);
}

namespace {

[[maybe_unused]] const bool kAnimatorStepRegistered =
    RegisterFrameHook(FramePhase::Animation, 0, [](Runtime& runtime) {
      if (Scene* scene = runtime.activeScene()) StepSceneAnimators(*scene, Time::deltaTime());
    });

}  // namespace

}  // namespace engine
