#pragma once
// One line for a content fault found while a level plays (a cross-object
// check the loader cannot make), in the loader's own form:
//   <scene file>: object "<path>": component <Type>: field "<name>": <message>
// so that a designer finds it the same way as a load fault.
#include <string>
#include <string_view>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

// "Root/Child/Object", from the scene root down.
std::string ScenePathOf(const engine::GameObject* g);
std::string SceneFault(const engine::Component& where, std::string_view field,
                       std::string_view message);
