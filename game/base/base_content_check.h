#pragma once
// The base's checks that need the whole loaded scene (one field against
// another, a table against the children of another object), run by
// --validate after a level is built. Each fault names the object path, the
// component and the field, and says what the game would do with it.
namespace engine {
class LoadContext;
class Scene;
}  // namespace engine

struct BaseContentCheck {
  static void CheckContent(const engine::Scene& scene, engine::LoadContext& ctx);
};
