// [SECTION] helpers
// [SECTION] markers
// [SECTION] zones and buildings
// [SECTION] reach
#include "game/levels/level_content_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/object_path.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_reach.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_world.h"
#include "engine/physics/shape_math.h"
#include "game/ai/bot_stats_controller.h"
#include "game/army/army_joiner.h"
#include "game/base/defence.h"
#include "game/base/leader_payment_zone.h"
#include "game/combat/barracks_support.h"
#include "game/combat/player_health.h"
#include "game/economy/conquest.h"
#include "game/economy/economy_markers.h"
#include "game/economy/loot.h"
#include "game/economy/win_lose_checker.h"

using engine::GameObject;
using engine::Vec3;
using engine::physics::WorldShape;

namespace {

// [SECTION] helpers

// Where a fault points; an empty object is the scene as a whole.
struct Where {
  const GameObject* object = nullptr;
  std::string component;
  std::string field;
};

void Fault(engine::LoadContext& ctx, const Where& at, const std::string& message) {
  ctx.SetObject(engine::ObjectPath(at.object));
  ctx.SetComponent(at.component);
  ctx.SetField(at.field);
  ctx.Error(message);
}

void ClearWhere(engine::LoadContext& ctx) {
  ctx.SetObject("");
  ctx.SetComponent("");
  ctx.SetField("");
}

bool IsUnder(const GameObject* g, const GameObject* ancestor) {
  for (const engine::Transform* t = g->transform(); t; t = t->parent())
    if (t->gameObject() == ancestor) return true;
  return false;
}

const GameObject* RootOf(const GameObject* g) { return g->transform()->root()->gameObject(); }

std::string Quoted(const GameObject* g) { return "\"" + engine::ObjectPath(g) + "\""; }

// A zone: the box (or sphere) a leader must stand in, posed in the world.
struct Zone {
  WorldShape shape;
  Where where;
  // A conquest box stands around the building it takes (a bank's reaches
  // onto its steps, a post's round its tower): colliders under this object
  // are its own and do not count against it.
  const GameObject* own = nullptr;
};

WorldShape Shrunk(const WorldShape& s, float by, const engine::Quat& rotation) {
  if (s.type == engine::ShapeType::Box)
    return engine::physics::MakeBox(s.center, glm::max(s.half - Vec3(by), Vec3(0.001f)), rotation);
  WorldShape out = s;
  out.radius = std::max(s.radius - by, 0.001f);
  return out;
}

const char* ColliderName(const engine::Collider& c) {
  if (*c.TypeName()) return c.TypeName();
  switch (c.MakeShape().type) {
    case engine::ShapeType::Sphere:
      return "SphereCollider";
    case engine::ShapeType::Capsule:
      return "CapsuleCollider";
    default:
      return "BoxCollider";
  }
}

// The trigger colliders a zone behaviour is made of: on the object itself.
void AddTriggers(const GameObject* g, const std::string& owner, std::vector<Zone>& out) {
  const engine::Transform* t = g->transform();
  for (const auto& comp : g->components()) {
    const auto* c = dynamic_cast<const engine::Collider*>(comp.get());
    if (!c || !c->IsTrigger()) continue;
    const engine::ShapeDef def = c->MakeShape();
    Zone z;
    z.shape = engine::physics::MakeWorldShape(def, t->position(), t->rotation(), t->lossyScale());
    z.where = {g, owner.empty() ? std::string(ColliderName(*c)) : owner, "position"};
    out.push_back(z);
  }
}

// A conquest box: centred on the object, axis-aligned, half its world scale
// over the behaviour's divisor (the behaviours sample it so).
Zone ConquestBox(const GameObject* g, float divisor, const char* component) {
  Zone z;
  const Vec3 half = glm::abs(g->transform()->lossyScale()) / divisor;
  z.shape = engine::physics::MakeBox(g->transform()->position(), half, engine::Quat(1, 0, 0, 0));
  z.where = {g, component, "position"};
  if (const engine::Transform* parent = g->transform()->parent()) z.own = parent->gameObject();
  return z;
}

std::vector<Zone> ConquestZones(const engine::Scene& scene) {
  std::vector<Zone> out;
  for (const ConquerBuildingController* bank :
       scene.FindObjectsOfType<ConquerBuildingController>(true))
    if (bank->scaleOfBoxConquerZone > 0)  // a divisor below 1 is the field check's fault
      out.push_back(ConquestBox(bank->gameObject(), bank->scaleOfBoxConquerZone,
                                "ConquerBuildingController"));
  for (const ConquerSniperPostController* post :
       scene.FindObjectsOfType<ConquerSniperPostController>(true))
    out.push_back(ConquestBox(post->gameObject(), ConquerSniperPostController::kZoneScaleDivisor,
                              "ConquerSniperPostController"));
  return out;
}

engine::Quat RotationOf(const WorldShape& s) { return glm::quat_cast(s.axes); }

// [m] how far the zone reaches into `building`: the most it can be shrunk by
// on every side and still touch it (found by halving, to 2 mm).
float Depth(const WorldShape& zone, const WorldShape& building) {
  const engine::Quat rotation = RotationOf(zone);
  float lo = 0;
  float hi = zone.type == engine::ShapeType::Box ? std::min(zone.half.x, zone.half.z) : zone.radius;
  if (!std::isfinite(hi)) return 0;
  for (int step = 0; step < 40 && hi - lo > 0.002f; ++step) {
    const float mid = (lo + hi) * 0.5f;
    (engine::physics::ShapesOverlap(Shrunk(zone, mid, rotation), building) ? lo : hi) = mid;
  }
  return lo;
}

}  // namespace

// [SECTION] markers

namespace {

// The one object of a kind a level holds, or null; every further one is a
// fault that says what the game would do with two.
template <typename T>
const T* TheOne(const engine::Scene& scene, engine::LoadContext& ctx, const char* type,
                const char* withTwo) {
  const auto all = scene.FindObjectsOfType<T>(true);
  for (size_t i = 1; i < all.size(); ++i)
    Fault(ctx, {all[i]->gameObject(), type, ""},
          fmt::format("a second {} (the first is on {}); {}", type, Quoted(all[0]->gameObject()),
                      withTwo));
  return all.empty() ? nullptr : all[0];
}

// Every `T` must sit under `marker` (a marker found first), which is where
// the rival leaders look for them; returns how many do.
template <typename T>
size_t UnderMarker(const engine::Scene& scene, engine::LoadContext& ctx, const char* type,
                   const engine::Behaviour& marker) {
  size_t held = 0;
  for (const T* item : scene.FindObjectsOfType<T>(true)) {
    if (IsUnder(item->gameObject(), marker.gameObject())) {
      ++held;
      continue;
    }
    Fault(ctx, {item->gameObject(), type, ""},
          fmt::format("not under the {} {}; the rival leaders would never go for it",
                      marker.TypeName(), Quoted(marker.gameObject())));
  }
  return held;
}

}  // namespace

void LevelContentCheck::CheckMarkers(const engine::Scene& scene, engine::LoadContext& ctx) {
  // The win check.
  const WinLoseChecker* checker =
      TheOne<WinLoseChecker>(scene, ctx, "WinLoseChecker", "the two would end the level apart");
  if (!checker)
    Fault(ctx, {nullptr, "WinLoseChecker", ""},
          "the level has no win check; it can be neither won nor lost");
  if (checker && !checker->yourBarrack.get())
    Fault(ctx, {checker->gameObject(), "WinLoseChecker", "yourBarrack"},
          "names no barracks; the level could never be lost and the player's base is unknown");
  if (checker && checker->bases.empty())
    Fault(ctx, {checker->gameObject(), "WinLoseChecker", "bases"},
          "lists no rival base; the level could never be won");

  // The bases: each root carries the marker the rival leaders find bases by.
  const GameObject* player = LevelContentCheck::PlayerBase(scene);
  if (checker && !player)
    if (const GameObject* barracks = checker->yourBarrack.get())
      Fault(ctx, {RootOf(barracks), "BaseHandler", ""},
            fmt::format("missing on the player's base (the root above the win check's barracks "
                        "{}); the rival leaders would not find it",
                        Quoted(barracks)));
  std::vector<const GameObject*> listed;
  if (checker)
    for (size_t i = 0; i < checker->bases.size(); ++i) {
      const engine::Transform* base = checker->bases[i].get();
      if (!base) continue;  // the win check's own check names it
      listed.push_back(base->gameObject());
      if (!base->gameObject()->GetComponent<BaseHandler>())
        Fault(ctx, {base->gameObject(), "BaseHandler", ""},
              fmt::format("missing on the rival base listed as bases[{}] by the win check {}; "
                          "the other leaders would not find it",
                          i, Quoted(checker->gameObject())));
    }
  if (checker)
    for (const BaseHandler* base : scene.FindObjectsOfType<BaseHandler>(true)) {
      const GameObject* g = base->gameObject();
      if (g == player || std::find(listed.begin(), listed.end(), g) != listed.end()) continue;
      Fault(ctx, {checker->gameObject(), "WinLoseChecker", "bases"},
            fmt::format("does not list the rival base {}; the level would be won with it standing",
                        Quoted(g)));
    }
  for (const BarracksConsequnce* barracks : scene.FindObjectsOfType<BarracksConsequnce>(true))
    if (!barracks->GetComponentInParent<BaseHandler>(true))
      Fault(ctx, {barracks->gameObject(), "BarracksConsequnce", ""},
            "under no BaseHandler; no base owns this barracks");

  // The banks: the rival leaders rob those under the first bank marker.
  const BankHandler* banks =
      TheOne<BankHandler>(scene, ctx, "BankHandler", "the rival leaders see the first one's only");
  if (!banks)
    Fault(ctx, {nullptr, "BankHandler", ""},
          "the level has no BankHandler over its banks; the rival leaders would rob none");
  if (banks &&
      UnderMarker<ConquerBuildingController>(scene, ctx, "ConquerBuildingController", *banks) == 0)
    Fault(ctx, {banks->gameObject(), "BankHandler", ""},
          "holds no bank (no ConquerBuildingController under it)");

  // The sniper posts, under their own marker (a level may have none).
  const auto* posts = TheOne<ConquerableDangerObjectsHandler>(
      scene, ctx, "ConquerableDangerObjectsHandler", "the rival leaders see the first one's only");
  const size_t postCount = scene.FindObjectsOfType<ConquerSniperPostController>(true).size();
  if (!posts && postCount > 0)
    Fault(ctx, {nullptr, "ConquerableDangerObjectsHandler", ""},
          fmt::format("the level has {} sniper posts and no marker over them; the rival leaders "
                      "would take none",
                      postCount));
  if (posts)
    UnderMarker<ConquerSniperPostController>(scene, ctx, "ConquerSniperPostController", *posts);

  // The rivals' figures: one set per level.
  if (!TheOne<BotStatsController>(scene, ctx, "BotStatsController",
                                  "which figures the rivals get would hang on the order of "
                                  "creation"))
    Fault(ctx, {nullptr, "BotStatsController", ""},
          "the level has no BotStatsController; its rival leaders would play with no figures of "
          "their own");
  ClearWhere(ctx);
}

// [SECTION] zones and buildings

void LevelContentCheck::CheckZones(const engine::Scene& scene, engine::LoadContext& ctx) {
  const int building = engine::LayerMask::NameToLayer("Building");
  const int zoneLayer = engine::LayerMask::NameToLayer("Zone");
  if (building < 0 || zoneLayer < 0) return;  // layers.json's own check names a missing layer

  // The buildings, solid colliders only, shown or not: a house switched on
  // later stands where it stands.
  engine::CollisionWorld world;
  std::vector<const GameObject*> owners;
  std::vector<Zone> zones;
  scene.ForEachObject([&](GameObject* g) {
    if (g->layer() == zoneLayer) AddTriggers(g, "", zones);
    if (g->layer() != building) return true;
    const engine::Transform* t = g->transform();
    for (const auto& comp : g->components()) {
      const auto* c = dynamic_cast<const engine::Collider*>(comp.get());
      if (!c || c->IsTrigger()) continue;
      engine::ColliderDef def;
      def.shape = c->MakeShape();
      def.layer = building;
      def.position = t->position();
      def.rotation = t->rotation();
      def.scale = t->lossyScale();
      def.userId = owners.size();
      if (world.Add(def)) owners.push_back(g);
    }
    return true;
  });
  for (Zone& z : ConquestZones(scene)) zones.push_back(z);

  const engine::LayerBits mask = 1u << building;
  for (const Zone& zone : zones) {
    const WorldShape probe = Shrunk(zone.shape, kOverlapSlack, RotationOf(zone.shape));
    const Vec3 mid = (probe.aabbMin + probe.aabbMax) * 0.5f;
    const Vec3 half = (probe.aabbMax - probe.aabbMin) * 0.5f;
    std::vector<const GameObject*> hit;
    float deepest = 0;
    for (engine::ColliderHandle h : world.OverlapBox(mid, half, engine::Quat(1, 0, 0, 0), mask)) {
      const WorldShape* shape = world.Shape(h);
      if (!shape || !engine::physics::ShapesOverlap(probe, *shape)) continue;
      const GameObject* g = owners[world.UserId(h)];
      if (zone.own && IsUnder(g, zone.own)) continue;
      if (std::find(hit.begin(), hit.end(), g) != hit.end()) continue;
      // The deepest goes first: that is the one to move.
      const float depth = Depth(zone.shape, *shape);
      hit.insert(depth > deepest ? hit.begin() : hit.end(), g);
      deepest = std::max(deepest, depth);
    }
    if (hit.empty()) continue;
    std::string more = hit.size() > 1 ? fmt::format(" and {} more", hit.size() - 1) : "";
    Fault(ctx, zone.where,
          fmt::format("the zone reaches {:.2f} m into the building {}{} (\"Building\" layer); "
                      "a leader could not stand in all of it",
                      deepest, Quoted(hit[0]), more));
  }
  ClearWhere(ctx);
}

// [SECTION] reach

namespace {

// Something a leader must be able to walk to: a point, or a zone he must
// stand in (any part of it).
struct Target {
  Where where;
  Vec3 point{0};
  const WorldShape* zone = nullptr;
  float reach = LevelContentCheck::kPointReach;  ///< [m] for a point
};

// True when some reached mesh point lies within `reach` of the zone's
// footprint. The zone is sampled on a grid: the point of the mesh nearest the
// middle may lie beside a long zone while its far end stands on open ground.
bool ZoneReached(const engine::NavReach& reach, const WorldShape& s, float slack, float height) {
  constexpr int kSteps = 4;
  for (int i = 0; i <= kSteps; ++i)
    for (int k = 0; k <= kSteps; ++k) {
      const float fx = -1.0f + 2.0f * static_cast<float>(i) / kSteps;
      const float fz = -1.0f + 2.0f * static_cast<float>(k) / kSteps;
      Vec3 p = s.center;
      if (s.type == engine::ShapeType::Box)
        p += s.axes[0] * (fx * s.half.x) + s.axes[2] * (fz * s.half.z);
      else
        p += Vec3(fx, 0, fz) * (s.radius * 0.7f);
      engine::NavMeshHit hit;
      if (reach.Nearest(p, Vec3(slack, height, slack), &hit) && hit.distance <= slack) return true;
    }
  return false;
}

std::string Why(const engine::NavReach& reach, const Vec3& point, float height) {
  constexpr float kLook = 30.0f;  // [m] how far the message looks for the mesh
  engine::NavMeshHit near, any;
  const bool found = reach.Nearest(point, Vec3(kLook, height, kLook), &near);
  const bool other = reach.NearestAny(point, Vec3(kLook, height, kLook), &any);
  if (other && (!found || any.distance + 0.01f < near.distance))
    return found ? fmt::format(
                       "it stands on a piece of the mesh cut off from the player's base; "
                       "the nearest reachable mesh point is {:.1f} m away",
                       near.distance)
                 : "it stands on a piece of the mesh cut off from the player's base";
  if (found) return fmt::format("nearest mesh point {:.1f} m away", near.distance);
  return fmt::format("no mesh point within {:.0f} m", kLook);
}

}  // namespace

void LevelContentCheck::CheckReach(const engine::Scene& scene, const engine::NavMesh& mesh,
                                   engine::LoadContext& ctx) {
  if (!mesh.IsLoaded()) return;  // the bake's own failure is the fault
  const GameObject* player = LevelContentCheck::PlayerBase(scene);
  if (!player) {
    Fault(ctx, {nullptr, "BaseHandler", ""},
          "no player's base to walk from; no base, bank or zone was checked for reach");
    ClearWhere(ctx);
    return;
  }
  const float height = mesh.Settings().crowd.searchHeight;

  // Every base: its root, and the joining zone its leader walks through.
  std::vector<Zone> zones;
  std::vector<Target> targets;
  std::vector<const GameObject*> bases;
  for (const BaseHandler* base : scene.FindObjectsOfType<BaseHandler>(true))
    bases.push_back(base->gameObject());
  for (const ArmyJoiner* joiner : scene.FindObjectsOfType<ArmyJoiner>(true))
    AddTriggers(joiner->gameObject(), "ArmyJoiner", zones);
  for (const LeaderPaymentZone* pay : scene.FindObjectsOfType<LeaderPaymentZone>(true))
    AddTriggers(pay->gameObject(), pay->TypeName(), zones);
  for (Zone& z : ConquestZones(scene)) zones.push_back(z);

  // The walk starts in the player's joining zone, where his leader stands.
  Vec3 start(0);
  PlayerStart(scene, &start);
  engine::NavReach reach;
  const float startSearch = mesh.Settings().crowd.targetSearchDistance;
  if (!reach.Build(mesh, start, startSearch)) {
    Fault(ctx, {player, "", "position"},
          fmt::format("no navigation mesh within {:.0f} m of the player's base; nothing can walk "
                      "from it",
                      startSearch));
    ClearWhere(ctx);
    return;
  }

  // A base's root is its barracks, which a leader sent there walks up to:
  // his destination moves onto the mesh as far as the crowd lets it.
  const float baseReach = mesh.Settings().crowd.targetSearchDistance;
  for (const GameObject* base : bases)
    targets.push_back({{base, "", "position"}, base->transform()->position(), nullptr, baseReach});
  for (const Zone& z : zones) targets.push_back({z.where, z.shape.center, &z.shape});
  for (const MoneySpawner* money : scene.FindObjectsOfType<MoneySpawner>(true))
    targets.push_back(
        {{money->gameObject(), "", "position"}, money->transform()->position(), nullptr});

  for (const Target& t : targets) {
    bool ok = false;
    if (t.zone) {
      ok = ZoneReached(reach, *t.zone, kZoneReach, height);
    } else {
      engine::NavMeshHit hit;
      ok = reach.Nearest(t.point, Vec3(t.reach, height, t.reach), &hit) && hit.distance <= t.reach;
    }
    if (ok) continue;
    Fault(ctx, t.where,
          fmt::format("not reachable on the navigation mesh from the player's base ({})",
                      Why(reach, t.point, height)));
  }
  ClearWhere(ctx);
}

const GameObject* LevelContentCheck::PlayerBase(const engine::Scene& scene) {
  for (const WinLoseChecker* checker : scene.FindObjectsOfType<WinLoseChecker>(true))
    if (const GameObject* barracks = checker->yourBarrack.get())
      if (const BaseHandler* base = barracks->GetComponentInParent<BaseHandler>(true))
        return base->gameObject();
  for (const PlayerHealth* health : scene.FindObjectsOfType<PlayerHealth>(true))
    if (health->isOurBarracks)
      if (const BaseHandler* base = health->GetComponentInParent<BaseHandler>(true))
        return base->gameObject();
  return nullptr;
}

bool LevelContentCheck::PlayerStart(const engine::Scene& scene, Vec3* at) {
  const GameObject* player = PlayerBase(scene);
  if (!player) return false;
  *at = player->transform()->position();
  for (const ArmyJoiner* joiner : player->GetComponentsInChildren<ArmyJoiner>(true)) {
    std::vector<Zone> zone;
    AddTriggers(joiner->gameObject(), "ArmyJoiner", zone);
    if (zone.empty()) continue;
    *at = zone[0].shape.center;
    break;
  }
  return true;
}

void LevelContentCheck::CheckContent(const engine::Scene& scene, const engine::NavMesh& mesh,
                                     engine::LoadContext& ctx) {
  CheckMarkers(scene, ctx);
  CheckZones(scene, ctx);
  CheckReach(scene, mesh, ctx);
}
