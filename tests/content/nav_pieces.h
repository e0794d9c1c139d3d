#pragma once
// Ground polygons of a baked navigation mesh that cannot be walked to from a
// point: a closed yard or a sliver behind a building is an island that agents
// placed there never leave. One vertex of each such polygon, for the message.
#include <DetourNavMesh.h>

#include <set>
#include <vector>

#include "engine/nav/nav_mesh.h"

namespace nav_test {

struct CutOff {
  std::vector<engine::Vec3> first;  ///< a vertex of each polygon cut off
  size_t polygons = 0;              ///< ground polygons in the whole mesh
};

inline CutOff CutOffPolygons(const engine::NavMesh& mesh, uint64_t startRef) {
  CutOff out;
  const dtNavMesh* nav = mesh.Detour();
  if (!nav) return out;
  std::set<dtPolyRef> all, seen;
  for (int i = 0; i < nav->getMaxTiles(); ++i) {
    const dtMeshTile* tile = nav->getTile(i);
    if (!tile || !tile->header) continue;
    dtPolyRef base = nav->getPolyRefBase(tile);
    for (int p = 0; p < tile->header->polyCount; ++p)
      if (tile->polys[p].getType() == DT_POLYTYPE_GROUND) all.insert(base | static_cast<dtPolyRef>(p));
  }
  out.polygons = all.size();
  std::vector<dtPolyRef> open = {static_cast<dtPolyRef>(startRef)};
  seen.insert(open[0]);
  while (!open.empty()) {
    dtPolyRef ref = open.back();
    open.pop_back();
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(nav->getTileAndPolyByRef(ref, &tile, &poly))) continue;
    for (unsigned int l = poly->firstLink; l != DT_NULL_LINK; l = tile->links[l].next)
      if (dtPolyRef next = tile->links[l].ref; next && seen.insert(next).second) open.push_back(next);
  }
  for (dtPolyRef ref : all) {
    if (seen.count(ref)) continue;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    nav->getTileAndPolyByRef(ref, &tile, &poly);
    const float* v = &tile->verts[poly->verts[0] * 3];
    out.first.emplace_back(v[0], v[1], v[2]);
  }
  return out;
}

}  // namespace nav_test
