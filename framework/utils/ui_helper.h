#pragma once
// Whether the pointer is over the UI, so that a tap on a button is not also
// taken as a tap on the world behind it.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace Template::Scripts::Extensions {

// One UI element under the pointer. The list outlives the frame it was
// filled in, so it holds weak handles: an element destroyed since tests as
// not valid instead of leaving a dangling pointer behind.
struct UiRaycastResult {
  engine::Ref<engine::Graphic> graphic;
  engine::Ref<engine::GameObject> gameObject;
  bool isValid() const { return graphic && gameObject; }
};

class UiHelper {
 public:
  // True when any UI element that takes hits lies under the pointer.
  static bool IsOnUi();
  // Every UI element under the pointer, topmost first. The list is shared
  // and refilled by each call (and by IsOnUi).
  static const std::vector<UiRaycastResult>& RaycastMouse();
};

}  // namespace Template::Scripts::Extensions
