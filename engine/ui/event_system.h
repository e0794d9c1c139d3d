#pragma once
// EventSystem: the primary pointer against the screen canvases.
//
// Each frame (before the game's Update) it raycasts the pointer: the hit is
// the topmost graphic that takes hits (highest canvas sortingOrder, then the
// last drawn). Events go to the nearest object at or above the hit that has a
// handler for them, and to every enabled handler component on that object:
//   down   when the pointer goes down; a press elsewhere than the selected
//          object clears the selection (buttons select themselves);
//   drag   each frame the pointer moves while held, to the object that took
//          the down's drag;
//   up     when it goes up, to the object that took the down;
//   click  then, if the click handler under the pointer is the one pressed.
// World canvases take no pointer hits.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;
class Graphic;
class Scene;

struct PointerEventData {
  Vec2 position{0};                ///< [px] origin bottom-left
  Vec2 pressPosition{0};           ///< [px] where it went down
  Vec2 delta{0};                   ///< [px] since the last frame
  Ref<GameObject> pointerPress;    // what took the down (or the click)
  Ref<GameObject> pointerDrag;     // what takes the drags
  Ref<GameObject> currentRaycast;  // the hit this frame
  bool held = false;
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};

class EventSystem : public Behaviour {
 public:
  ~EventSystem() override;

  // The event system that runs (the last one switched on); null when none.
  static EventSystem* current();

  // Every graphic under a screen point that takes hits, topmost first.
  static void RaycastAll(Scene& scene, Vec2 screenPx, std::vector<Graphic*>& out);
  static Graphic* RaycastTop(Scene& scene, Vec2 screenPx);
  // Whether the pointer is over a graphic that takes hits (any UI element).
  static bool IsPointerOverGameObject();

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* g) { selected_.Reset(g); }

  // One frame of the primary pointer; Update feeds it from engine::Input.
  // Exposed so that tools and the autoplayer can press at a point directly.
  void ProcessPointer(Vec2 positionPx, bool held);

  const PointerEventData& pointer() const { return pointer_; }

  int ExecutionOrder() const override { return -100; }
  const char* TypeName() const override { return "EventSystem"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Release();
  PointerEventData pointer_;
  Ref<GameObject> selected_;
  bool wasHeld_ = false;
};

}  // namespace engine
