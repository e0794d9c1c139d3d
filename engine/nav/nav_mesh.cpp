// [SECTION] settings check
// [SECTION] bake
// [SECTION] content key and cache file
// [SECTION] queries
#include "engine/nav/nav_mesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/platform/log.h"

namespace engine {

// Has no default case, so a compiler with switch warnings can point out a newly added status that
// lacks a name. A value cast from outside the enum falls through to "unknown".
std::string_view NavStatusName(NavStatus s) {
  switch (s) {
    case NavStatus::Ok:
      return "ok";
    case NavStatus::InvalidSettings:
      return "invalid settings";
    case NavStatus::InvalidGeometry:
      return "invalid geometry";
    case NavStatus::NoWalkableGround:
      return "no walkable ground";
    case NavStatus::TooLarge:
      return "too large";
    case NavStatus::BuildFailed:
      return "build failed";
  }
  return "unknown";
}

// Sums the straight distances between neighbouring corners. Starting at index 1 makes a path with
// no corners or a single one measure 0. Corners (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7.
float NavPath::Length() const {
  float len = 0;
  for (size_t i = 1; i < corners.size(); ++i) len += glm::distance(corners[i - 1], corners[i]);
  return len;
}

namespace {

constexpr int kMaxCellsPerSide = 4000;
// Size of the node pool a Detour search works with. A search that runs out of nodes may stop short
// of the goal, which CalculatePath then reports as a partial path.
constexpr int kQueryNodes = 4096;
// CalculatePath keeps a polygon buffer of this length on the stack, so raising it costs stack
// space in each call.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxStraightPath = 512;
// Bumped whenever the bake or the file layout changes, so old caches miss.
constexpr uint32_t kCacheFormat = 2;  // 2: solid boxes are solid all through
constexpr char kCacheMagic[4] = {'T', 'N', 'A', 'V'};

// ============================================================================
// [SECTION] settings check
// ============================================================================

// Settings built in code skip the file checks, so the bake checks them again.
std::string CheckSettings(const NavSettings& s) {
  // Returns the message for the first setting that breaks a rule, or an empty string when all
  // pass. The finite test comes first in each check because NaN compares false with everything: a
  // NaN radius would slip past "radius <= 0" alone.
  const auto& a = s.agent;
  const auto& b = s.bake;
  auto finite = [](float v) { return std::isfinite(v); };
  if (!finite(a.radius) || a.radius <= 0) return "agent.radius must be > 0";
  if (!finite(a.height) || a.height <= 0) return "agent.height must be > 0";
  if (!finite(a.maxClimb) || a.maxClimb < 0) return "agent.maxClimb must be >= 0";
  if (!finite(a.maxSlope) || a.maxSlope < 0 || a.maxSlope >= 90)
    return "agent.maxSlope must be in [0, 90)";
  // Bake divides by both cell sizes, so the lower limit also keeps those divisions away from zero.
  if (!finite(b.cellSize) || b.cellSize < 0.01f) return "bake.cellSize must be >= 0.01";
  if (!finite(b.cellHeight) || b.cellHeight < 0.01f) return "bake.cellHeight must be >= 0.01";
  if (b.vertsPerPoly < 3 || b.vertsPerPoly > DT_VERTS_PER_POLYGON)
    return "bake.vertsPerPoly must be in [3, 6]";
  // Bake squares these into cell counts, so the upper limit of 1000 keeps the result at 1,000,000
  // at most, well inside an int.
  if (b.minRegionSize < 0 || b.minRegionSize > 1000 || b.mergeRegionSize < 0 ||
      b.mergeRegionSize > 1000)
    return "bake region sizes must be in [0, 1000]";
  if (!finite(b.maxEdgeLength) || b.maxEdgeLength < 0) return "bake.maxEdgeLength must be >= 0";
  if (!finite(b.maxEdgeError) || b.maxEdgeError < 0) return "bake.maxEdgeError must be >= 0";
  if (!finite(b.detailSampleDistance) || b.detailSampleDistance < 0)
    return "bake.detailSampleDistance must be >= 0";
  if (!finite(b.detailSampleMaxError) || b.detailSampleMaxError < 0)
    return "bake.detailSampleMaxError must be >= 0";
  return {};
}

// ============================================================================
// [SECTION] bake
// ============================================================================

// Keeps the first Recast error so the bake can name it in its one log line.
class BakeContext : public rcContext {
 public:
  // Logging has to be switched on in the base class, since rcContext does not call doLog while it
  // is disabled.
  BakeContext() : rcContext(true) {}
  std::string firstError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    // The text is copied because Recast's message buffer lasts only for the call. Later errors are
    // dropped, as they often just follow from the first.
    if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, std::max(0, len));
  }
};

// Recast objects come from Recast's own allocator and must go back through the matching rcFree
// function, not delete. Overloading on the pointer type lets one deleter serve every RcPtr, so
// each early return in Bake releases whatever was built so far.
struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <typename T>
using RcPtr = std::unique_ptr<T, RecastFree>;

// Recast reserves area 0 for "nothing here", so our area n travels as n + 1.
unsigned char RecastArea(uint8_t navArea) {
  return navArea == kNavAreaNotWalkable ? RC_NULL_AREA : static_cast<unsigned char>(navArea + 1);
}

}  // namespace

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() { Unload(); }

// The raw Detour pointers must be nulled in the source, or both destructors would free the same
// mesh and query. The source ends up unloaded.
NavMesh::NavMesh(NavMesh&& o) noexcept
    : settings_(std::move(o.settings_)), mesh_(o.mesh_), query_(o.query_) {
  o.mesh_ = nullptr;
  o.query_ = nullptr;
}

NavMesh& NavMesh::operator=(NavMesh&& o) noexcept {
  if (this != &o) {
    // Frees the current mesh before its pointers are overwritten, which would otherwise leak it.
    // The self-assignment test above matters here, because unloading first would destroy the very
    // mesh being moved.
    Unload();
    settings_ = std::move(o.settings_);
    mesh_ = o.mesh_;
    query_ = o.query_;
    o.mesh_ = nullptr;
    o.query_ = nullptr;
  }
  return *this;
}

// The query goes first because it holds a pointer to the mesh. Nulling both pointers makes a
// second call harmless, which Bake, Adopt and the destructor rely on when they unload without
// checking.
void NavMesh::Unload() {
  if (query_) dtFreeNavMeshQuery(query_);
  if (mesh_) dtFreeNavMesh(mesh_);
  query_ = nullptr;
  mesh_ = nullptr;
}

bool NavMesh::IsLoaded() const { return mesh_ != nullptr && query_ != nullptr; }

int NavMesh::PolygonCount() const {
  if (!mesh_) return 0;
  // The const pointer is needed: Detour's public getTile is the const one, and calling through the
  // non-const mesh_ would select a private overload and fail to compile. An unused tile slot has a
  // null header and is skipped.
  const dtNavMesh* m = mesh_;
  int n = 0;
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* t = m->getTile(i);
    if (t && t->header) n += t->header->polyCount;
  }
  return n;
}

// Common last step of Bake and ReadCache: turns a block of tile data into a live mesh and query.
// The block must come from dtAlloc and belongs to this method from the call on, so callers must
// not free it even when false is returned. Any failure leaves the mesh unloaded.
bool NavMesh::Adopt(unsigned char* data, int size, std::string* error) {
  Unload();
  mesh_ = dtAllocNavMesh();
  query_ = dtAllocNavMeshQuery();
  if (!mesh_ || !query_) {
    dtFree(data);
    Unload();
    *error = "out of memory";
    return false;
  }
  // On failure the mesh has not taken the data, so it is still ours to free.
  if (dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    Unload();
    *error = "Detour rejected the mesh data";
    return false;
  }
  if (dtStatusFailed(query_->init(mesh_, kQueryNodes))) {
    // By now the mesh owns the data, so Unload releases it too. A dtFree here as in the branches
    // above would free it twice.
    Unload();
    *error = "Detour could not set up its queries";
    return false;
  }
  return true;
}

namespace {

// A solid box is solid all through: the ground inside a building (a box
// higher than an agent) must not become a walled-in room of its own. Its
// footprint, from a step below its foot to its top, is marked unwalkable.
void MarkSolidBoxes(rcContext* ctx, const NavGeometry& geometry, float climb,
                    rcCompactHeightfield& chf) {
  for (const NavBox& box : geometry.boxes) {
    if (box.area != kNavAreaNotWalkable) continue;  // a platform keeps its walkable top
    std::vector<Vec2> pts;
    float ymin = 1e30f, ymax = -1e30f;
    // The three low bits of i choose the sign on each axis, which visits all eight corners: i = 5
    // (binary 101) gives +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
      Vec3 corner((i & 1) ? box.halfExtents.x : -box.halfExtents.x,
                  (i & 2) ? box.halfExtents.y : -box.halfExtents.y,
                  (i & 4) ? box.halfExtents.z : -box.halfExtents.z);
      Vec3 w = box.centre + box.rotation * corner;
      // Only x and z form the footprint, so from here on a Vec2's y holds world z. The height is
      // kept apart as ymin and ymax. Working from rotated corners makes tilted boxes come out
      // right as well.
      pts.emplace_back(w.x, w.z);
      ymin = std::min(ymin, w.y);
      ymax = std::max(ymax, w.y);
    }
    // Convex hull of the footprint (monotone chain), counter-clockwise.
    std::sort(pts.begin(), pts.end(),
              [](const Vec2& p, const Vec2& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
    auto cross = [](const Vec2& o, const Vec2& p, const Vec2& q) {
      return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
    };
    // Both passes together can briefly hold more points than the input has, so the buffer has
    // twice its size. k counts the points kept so far.
    std::vector<Vec2> hull(2 * pts.size());
    size_t k = 0;
    // Lower half of the hull, from left to right. A cross product of zero or less means the last
    // kept point makes no left turn, so it is dropped. Zero covers duplicates too: an upright box
    // projects its eight corners onto four points, each twice.
    for (size_t i = 0; i < pts.size(); ++i) {
      while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
      hull[k++] = pts[i];
    }
    // Upper half, walking back from right to left. The limit t stops this pass from popping points
    // that belong to the finished lower half.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
      while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
      hull[k++] = pts[i - 1];
    }
    // The second pass ends on the starting point again, so the last entry is cut off. An upright
    // box is left with four corners.
    hull.resize(k > 1 ? k - 1 : k);
    // A footprint squeezed to a line or a point encloses no area, so there is nothing to mark.
    if (hull.size() < 3) continue;
    std::vector<float> verts;
    for (const Vec2& h : hull) {
      verts.push_back(h.x);
      verts.push_back(ymin);
      verts.push_back(h.y);
    }
    // Recast reads only x and z of these vertices. The height range comes from the two arguments
    // after the count, so ground under or above the box outside that range keeps its area.
    rcMarkConvexPolyArea(ctx, verts.data(), static_cast<int>(hull.size()), ymin - climb, ymax,
                         RC_NULL_AREA, chf);
  }
}

}  // namespace

NavStatus NavMesh::Bake(const NavGeometry& geometry, const NavSettings& settings,
                        std::string_view name) {
  // Unloading before any check is what makes a failed bake leave an empty mesh rather than the
  // previous level's. The settings are stored at once too, because later queries read area costs
  // and search distances from them.
  Unload();
  settings_ = settings;
  // Every failure in this method returns through here, directly or by way of recastFail, which
  // gives one log line per failed bake.
  auto fail = [&](NavStatus status, std::string_view why) {
    LogError(fmt::format("NAV: bake of {} failed: {}", name, why));
    return status;
  };

  if (std::string bad = CheckSettings(settings); !bad.empty())
    return fail(NavStatus::InvalidSettings, bad);
  if (std::string bad; !ValidateNavGeometry(geometry, &bad))
    return fail(NavStatus::InvalidGeometry, bad);

  NavTriangleSoup soup;
  BuildNavTriangleSoup(geometry, &soup);
  if (soup.indices.empty()) return fail(NavStatus::NoWalkableGround, "no walkable ground");

  const auto& a = settings.agent;
  const auto& b = settings.bake;
  rcConfig cfg;
  // Recast counts in cells, so the lines below convert from metres and degrees. Fields not set
  // here stay zero.
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = b.cellSize;
  cfg.ch = b.cellHeight;
  cfg.walkableSlopeAngle = a.maxSlope;
  // Rounding leans to the strict side: height and radius go up, climb goes down, so the mesh does
  // not promise room the agent lacks. With 0.3 m cell height, a height of 2.0 m becomes 7 cells
  // and a climb of 0.5 m becomes 1. With 0.2 m cells, a radius of 0.5 m becomes 3.
  cfg.walkableHeight = static_cast<int>(std::ceil(a.height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(a.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(a.radius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(b.maxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = b.maxEdgeError;
  // The settings give the side of a square in cells while Recast wants an area: a side of 8
  // becomes 64 cells.
  cfg.minRegionArea = b.minRegionSize * b.minRegionSize;
  cfg.mergeRegionArea = b.mergeRegionSize * b.mergeRegionSize;
  cfg.maxVertsPerPoly = b.vertsPerPoly;
  // This setting is a multiple of the cell size: 6 with 0.2 m cells samples heights every 1.2 m.
  // Below 0.9 it becomes 0, which turns the extra height samples off.
  cfg.detailSampleDist = b.detailSampleDistance < 0.9f ? 0 : cfg.cs * b.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * b.detailSampleMaxError;
  // The agent's own height above the highest surface, so tops have headroom.
  Vec3 lo = soup.boundsMin, hi = soup.boundsMax + Vec3(0, a.height, 0);
  std::memcpy(cfg.bmin, &lo.x, sizeof(float) * 3);
  std::memcpy(cfg.bmax, &hi.x, sizeof(float) * 3);
  // Measured in floating point and tested before rcCalcGridSize, which casts to int and could
  // overflow on a huge level. At 0.2 m cells, a side of 1000 m needs about 5000 cells and is
  // refused.
  double cellsX = std::ceil((hi.x - lo.x) / cfg.cs), cellsZ = std::ceil((hi.z - lo.z) / cfg.cs);
  if (cellsX > kMaxCellsPerSide || cellsZ > kMaxCellsPerSide)
    return fail(NavStatus::TooLarge,
                fmt::format("the level spans {} x {} cells, more than {} a side; raise "
                            "bake.cellSize",
                            cellsX, cellsZ, kMaxCellsPerSide));
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // rcCalcGridSize rounds to the nearest cell, so a very narrow level can come out as 0 wide: 0.05
  // m at 0.2 m cells does. At least one cell keeps the grid usable.
  cfg.width = std::max(cfg.width, 1);
  cfg.height = std::max(cfg.height, 1);

  // Areas by hand rather than rcMarkWalkableTriangles, which only knows one area.
  const float walkableY = std::cos(a.maxSlope * math::kDeg2Rad);
  const int nt = static_cast<int>(soup.areas.size());
  // Triangles start out as not walkable and keep that value unless they pass the tests below. They
  // are still rasterized, so walls and steep slopes go on blocking the ground around them.
  std::vector<unsigned char> areas(nt, RC_NULL_AREA);
  for (int i = 0; i < nt; ++i) {
    if (soup.areas[i] == kNavAreaNotWalkable) continue;
    const float* v0 = &soup.verts[soup.indices[i * 3 + 0] * 3];
    const float* v1 = &soup.verts[soup.indices[i * 3 + 1] * 3];
    const float* v2 = &soup.verts[soup.indices[i * 3 + 2] * 3];
    Vec3 e0(v1[0] - v0[0], v1[1] - v0[1], v1[2] - v0[2]);
    Vec3 e1(v2[0] - v0[0], v2[1] - v0[1], v2[2] - v0[2]);
    // The winding decides which side is up: (0,0,0), (0,0,1), (1,0,0) gives the normal (0,1,0). A
    // triangle wound the other way has a negative n.y and stays unwalkable.
    Vec3 n = glm::cross(e0, e1);
    float len = glm::length(n);
    // Dividing by the length gives the cosine of the slope: with a 60 degree limit, n.y / len must
    // exceed 0.5. The length test comes first because a triangle without area has no normal and
    // would divide by zero.
    if (len > 0 && n.y / len > walkableY) areas[i] = RecastArea(soup.areas[i]);
  }

  BakeContext ctx;
  // Adds the first error Recast logged to the step's name. Some steps can fail without logging
  // one, and then the name stands alone.
  auto recastFail = [&](std::string_view step) {
    return fail(NavStatus::BuildFailed, ctx.firstError.empty()
                                            ? std::string(step)
                                            : fmt::format("{} ({})", step, ctx.firstError));
  };

  RcPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return recastFail("could not create the height field");
  const int nv = static_cast<int>(soup.verts.size() / 3);
  if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nv, soup.indices.data(), areas.data(), nt,
                            *solid, cfg.walkableClimb))
    return recastFail("could not rasterize the geometry");

  // The order matters. This filter makes low obstacles walkable again when they are within
  // climbing reach of walkable ground, so it must run before the ledge filter or it could undo
  // that one's work.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return recastFail("could not build the compact height field");
  // The compact field holds all that the later steps need, so the larger voxel data is released
  // early to lower peak memory.
  solid.reset();
  // Has to happen before the erosion, so that the agent's radius is also kept clear around the
  // marked boxes, and before the regions, so that none forms inside a box.
  MarkSolidBoxes(&ctx, geometry, a.maxClimb, *chf);
  // Shrinks the ground by the agent's radius. Paths can then treat the agent as a point and run
  // along the mesh's edge without its body entering a wall.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
    return recastFail("could not erode the walkable area");
  // rcBuildRegions grows its regions from this distance field, so it must be built first.
  if (!rcBuildDistanceField(&ctx, *chf)) return recastFail("could not build the distance field");
  // The border size is 0 because this single tile has no neighbours to be stitched to.
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return recastFail("could not build regions");

  RcPtr<rcContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return recastFail("could not build contours");
  // Recast has succeeded here but found nothing to outline, so this is reported as missing ground
  // rather than a failed build.
  if (cset->nconts == 0) return fail(NavStatus::NoWalkableGround, "no walkable ground");

  RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
    return recastFail("could not build the polygon mesh");
  if (pmesh->npolys == 0) return fail(NavStatus::NoWalkableGround, "no walkable ground");
  // Detour refuses this many vertices as well, because its polygons store 16-bit vertex indices.
  // Testing here lets the caller see TooLarge instead of a general BuildFailed.
  if (pmesh->nverts >= 0xffff)
    return fail(NavStatus::TooLarge,
                fmt::format("{} mesh vertices, more than one tile holds", pmesh->nverts));

  RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                       cfg.detailSampleMaxError, *dmesh))
    return recastFail("could not build the detail mesh");
  // The detail mesh was the last step to read the compact field, which is why it is released only
  // now.
  chf.reset();
  cset.reset();

  // Back to our area ids; the flags carry the area's mask bit for filtering.
  for (int i = 0; i < pmesh->npolys; ++i) {
    // Undoes the shift made by RecastArea. Area 2 arrives as 3, is stored as 2 and gets the flag 1
    // << 2 = 4, the same bit a caller sets in areaMask. The flags field has 16 bits, so areas 0 to
    // 15 can be expressed.
    unsigned char area = pmesh->areas[i] == RC_NULL_AREA ? 0 : pmesh->areas[i] - 1;
    pmesh->areas[i] = area;
    pmesh->flags[i] = static_cast<unsigned short>(1u << area);
  }

  dtNavMeshCreateParams params;
  // Zeroing also declares that there are no off-mesh connections and places the tile at grid
  // position 0, 0.
  std::memset(&params, 0, sizeof(params));
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These three are in metres, unlike their namesakes in cfg, which count cells.
  params.walkableHeight = a.height;
  params.walkableRadius = a.radius;
  params.walkableClimb = a.maxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  // The bounding volume tree lets box searches such as the one in FindNearest skip most polygons
  // instead of testing them all.
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size))
    return fail(NavStatus::BuildFailed, "Detour could not create the mesh data");
  // Ownership of data passes to Adopt, so nothing is freed here on either outcome.
  if (std::string error; !Adopt(data, size, &error)) return fail(NavStatus::BuildFailed, error);
  return NavStatus::Ok;
}

// ============================================================================
// [SECTION] content key and cache file
// ============================================================================

namespace {

// FNV-1a, 64 bits: small, stable across platforms and runs, good enough to
// tell level contents apart (the file also stores the key it was made for).
class KeyHasher {
 public:
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h_ ^= b[i];
      h_ *= 0x100000001b3ull;
    }
  }
  // Splitting the value into bytes by shifting fixes their order, lowest first, so machines of
  // either endianness feed the hash the same bytes.
  void U32(uint32_t v) {
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    Bytes(b, 4);
  }
  void F(float v) {
    if (v == 0) v = 0;  // -0 and +0 bake the same mesh
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
  }
  void V(const Vec3& v) { F(v.x), F(v.y), F(v.z); }
  void Q(const Quat& q) { F(q.w), F(q.x), F(q.y), F(q.z); }
  uint64_t Value() const { return h_; }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

uint64_t Fnv(const unsigned char* data, size_t n) {
  KeyHasher h;
  h.Bytes(data, n);
  return h.Value();
}

// Written and read as raw memory, so its layout is the file's layout: two 4-byte fields, then
// three 8-byte ones, 32 bytes without padding. Any change to it needs a new kCacheFormat.
struct CacheHeader {
  char magic[4];
  uint32_t format;
  uint64_t key;
  uint64_t dataSize;
  uint64_t dataHash;
};

// Reads the hexadecimal text of ContentKey back into a number: "00000000000000ff" becomes 255.
uint64_t ParseKey(const std::string& key) { return std::strtoull(key.c_str(), nullptr, 16); }

}  // namespace

std::string NavMesh::ContentKey(const NavGeometry& g, const NavSettings& s) {
  KeyHasher h;
  // Both versions go in first, so a change of bake format or Detour data format gives a new file
  // name and old files are no longer looked up. Any new setting that affects the bake must be
  // hashed here too, or a stale mesh would be loaded.
  h.U32(kCacheFormat);
  h.U32(DT_NAVMESH_VERSION);
  h.F(s.agent.radius), h.F(s.agent.height), h.F(s.agent.maxClimb), h.F(s.agent.maxSlope);
  const auto& b = s.bake;
  h.F(b.cellSize), h.F(b.cellHeight);
  h.U32(static_cast<uint32_t>(b.minRegionSize)), h.U32(static_cast<uint32_t>(b.mergeRegionSize));
  h.F(b.maxEdgeLength), h.F(b.maxEdgeError);
  h.U32(static_cast<uint32_t>(b.vertsPerPoly));
  h.F(b.detailSampleDistance), h.F(b.detailSampleMaxError);
  // Area costs and crowd limits are applied at query time and stay out of the key.
  h.U32(static_cast<uint32_t>(g.quads.size()));
  for (const auto& q : g.quads)
    h.V(q.centre), h.F(q.size.x), h.F(q.size.y), h.Q(q.rotation), h.U32(q.area);
  h.U32(static_cast<uint32_t>(g.triangles.size()));
  for (const auto& t : g.triangles) h.V(t.a), h.V(t.b), h.V(t.c), h.U32(t.area);
  h.U32(static_cast<uint32_t>(g.boxes.size()));
  for (const auto& x : g.boxes) h.V(x.centre), h.V(x.halfExtents), h.Q(x.rotation), h.U32(x.area);
  return fmt::format("{:016x}", h.Value());
}

// Tests run from cheap to costly: header, file size, then the hash over the data. Each failure
// leaves its cause in reason, which LoadOrBake puts into its warning.
bool NavMesh::ReadCache(const std::string& path, const std::string& key, std::string* reason) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return *reason = "cannot be opened", false;
  CacheHeader head;
  if (!in.read(reinterpret_cast<char*>(&head), sizeof(head)))
    return *reason = "shorter than its header", false;
  if (std::memcmp(head.magic, kCacheMagic, 4) != 0) return *reason = "not a mesh cache", false;
  if (head.format != kCacheFormat) return *reason = "written by another version", false;
  if (head.key != ParseKey(key)) return *reason = "made for other content", false;
  std::error_code ec;
  auto fileSize = std::filesystem::file_size(path, ec);
  // Compared with the real file size before any memory is requested, so a damaged length cannot
  // trigger a huge allocation. With the 32-byte header, a file of 1032 bytes must declare 1000.
  if (ec || head.dataSize == 0 || head.dataSize != fileSize - sizeof(head))
    return *reason = "its size does not match its header", false;
  if (head.dataSize > (1ull << 31)) return *reason = "too large", false;
  auto* data = static_cast<unsigned char*>(dtAlloc(head.dataSize, DT_ALLOC_PERM));
  if (!data) return *reason = "out of memory", false;
  if (!in.read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(head.dataSize))) {
    dtFree(data);
    return *reason = "truncated", false;
  }
  if (Fnv(data, head.dataSize) != head.dataHash) {
    dtFree(data);
    return *reason = "its contents are damaged", false;
  }
  // Adopt owns the data from here and frees it if Detour rejects it, so no dtFree follows. It also
  // fills reason on failure.
  return Adopt(data, static_cast<int>(head.dataSize), reason);
}

bool NavMesh::WriteCache(const std::string& path, const std::string& key) const {
  // Looks for the first tile slot in use. An unloaded mesh has none, so the method returns false
  // before touching the disk.
  const dtMeshTile* tile = nullptr;
  const dtNavMesh* m = mesh_;
  for (int i = 0; m && i < m->getMaxTiles() && !tile; ++i)
    if (m->getTile(i) && m->getTile(i)->header) tile = m->getTile(i);
  if (!tile) return false;
  CacheHeader head;
  std::memcpy(head.magic, kCacheMagic, 4);
  head.format = kCacheFormat;
  head.key = ParseKey(key);
  head.dataSize = static_cast<uint64_t>(tile->dataSize);
  head.dataHash = Fnv(tile->data, head.dataSize);

  // Written beside and renamed over, so a crash mid-write leaves no half file
  // under the real name.
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(&head), sizeof(head));
    out.write(reinterpret_cast<const char*>(tile->data), tile->dataSize);
    // Buffered writes may report a full disk only once they are flushed, so the stream is tested
    // after this and not after each write.
    out.flush();
    if (!out) {
      // Closed before the removal because Windows does not delete a file that is still open.
      out.close();
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) std::filesystem::remove(tmp, ec);
  return !ec;
}

NavLoadReport NavMesh::LoadOrBake(const NavGeometry& geometry, const NavSettings& settings,
                                  const std::string& cacheDir, std::string_view name) {
  auto start = std::chrono::steady_clock::now();
  NavLoadReport report;
  report.key = ContentKey(geometry, settings);
  // Stamps the elapsed time and returns the report, so every exit counts its own work, including a
  // failed cache read before a bake.
  auto done = [&] {
    report.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return report;
  };

  std::string path;
  if (!cacheDir.empty()) {
    path = (std::filesystem::path(cacheDir) / (report.key + ".navmesh")).string();
    std::error_code ec;
    // A missing file is the normal first run and goes to the bake without a warning. Only a file
    // that exists but cannot be used is logged.
    if (std::filesystem::exists(path, ec)) {
      std::string reason;
      Unload();
      // The cache file holds only the mesh, so the settings must come from the caller. Area costs
      // and crowd limits are not part of the key, and may therefore differ from those in use when
      // the file was written.
      settings_ = settings;
      if (ReadCache(path, report.key, &reason)) {
        report.fromCache = true;
        return done();
      }
      LogWarning(fmt::format("NAV: cache file {} for {} is unusable ({}); baking again", path, name,
                             reason));
    }
  }

  report.status = Bake(geometry, settings, name);
  // A failed bake writes no file, so the next load tries the bake again.
  if (report.status != NavStatus::Ok || path.empty()) return done();
  std::error_code ec;
  std::filesystem::create_directories(cacheDir, ec);
  report.cacheWritten = !ec && WriteCache(path, report.key);
  if (!report.cacheWritten)
    LogWarning(fmt::format("NAV: could not write the cache file {} for {}", path, name));
  return done();
}

// ============================================================================
// [SECTION] queries
// ============================================================================

void NavMesh::FillFilter(uint32_t areaMask, dtQueryFilter* filter) const {
  // Detour accepts a polygon when its flags share a bit with the include flags. Bake stored 1 <<
  // area as the flags, so a mask of 5 (binary 101) admits areas 0 and 2. Bits above the lowest 16
  // have no counterpart and are cut off.
  filter->setIncludeFlags(static_cast<unsigned short>(areaMask & 0xFFFFu));
  filter->setExcludeFlags(0);
  for (int i = 0; i < kNavMaxAreas; ++i)
    filter->setAreaCost(i, settings_.AreaCost(static_cast<uint8_t>(i)));
}

namespace {
bool FiniteVec(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

bool NavMesh::FindNearest(const Vec3& point, const Vec3& halfExtents, uint32_t areaMask,
                          NavMeshHit* hit) const {
  *hit = NavMeshHit{};
  if (!IsLoaded() || !FiniteVec(point) || !FiniteVec(halfExtents)) return false;
  if (halfExtents.x <= 0 || halfExtents.y <= 0 || halfExtents.z <= 0) return false;
  // A mask without any of the 16 usable bits matches no polygon, so the search is skipped.
  if ((areaMask & 0xFFFFu) == 0) return false;

  // Detour walks its tile grid over the whole search box, so a huge box is
  // trimmed to what can still reach the mesh; a box that misses it is a miss.
  const dtNavMesh* m = mesh_;
  // The mesh has a single tile, so tile 0 carries the bounds of the whole level.
  const dtMeshTile* tile = m->getTile(0);
  if (!tile || !tile->header) return false;
  Vec3 lo(tile->header->bmin[0], tile->header->bmin[1], tile->header->bmin[2]);
  Vec3 hi(tile->header->bmax[0], tile->header->bmax[1], tile->header->bmax[2]);
  Vec3 ext = halfExtents;
  for (int i = 0; i < 3; ++i) {
    if (point[i] + ext[i] < lo[i] || point[i] - ext[i] > hi[i]) return false;
    if (point[i] < lo[i] - kFarthestQuery || point[i] > hi[i] + kFarthestQuery) return false;
    // Trims each half extent to the distance of the farther bound plus 1 m. With bounds of 0 to
    // 100, a point at 10 and an extent of 1,000,000, it becomes 90 + 1 = 91, which still covers
    // the level. The extra metre keeps the box from collapsing on an axis where the mesh is flat.
    ext[i] =
        std::min(ext[i], std::max(std::abs(point[i] - lo[i]), std::abs(point[i] - hi[i])) + 1.0f);
  }

  dtQueryFilter filter;
  FillFilter(areaMask, &filter);
  dtPolyRef ref = 0;
  float nearest[3];
  // Detour reports success even when the box holds no matching polygon and leaves ref at 0, so
  // both must be tested.
  if (dtStatusFailed(query_->findNearestPoly(&point.x, &ext.x, &filter, &ref, nearest)) || ref == 0)
    return false;
  unsigned char area = 0;
  m->getPolyArea(ref, &area);
  hit->position = Vec3(nearest[0], nearest[1], nearest[2]);
  hit->distance = glm::distance(hit->position, point);
  hit->polyRef = ref;
  hit->area = area;
  hit->mask = 1u << area;
  hit->hit = true;
  return true;
}

bool NavMesh::SamplePosition(const Vec3& point, float maxDistance, uint32_t areaMask,
                             NavMeshHit* hit) const {
  *hit = NavMeshHit{};
  if (!std::isfinite(maxDistance) || maxDistance <= 0) return false;
  // Searched into a local, so a point rejected by the distance test does not leak into the
  // caller's hit.
  NavMeshHit found;
  // The box corners lie about 1.73 times maxDistance away: a limit of 2 m could return a point up
  // to 3.46 m off.
  if (!FindNearest(point, Vec3(maxDistance), areaMask, &found)) return false;
  // The box reaches into its corners; only the sphere counts.
  if (found.distance > maxDistance) return false;
  *hit = found;
  return true;
}

bool NavMesh::FindPlacement(const Vec3& point, uint32_t areaMask, NavMeshHit* hit) const {
  const auto& c = settings_.crowd;
  // Unlike SamplePosition, the box is not cut down to a sphere, so a hit in its corner may lie
  // farther away than placeSearchDistance. Height has its own limit.
  return FindNearest(point, Vec3(c.placeSearchDistance, c.searchHeight, c.placeSearchDistance),
                     areaMask, hit);
}

bool NavMesh::FindDestination(const Vec3& point, uint32_t areaMask, NavMeshHit* hit) const {
  const auto& c = settings_.crowd;
  return FindNearest(point, Vec3(c.targetSearchDistance, c.searchHeight, c.targetSearchDistance),
                     areaMask, hit);
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, uint32_t areaMask,
                            NavPath* path) const {
  *path = NavPath{};
  NavMeshHit start, end;
  // Both ends are snapped under the same mask that the search uses, so the path starts and ends on
  // polygons the filter allows.
  if (!FindPlacement(from, areaMask, &start) || !FindDestination(to, areaMask, &end)) return false;

  dtQueryFilter filter;
  FillFilter(areaMask, &filter);
  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  dtStatus st =
      query_->findPath(static_cast<dtPolyRef>(start.polyRef), static_cast<dtPolyRef>(end.polyRef),
                       &start.position.x, &end.position.x, &filter, polys, &npolys, kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return false;
  Vec3 goal = end.position;
  // The second test also catches a route cut off at kMaxPathPolys, where Detour succeeds but the
  // last polygon is not the goal's.
  bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[npolys - 1] != end.polyRef;
  if (partial) {
    float p[3];
    // The wanted end lies outside the polygons that were reached, so the goal moves to the nearest
    // point on the last of them. findStraightPath needs its end on the corridor it is given.
    if (dtStatusFailed(query_->closestPointOnPoly(polys[npolys - 1], &end.position.x, p, nullptr)))
      return false;
    goal = Vec3(p[0], p[1], p[2]);
  }
  float verts[kMaxStraightPath * 3];
  int nverts = 0;
  // Pulls the polygon corridor tight into a line that bends only where it must, which yields the
  // corners. The two null arguments decline the per-corner flags and polygon references.
  if (dtStatusFailed(query_->findStraightPath(&start.position.x, &goal.x, polys, npolys, verts,
                                              nullptr, nullptr, &nverts, kMaxStraightPath)))
    return false;
  path->corners.reserve(nverts);
  for (int i = 0; i < nverts; ++i)
    path->corners.emplace_back(verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]);
  path->status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  return true;
}

}  // namespace engine
