#pragma once
// The checks --validate runs on a level scene once it is built and its
// navigation mesh baked, for what a level needs as a whole rather than field
// by field:
//
//   markers   one BankHandler holding every bank, a BaseHandler on every base
//             root, the sniper posts under their handler, one win check that
//             lists every rival base and names the player's barracks, one
//             BotStatsController;
//   zones     no zone (a trigger on the "Zone" layer, a bank's or sniper
//             post's conquest box) reaches into a collider on the "Building"
//             layer, where a leader could never stand (a conquest box may
//             stand round the building it takes);
//   reach     every base (its root and joining zone), bank, sniper post,
//             purchase zone and street-money spot lies on the one piece of
//             navigation mesh the player's base stands on.
//
// Each fault is one line naming the file, the object path, the component and
// the field, and what the game would do with it. Nothing here changes the scene.
#include "engine/core/math.h"

namespace engine {
class GameObject;
class LoadContext;
class NavMesh;
class Scene;
}  // namespace engine

struct LevelContentCheck {
  // [m] how far a street-money spot may lie from the player's piece of the
  // mesh: one beside a wall is an agent's radius and a little more from it.
  // (A base's root is its barracks: the crowd's target search distance.)
  static constexpr float kPointReach = 2.0f;
  // [m] how far beyond its edge a zone may find the mesh: an agent standing
  // there still reaches into the zone with its body.
  static constexpr float kZoneReach = 0.5f;
  // [m] how deep a zone may touch a building before it counts as inside it:
  // half a navigation cell, well inside the room the mesh keeps from walls.
  static constexpr float kOverlapSlack = 0.1f;

  static void CheckMarkers(const engine::Scene& scene, engine::LoadContext& ctx);
  static void CheckZones(const engine::Scene& scene, engine::LoadContext& ctx);
  // `mesh` is the level's baked mesh; with none (its bake failed and said
  // so) nothing is walked.
  static void CheckReach(const engine::Scene& scene, const engine::NavMesh& mesh,
                         engine::LoadContext& ctx);
  // The root of the player's base: the BaseHandler above the barracks the
  // win check guards (else above the barracks marked as the player's); null
  // when neither leads to one.
  static const engine::GameObject* PlayerBase(const engine::Scene& scene);
  // Where the player's leader sets out from: the middle of the player's
  // joining zone, else the base's root.
  static bool PlayerStart(const engine::Scene& scene, engine::Vec3* at);

  // All three.
  static void CheckContent(const engine::Scene& scene, const engine::NavMesh& mesh,
                           engine::LoadContext& ctx);
};
