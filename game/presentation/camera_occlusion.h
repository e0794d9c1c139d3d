#pragma once
// CameraOcclusion: whatever stands between the camera and the leader fades
// while it is in the way (his own barracks' roof at the start, tall buildings,
// hedges), and comes back once he has walked clear. Put it on the camera, after
// CameraFollowing, so it judges the camera where it stands this frame.
//
// Fading writes each renderer's fade, never its materials, so a building that
// is recoloured by a conquest while faded shows its new colour when it returns.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/layer_mask.h"
#include "engine/core/transform.h"

namespace engine {
class Renderer;
}

class CameraOcclusion : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;  ///< none: the CameraFollowing target on this object
  float targetHeight = 1.2f;  ///< [m] aim at his chest, above the floor under him
  float radius = 0.6f;        ///< [m] [>=0] half the width kept clear around the line of sight
  float fadedAlpha = 0.25f;   ///< [0..1] how much of an occluder still shows
  float fadeSpeed = 4.0f;     ///< [1/s] [>0] alpha change per second, in and out
  // Objects that may fade, by their nearest layer that is not Default (the
  // level leaves out the ground and the zones).
  engine::LayerMask occluderLayers = engine::LayerMask::All();
  // Soldiers, leaders and cars stay solid even on a layer that fades (a
  // barracks shares its side's layer with the side's people): one person in
  // the way hides nothing, and a squad flickering in and out reads as a fault.
  bool fadeMovers = false;

  struct Faded {
    engine::Ref<engine::Renderer> renderer;
    bool inTheWay = false;
  };
  const std::vector<Faded>& faded() const { return faded_; }

  const char* TypeName() const override { return "CameraOcclusion"; }

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  engine::Transform* Target() const;

  std::vector<Faded> faded_;
  std::vector<engine::Renderer*> scratch_;
};
