#pragma once
// The pointer helpers on the live input: the pointer as it is this frame and
// the current screen size. The pure forms in vector_extensions.h take both as
// arguments, for tests and tools.
#include <glm/vec2.hpp>

namespace Template::Scripts::Extensions {

// The pointer over the screen size, (0,0) bottom-left to (1,1) top-right.
glm::vec2 GetMousePos();
// Per axis -1, 0 or +1 by which side of `clickPoint` (pixels) the pointer is.
glm::vec2 GetDragDirection(glm::vec2 clickPoint);

}  // namespace Template::Scripts::Extensions
