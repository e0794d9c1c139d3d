#pragma once
// A baked navigation mesh (one Detour tile) with its queries, and the disk
// cache that spares a level the bake when its content has not changed.
//
// The bake follows Recast's single-mesh pipeline. Every step reports failure
// through NavStatus and one "NAV: ..." error line; nothing throws or aborts,
// and a failed bake leaves an empty mesh whose queries all answer "not found".
//
// Limits: one tile, so a level is at most 4000 cells a side (800 m at the
// default 0.2 m cells) and 65535 mesh vertices.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_settings.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

enum class NavStatus {
  Ok = 0,
  InvalidSettings,   // a setting outside its limits
  InvalidGeometry,   // a value that is not finite, a negative size
  NoWalkableGround,  // nothing left to walk on after the filters
  TooLarge,          // the level does not fit one tile
  BuildFailed,       // a Recast or Detour step failed (out of memory, too many vertices)
};
std::string_view NavStatusName(NavStatus s);

struct NavMeshHit {
  Vec3 position{0, 0, 0};  ///< [m] nearest point on the mesh
  float distance = 0;      ///< [m] from the query point
  uint64_t polyRef = 0;    ///< 0 means nothing was found
  uint8_t area = 0;
  uint32_t mask = 0;  ///< 1 << area
  bool hit = false;
};

enum class NavPathStatus { Invalid = 0, Partial, Complete };

struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  std::vector<Vec3> corners;  ///< start, turning points, end
  float Length() const;
};

struct NavLoadReport {
  NavStatus status = NavStatus::Ok;
  bool fromCache = false;  // loaded from <cache dir>/<key>.navmesh
  bool cacheWritten = false;
  std::string key;
  double milliseconds = 0;  // time spent loading or baking
};

class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;
  NavMesh(NavMesh&&) noexcept;
  NavMesh& operator=(NavMesh&&) noexcept;

  // Bakes `geometry`; `name` (the level) appears in log lines.
  NavStatus Bake(const NavGeometry& geometry, const NavSettings& settings, std::string_view name);

  // Loads <cacheDir>/<key>.navmesh when it is valid for this content, else bakes
  // and writes it. A bad cache file is logged as a warning and replaced; a
  // cache that cannot be written costs only a warning. An empty cacheDir bakes.
  NavLoadReport LoadOrBake(const NavGeometry& geometry, const NavSettings& settings,
                           const std::string& cacheDir, std::string_view name);

  void Unload();
  bool IsLoaded() const;

  // [m] A query point farther than this outside the mesh's bounds finds
  // nothing: Detour's nearest point on a polygon fails once the squared
  // distance to it overflows a float (past some 1e19 m).
  static constexpr float kFarthestQuery = 1.0e15f;

  // Nearest mesh point within `maxDistance` (3D) of `point`, on the areas of
  // `areaMask`. False, with hit->hit false and polyRef 0, when there is none.
  bool SamplePosition(const Vec3& point, float maxDistance, uint32_t areaMask,
                      NavMeshHit* hit) const;
  // Nearest mesh point within a (x, y, z) half-extents box; the raw Detour search.
  bool FindNearest(const Vec3& point, const Vec3& halfExtents, uint32_t areaMask,
                   NavMeshHit* hit) const;
  // Nearest mesh point for an agent standing at `point` (within the crowd's
  // placement distance) and for a destination (within the target distance).
  bool FindPlacement(const Vec3& point, uint32_t areaMask, NavMeshHit* hit) const;
  bool FindDestination(const Vec3& point, uint32_t areaMask, NavMeshHit* hit) const;
  // Path corners from `from` to `to`; both ends are snapped within the crowd
  // search distances. Partial when `to` cannot be reached (the path ends at
  // the nearest reachable point).
  bool CalculatePath(const Vec3& from, const Vec3& to, uint32_t areaMask, NavPath* path) const;

  // The bake input's stable key: the same content and settings always give
  // the same 16 hex digits, on every machine and run.
  static std::string ContentKey(const NavGeometry& geometry, const NavSettings& settings);

  const NavSettings& Settings() const { return settings_; }
  int PolygonCount() const;
  // Fills a Detour filter for `areaMask` with the settings' area costs.
  void FillFilter(uint32_t areaMask, dtQueryFilter* filter) const;

  dtNavMesh* Detour() const { return mesh_; }
  dtNavMeshQuery* Query() const { return query_; }

 private:
  bool Adopt(unsigned char* data, int size,
             std::string* error);  // takes ownership of dtAlloc'd data
  bool ReadCache(const std::string& path, const std::string& key, std::string* reason);
  bool WriteCache(const std::string& path, const std::string& key) const;

  NavSettings settings_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::vector<unsigned char> rawData_;  // the tile as baked, for writing the cache
};

}  // namespace engine
