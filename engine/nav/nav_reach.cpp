/*
 * Floods a navigation mesh from a starting spot along its polygon links, then finds nearest points
 * either among the polygons reached or over the whole mesh. Build resets the state, picks the
 * start polygon through the shared Search and collects polygon references in reached_; Nearest
 * filters Search by that set and NearestAny does not. The mesh is kept as a plain pointer, so it
 * must outlive this object, and until Build has run both queries find nothing.
 */
#include "engine/nav/nav_reach.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float Across(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

bool NavReach::Build(const NavMesh& mesh, const Vec3& from, float searchDistance) {
  // Set before the checks below, so NearestAny can still search the mesh after a Build that found
  // no start.
  mesh_ = &mesh;
  reached_.clear();
  total_ = 0;
  start_ = NavMeshHit{};
  const dtNavMesh* nav = mesh.Detour();
  // Written as a negated comparison so that a NaN distance is refused too.
  if (!mesh.IsLoaded() || !nav || !Finite(from) || !(searchDistance > 0)) return false;
  for (int i = 0; i < nav->getMaxTiles(); ++i) {
    const dtMeshTile* tile = nav->getTile(i);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p)
      total_ += tile->polys[p].getType() == DT_POLYTYPE_GROUND;
  }
  const float height = mesh.Settings().crowd.searchHeight;
  NavMeshHit start;
  if (!NearestAny(from, Vec3(searchDistance, height, searchDistance), &start)) return false;
  // The search area is a box, whose corners lie beyond the radius: with a distance of 2, a point
  // 1.9 off in both x and z is about 2.69 away.
  if (Across(start.position, from) > searchDistance) return false;
  start_ = start;
  std::vector<dtPolyRef> open = {static_cast<dtPolyRef>(start.polyRef)};
  reached_.insert(start.polyRef);
  while (!open.empty()) {
    const dtPolyRef ref = open.back();
    open.pop_back();
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(nav->getTileAndPolyByRef(ref, &tile, &poly))) continue;
    // Links form a list of indices within the tile. insert reports true on the first visit alone,
    // so a polygon is queued once and the flood ends even when links run in circles.
    for (unsigned int l = poly->firstLink; l != DT_NULL_LINK; l = tile->links[l].next)
      if (const dtPolyRef next = tile->links[l].ref; next && reached_.insert(next).second)
        open.push_back(next);
  }
  return true;
}

bool NavReach::Nearest(const Vec3& point, const Vec3& halfExtents, NavMeshHit* hit) const {
  return Search(point, halfExtents, true, hit);
}

bool NavReach::NearestAny(const Vec3& point, const Vec3& halfExtents, NavMeshHit* hit) const {
  return Search(point, halfExtents, false, hit);
}

bool NavReach::Search(const Vec3& point, const Vec3& halfExtents, bool reachedOnly,
                      NavMeshHit* hit) const {
  *hit = NavMeshHit{};
  if (!mesh_ || !mesh_->IsLoaded() || !Finite(point) || !Finite(halfExtents)) return false;
  if (!(halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0)) return false;
  const dtNavMesh* nav = mesh_->Detour();
  const dtNavMeshQuery* query = mesh_->Query();
  // Detour turns the box into tile numbers, which a box far off or huge
  // would overflow: the box is cut to the mesh's bounds (and a box that
  // misses them finds nothing). A point past kFarthestQuery finds nothing.
  const dtMeshTile* tile = nav->getTile(0);
  if (!tile || !tile->header) return false;
  Vec3 lo = point - halfExtents, hi = point + halfExtents;
  for (int i = 0; i < 3; ++i) {
    if (point[i] < tile->header->bmin[i] - NavMesh::kFarthestQuery ||
        point[i] > tile->header->bmax[i] + NavMesh::kFarthestQuery)
      return false;
    lo[i] = std::max(lo[i], tile->header->bmin[i] - 1.0f);
    hi[i] = std::min(hi[i], tile->header->bmax[i] + 1.0f);
    if (lo[i] > hi[i]) return false;
  }
  // The cut box gets a new centre, but distances below are still measured from the original point.
  const Vec3 centre = (lo + hi) * 0.5f, extents = (hi - lo) * 0.5f;
  dtQueryFilter filter;
  mesh_->FillFilter(kNavAllAreas, &filter);
  // A wide box over a fine mesh holds many polygons: ask again with room for
  // more until every one of them fits.
  std::vector<dtPolyRef> polys(256);
  int count = 0;
  for (;;) {
    if (dtStatusFailed(query->queryPolygons(&centre.x, &extents.x, &filter, polys.data(), &count,
                                            static_cast<int>(polys.size()))))
      return false;
    // A full buffer may mean that some polygons were cut off. The size grows from 256 to 1024,
    // 4096 and so on, and after six steps reaches 1048576, where the loop accepts what it has.
    if (count < static_cast<int>(polys.size()) || polys.size() >= (1u << 20)) break;
    polys.resize(polys.size() * 4);
  }
  float best = INFINITY;
  for (int i = 0; i < count; ++i) {
    const dtPolyRef ref = polys[static_cast<size_t>(i)];
    if (reachedOnly && !Reached(ref)) continue;
    float closest[3];
    if (dtStatusFailed(query->closestPointOnPoly(ref, &point.x, closest, nullptr))) continue;
    const Vec3 p(closest[0], closest[1], closest[2]);
    // A polygon can meet the box while its closest point lies above or below it, so the height is
    // checked again.
    if (std::abs(p.y - point.y) > halfExtents.y) continue;
    const float d = Across(p, point);
    // On a tie the polygon found first stays.
    if (d >= best) continue;
    best = d;
    unsigned char area = 0;
    nav->getPolyArea(ref, &area);
    hit->position = p;
    hit->distance = d;
    hit->polyRef = ref;
    hit->area = area;
    hit->mask = 1u << area;
    hit->hit = true;
  }
  return hit->hit;
}

}  // namespace engine
