#pragma once
// VirtualJoystick: the on-screen stick the leader walks with.
//
// The joystick's own rectangle is the touch area (give it an Image that
// takes hits, transparent if need be). With `floating`, the background
// appears where the pointer goes down inside the area and hides again when it
// is let go; with `showAtRest` as well it goes back to its home place and stays
// in view instead, so a player sees where the stick is before touching it. Dragging moves the handle; the axes are the offset from the
// background's centre over its radius times handleRange, -1..1 each, the
// vector clamped to length 1, and zero inside the dead zone.
//
// While no pointer holds it, WASD and the arrow keys and the gamepad's left
// stick feed the same axes (the larger of the two per axis). The joystick may
// be moved under another parent at any time (the HUD takes it when play
// starts) and is found by type while inactive.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class VirtualJoystick : public Behaviour,
                        public PointerDownHandler,
                        public DragHandler,
                        public PointerUpHandler {
 public:
  enum class AxisOptions { Both, Horizontal, Vertical };

  float handleRange = 1;  ///< [x background radius] how far the handle travels
  float deadZone = 0;     ///< [0..1] magnitude below which the axes read 0
  AxisOptions axisOptions = AxisOptions::Both;
  bool floating = true;       ///< the background jumps to where the pointer goes down
  bool showAtRest = false;    ///< floating: at rest the background waits, shown, at its home place
  bool keyboardInput = true;  ///< WASD and arrows feed the axes
  bool gamepadInput = true;   ///< the gamepad's left stick feeds the axes
  Ref<RectTransform> background;
  Ref<RectTransform> handle;

  float Horizontal() const { return axes_.x; }
  float Vertical() const { return axes_.y; }
  Vec2 Direction() const { return axes_; }
  bool IsHeld() const { return held_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

  // Runs before the game's behaviours, so that they read this frame's axes.
  int ExecutionOrder() const override { return -90; }
  const char* TypeName() const override { return "VirtualJoystick"; }

 protected:
  void Awake() override;
  void OnDisable() override;
  void Update() override;

 private:
  Vec2 Shape(Vec2 raw) const;
  void PointerAt(Vec2 screenPx);
  void ResetStick();
  bool HidesAtRest() const { return floating && !showAtRest; }
  Vec2 axes_{0};
  Vec2 home_{0};  // where the background stood when the finger came down
  bool held_ = false;
};

}  // namespace engine
