#pragma once
// NavReach: the part of a baked navigation mesh an agent can walk to from one
// spot, found by following the polygon links outward from the polygon under
// it. It answers "can someone standing here get there at all", which a path
// search answers only up to its node budget.
//
// Limits: links only (the mesh has no off-mesh connections); every area
// counts as walkable, as the leaders walk all of them.
#include <cstddef>
#include <cstdint>
#include <unordered_set>

#include "engine/core/math.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class NavReach {
 public:
  // Floods `mesh` from the polygon nearest `from` within `searchDistance`
  // (horizontally; the mesh's crowd search height vertically). False, with
  // nothing reached, when there is no mesh or no polygon that close.
  bool Build(const NavMesh& mesh, const Vec3& from, float searchDistance);

  bool Reached(uint64_t polyRef) const { return reached_.count(polyRef) != 0; }
  size_t ReachedCount() const { return reached_.size(); }
  size_t PolygonCount() const { return total_; }
  const NavMeshHit& Start() const { return start_; }

  // The reached point nearest `point` inside the box `point` +- halfExtents
  // (the distance is measured across the ground, the height only bounds the
  // box). False when no reached polygon meets the box.
  bool Nearest(const Vec3& point, const Vec3& halfExtents, NavMeshHit* hit) const;
  // The same over the whole mesh, reached or not: tells a spot cut off from
  // the start from one with no ground at all. Both find nothing for a point
  // farther than NavMesh::kFarthestQuery outside the mesh.
  bool NearestAny(const Vec3& point, const Vec3& halfExtents, NavMeshHit* hit) const;

 private:
  bool Search(const Vec3& point, const Vec3& halfExtents, bool reachedOnly, NavMeshHit* hit) const;

  const NavMesh* mesh_ = nullptr;
  std::unordered_set<uint64_t> reached_;
  size_t total_ = 0;
  NavMeshHit start_;
};

}  // namespace engine
