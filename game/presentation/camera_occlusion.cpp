/*
 * Each late frame collects the renderers between the camera and its target and lowers their fade
 * toward a see-through floor, while those no longer in the way climb back to solid. The faded_
 * list carries this from frame to frame: a renderer enters when it first blocks the view and
 * leaves once it is solid again or gone. Disabling the component makes the listed renderers solid
 * at once.
 */
#include "game/presentation/camera_occlusion.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/core/time.h"
#include "engine/render/occluders.h"
#include "engine/render/renderer.h"
#include "game/player/camera_following.h"

TURF_REGISTER_COMPONENT(CameraOcclusion, "CameraOcclusion", engine::Behaviour) {
  t.Field("target", &CameraOcclusion::target)
      .Field("targetHeight", &CameraOcclusion::targetHeight)
      .Field("radius", &CameraOcclusion::radius, {0, 20})
      .Field("fadedAlpha", &CameraOcclusion::fadedAlpha, {0, 1})
      .Field("fadeSpeed", &CameraOcclusion::fadeSpeed, {0.01, 1000})
      .Field("occluderLayers", &CameraOcclusion::occluderLayers)
      .Field("fadeMovers", &CameraOcclusion::fadeMovers);
}

engine::Transform* CameraOcclusion::Target() const {
  if (engine::Transform* t = target.get()) return t;
  const auto* follow = gameObject()->GetComponent<CameraFollowing>();
  return follow ? follow->CurrentTarget() : nullptr;
}

void CameraOcclusion::LateUpdate() {
  const engine::RenderSystem* system = engine::RenderSystem::Of(*this);
  engine::Transform* aim = Target();
  if (system && aim) {
    engine::OccluderQuery q;
    q.from = transform()->position();
    q.to = aim->position() + engine::Vec3(0, targetHeight, 0);
    q.radius = std::max(0.0f, radius);
    q.layers = occluderLayers;
    q.ignore = aim;
    q.skipMovers = !fadeMovers;
    engine::FindOccluders(*system, q, scratch_);
  } else {
    // Last frame's hits must not linger here, or the loop below would go on treating them as
    // blocking. With none, whatever is faded recovers.
    scratch_.clear();
  }

  for (Faded& f : faded_) f.inTheWay = false;
  for (engine::Renderer* r : scratch_) {
    auto it = std::find_if(faded_.begin(), faded_.end(),
                           [r](const Faded& f) { return f.renderer.get() == r; });
    if (it == faded_.end()) {
      faded_.push_back({engine::Ref<engine::Renderer>(r), true});
    } else {
      it->inTheWay = true;
    }
  }

  // Real time: the view clears while the game is paused too.
  const float step = fadeSpeed * engine::Time::unscaledDeltaTime();
  // At fadeSpeed 4 a frame of 0.02 s moves the fade by 0.08: 1, 0.92, 0.84 and so on, reaching a
  // floor of 0.25 after about 0.19 s.
  const float low = std::clamp(fadedAlpha, 0.0f, 1.0f);
  for (Faded& f : faded_) {
    engine::Renderer* r = f.renderer.get();
    if (!r) continue;
    r->fade = f.inTheWay ? std::max(low, r->fade - step) : std::min(1.0f, r->fade + step);
  }
  // A clear renderer stays listed until its fade is back at 1. Dropped sooner, it would stay half
  // faded, since only listed entries are raised.
  std::erase_if(faded_, [](const Faded& f) {
    const engine::Renderer* r = f.renderer.get();
    return !r || (!f.inTheWay && r->fade >= 1.0f);
  });
}

void CameraOcclusion::OnDisable() {
  // Nothing stays see-through behind a camera that stopped looking.
  for (Faded& f : faded_)
    if (engine::Renderer* r = f.renderer.get()) r->fade = 1.0f;
  faded_.clear();
}
