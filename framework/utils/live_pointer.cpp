/*
 * Reads the mouse position and screen size afresh on each call and hands them to the pure
 * InputNormalized functions, so no pointer state is kept here.
 */
#include "framework/utils/live_pointer.h"

#include "engine/platform/input.h"
#include "framework/utils/vector_extensions.h"

namespace Template::Scripts::Extensions {

namespace {
glm::vec2 Pointer() {
  // Only x and y are carried on; z is dropped.
  const engine::Vec3 p = engine::Input::mousePosition();
  return {p.x, p.y};
}
}  // namespace

glm::vec2 GetMousePos() {
  return InputNormalized::GetMousePos(Pointer(),
                                      glm::vec2(engine::Screen::width(), engine::Screen::height()));
}

glm::vec2 GetDragDirection(glm::vec2 clickPoint) {
  return InputNormalized::GetDragDirection(Pointer(), clickPoint);
}

}  // namespace Template::Scripts::Extensions
