#pragma once
// The windowed face of the local ad network: while an ad plays, a full-screen
// card ("Advertisement", a countdown, a close button) over everything else.
// It is built in code in whatever scene is active when an ad starts and goes
// with the ad. Headless runs have no window, so no view attaches and the ad
// network closes its ads by itself.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class Text;
class Button;
}  // namespace engine

class AdCardView : public engine::Behaviour {
 public:
  // Makes sure a view exists in the active scene while an ad shows (a frame
  // hook calls it when a window is open).
  static void Track();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Build();
  engine::Ref<engine::Text> title_;
  engine::Ref<engine::Text> countdown_;
  engine::Ref<engine::Button> close_;
  engine::Ref<engine::Text> closeLabel_;
};
