/*
 * Keeps a scene's lists of renderers, lights, particle systems and character poses, and registers
 * the component types with their fields. Renderers and lights join their scene's RenderSystem in
 * the enable hook and leave it in the disable hook or the destructor, with `system_` recording
 * that they are listed. Whichever side goes first clears that link, so the other does not follow a
 * dead pointer.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

// Same names and order as the enum and the table in PrimitiveMeshName; a new shape has to be added
// to all of them.
TURF_ENUM_NAMES(engine::PrimitiveMesh, "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad",
                "Disc", "Ring");
TURF_ENUM_NAMES(engine::RenderMode, "Opaque", "Cutout", "Fade", "Transparent");
TURF_ENUM_NAMES(engine::LightShadows, "None", "Hard", "Soft");

namespace engine {
namespace {

// Keeps the order of the remaining entries, which Light::Main relies on; a pointer that is not in
// the list changes nothing.
template <typename T>
void EraseValue(std::vector<T*>& v, T* p) {
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

}  // namespace

// [SECTION] RenderSystem

RenderSystem::~RenderSystem() {
  // Components outlive nothing here (systems die after the objects), but a
  // renderer must never point at a freed system.
  for (Renderer* r : renderers_) r->system_ = nullptr;
  // Otherwise ~Light would call Remove on the freed system.
  for (Light* l : lights_) l->system_ = nullptr;
}

// Null when the component has no object or the object is in no scene.
RenderSystem* RenderSystem::Of(const Component& c) {
  GameObject* g = c.gameObject();
  Scene* s = g ? g->scene() : nullptr;
  return s ? &s->System<RenderSystem>() : nullptr;
}

void RenderSystem::Add(Renderer* r) {
  r->system_ = this;
  // Remembers the slot so that Remove needs no search. Callers check `system_` first, because a
  // second Add would list the renderer twice.
  r->systemIndex_ = renderers_.size();
  renderers_.push_back(r);
}

void RenderSystem::Remove(Renderer* r) {
  size_t i = r->systemIndex_;
  // A stale index or a renderer of another system is ignored.
  if (i >= renderers_.size() || renderers_[i] != r) return;
  // The last entry fills the gap, so removal is constant time but changes the order: taking B from
  // A B C D leaves A D C, with D's index now 1.
  renderers_[i] = renderers_.back();
  renderers_[i]->systemIndex_ = i;
  renderers_.pop_back();
  r->system_ = nullptr;
}

void RenderSystem::Add(Light* l) {
  l->system_ = this;
  lights_.push_back(l);
}
void RenderSystem::Remove(Light* l) {
  EraseValue(lights_, l);
  l->system_ = nullptr;
}
// No back pointer is set here; ParticleSystem tracks its listing with its own flag.
void RenderSystem::Add(ParticleSystem* p) { particles_.push_back(p); }
void RenderSystem::Remove(ParticleSystem* p) { EraseValue(particles_, p); }
void RenderSystem::Add(CharacterPose* p) { poses_.push_back(p); }
void RenderSystem::Remove(CharacterPose* p) { EraseValue(poses_, p); }

// [SECTION] Renderer

Renderer::~Renderer() {
  if (system_) system_->Remove(this);
}

void Renderer::OnLifecycleEnable() {
  if (system_) return;
  if (RenderSystem* s = RenderSystem::Of(*this)) s->Add(this);
}

void Renderer::OnLifecycleDisable() {
  if (system_) system_->Remove(this);
}

Material& Renderer::material() {
  // An empty list gets a default slot, so the returned reference has something to refer to.
  if (materials.empty()) materials.emplace_back();
  return materials[0];
}

void Renderer::SetColor(const Color& color) {
  if (materials.empty()) materials.emplace_back();
  // Replaces alpha too, but leaves each slot's render mode as it was.
  for (Material& m : materials) m.color = color;
}

// [SECTION] Light

Light::~Light() {
  if (system_) system_->Remove(this);
}

void Light::OnLifecycleEnable() {
  if (system_) return;
  if (RenderSystem* s = RenderSystem::Of(*this)) s->Add(this);
}

void Light::OnLifecycleDisable() {
  if (system_) system_->Remove(this);
}

Light* Light::Main() {
  Runtime* rt = Runtime::Current();
  Scene* scene = rt ? rt->activeScene() : nullptr;
  RenderSystem* s = scene ? scene->FindSystem<RenderSystem>() : nullptr;
  // The front is the light that has been enabled longest: with A then B, switching A off makes B
  // the main light, and A rejoins behind it.
  return (s && !s->lights().empty()) ? s->lights().front() : nullptr;
}

// [SECTION] registration

TURF_REGISTER_COMPONENT(Renderer, "Renderer", Component) {
  t.Field("materials", &Renderer::materials)
      .Field("shadows", &Renderer::shadows)
      .Field("receiveShadows", &Renderer::receiveShadows);
}

TURF_REGISTER_COMPONENT(MeshRenderer, "MeshRenderer", Renderer) {
  t.Field("mesh", &MeshRenderer::mesh);
}

TURF_REGISTER_COMPONENT(SpriteRenderer, "SpriteRenderer", Renderer) {
  // A sprite has its own colour and render mode besides the material slots that Renderer::SetColor
  // paints.
  t.Field("color", &SpriteRenderer::color)
      .Field("sprite", &SpriteRenderer::sprite)
      .Field("size", &SpriteRenderer::size)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY)
      .Field("renderMode", &SpriteRenderer::renderMode);
}

TURF_REGISTER_COMPONENT(Light, "Light", Component) {
  t.Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength);
}

}  // namespace engine
