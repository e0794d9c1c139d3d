#pragma once
// A level's navigation mesh comes from its own colliders: the solid colliders
// on the "Ground" layer are walkable ground (their top faces), every other
// static solid collider is an obstacle. "Static" means no Rigidbody,
// CharacterController or NavMeshAgent on the object or above it.
// A NavMeshArea component marks ground of another area ("Road") or keeps an
// object out of the bake.
//
// Once configured (the game sets the settings file and cache folder), every
// loaded scene with ground is baked (or read from the cache) right after its
// creation calls; agents that woke before are placed then.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_settings.h"

namespace engine {

class Scene;

class NavMeshArea : public Component {
 public:
  std::string area = "Walkable";  ///< area name from navigation.json
  bool ignore = false;            ///< leave this object (and its children) out of the bake
};

// Collects the geometry of the scene's active objects (activeSelf along the
// chain, so a scene still being built works too). Unknown area names are
// reported in `problems` as "<object path>: area \"X\" is not in navigation.json".
NavGeometry CollectSceneNavGeometry(const Scene& scene, const NavSettings& settings,
                                    std::vector<std::string>* problems);

struct SceneNavigationConfig {
  NavSettings settings;
  std::string cacheDir;  ///< empty: always bake
};

// Turns on baking at scene load for every later scene; off with nullptr.
void ConfigureSceneNavigation(const SceneNavigationConfig* config);

}  // namespace engine
