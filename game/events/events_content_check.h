#pragma once
// The air drops' and the cash truck's checks that need the whole loaded
// scene, run by --validate after a level is built: an air drop with fewer
// than three drop points (past the last point the next one is drawn from
// those between the first and the last), and a drop or truck whose reward
// object is no reward point. Each fault names the object path, the component
// and the field.
namespace engine {
class LoadContext;
class Scene;
}  // namespace engine

struct EventsContentCheck {
  static void CheckContent(const engine::Scene& scene, engine::LoadContext& ctx);
};
