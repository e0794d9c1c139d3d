/*
 * Turns a scene's colliders into navigation geometry and has the mesh made when the scene loads.
 * ConfigureSceneNavigation stores a copy of the settings; the SceneLoaded hook, registered at
 * static initialisation, reads that copy, collects the geometry, logs what was wrong with it and
 * hands it to the scene's NavigationSystem. Collection reduces each eligible collider to one
 * oriented box, which becomes an obstacle or, on the Ground layer, gives its top face.
 * Configuration has to be in place before a scene loads, since the hook returns at once without
 * it.
 */
#include "engine/nav/scene_navigation.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/assets/field_codec.h"
#include "engine/core/layer_mask.h"
#include "engine/core/object_path.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/log.h"

TURF_REGISTER_COMPONENT(engine::NavMeshArea, "NavMeshArea", engine::Component) {
  t.Field("area", &engine::NavMeshArea::area).Field("ignore", &engine::NavMeshArea::ignore);
}

namespace engine {
namespace {

bool ActiveChain(const GameObject* g) {
  for (const Transform* t = g->transform(); t; t = t->parent())
    if (!t->gameObject()->activeSelf()) return false;
  return true;
}

// Moving things and objects kept out of the bake.
bool Excluded(const GameObject* g) {
  // The walk starts at the object itself, so a marker on a parent takes its whole subtree out.
  for (const Transform* t = g->transform(); t; t = t->parent()) {
    const GameObject* o = t->gameObject();
    if (o->GetComponent<Rigidbody>() || o->GetComponent<CharacterController>() ||
        o->GetComponent<NavMeshAgent>())
      return true;
    if (auto* a = o->GetComponent<NavMeshArea>(); a && a->ignore) return true;
  }
  return false;
}

// World-space box of a collider: centre, half extents (scaled) and rotation.
NavBox BoxOf(const Collider& c) {
  // Spheres and capsules become their enclosing box. A y capsule of radius 0.5 and height 2 gives
  // h = 1 and half extents (0.5, 1, 0.5); at scale (2, 1, 1) they become (1, 1, 0.5). The scale is
  // made absolute because a mirrored object would otherwise yield negative extents.
  const Transform* t = c.transform();
  Vec3 scale = glm::abs(t->lossyScale());
  Vec3 half(0.5f);
  if (auto* b = dynamic_cast<const BoxCollider*>(&c)) half = b->Size() * 0.5f;
  else if (auto* s = dynamic_cast<const SphereCollider*>(&c)) half = Vec3(s->Radius());
  else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
    float r = cap->Radius(), h = std::max(cap->Height(), 2 * r) * 0.5f;
    half = cap->Direction() == 0 ? Vec3(h, r, r) : cap->Direction() == 2 ? Vec3(r, r, h) : Vec3(r, h, r);
  }
  NavBox box;
  box.centre = t->TransformPoint(c.Center());
  box.halfExtents = half * scale;
  box.rotation = t->rotation();
  return box;
}

std::optional<SceneNavigationConfig> g_config;

}  // namespace

NavGeometry CollectSceneNavGeometry(const Scene& scene, const NavSettings& settings,
                                    std::vector<std::string>* problems) {
  NavGeometry geometry;
  const int ground = LayerMask::NameToLayer("Ground");
  scene.ForEachObject([&](GameObject* g) {
    if (!ActiveChain(g)) return true;
    for (auto& comp : g->components()) {
      auto* c = dynamic_cast<Collider*>(comp.get());
      if (!c || c->IsTrigger() || !c->enabled() || dynamic_cast<CharacterController*>(c)) continue;
      // Exclusion belongs to the object, not the collider, so its remaining components are skipped
      // too.
      if (Excluded(g)) return true;
      NavBox box = BoxOf(*c);
      if (g->layer() != ground) {
        geometry.AddBox(box);
        continue;
      }
      uint8_t area = 0;
      if (auto* a = g->GetComponentInParent<NavMeshArea>(true)) {
        if (!settings.AreaId(a->area, &area)) {
          if (problems)
            problems->push_back(ObjectPath(g) + ": area \"" + a->area +
                                "\" is not in navigation.json");
          // The fault has been reported; the ground stays in the mesh as area 0 instead of leaving
          // a hole.
          area = 0;
        }
      }
      NavGroundQuad quad;
      quad.rotation = box.rotation;
      // The offset turns with the box, so a ramp gives its tilted face. Unrotated, centre y 1 with
      // half height 0.5 puts the quad at y 1.5.
      quad.centre = box.centre + box.rotation * Vec3(0, box.halfExtents.y, 0);
      quad.size = Vec2(box.halfExtents.x * 2, box.halfExtents.z * 2);
      quad.area = area;
      geometry.AddGroundQuad(quad);
    }
    return true;
  });
  return geometry;
}

void ConfigureSceneNavigation(const SceneNavigationConfig* config) {
  if (config)
    g_config = *config;
  else
    g_config.reset();
}

namespace {
// The constant exists for its initialiser, which registers the hook before any scene can load.
const bool kBakeOnLoad = RegisterFrameHook(FramePhase::SceneLoaded, 0, [](Runtime& rt) {
  if (!g_config || !rt.activeScene()) return;
  Scene& scene = *rt.activeScene();
  std::vector<std::string> problems;
  NavGeometry geometry = CollectSceneNavGeometry(scene, g_config->settings, &problems);
  for (auto& p : problems) LogError("NAV: " + scene.path() + ": " + p);
  if (geometry.quads.empty() && geometry.triangles.empty()) return;  // no ground: nothing to walk
  NavLoadReport report =
      scene.System<NavigationSystem>().Load(geometry, g_config->settings, g_config->cacheDir,
                                            scene.name());
  if (report.status != NavStatus::Ok)
    LogError("NAV: " + scene.name() + ": the navigation mesh could not be made");
});
}  // namespace

}  // namespace engine
