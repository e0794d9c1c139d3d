#pragma once
// Navigation settings: the agent the mesh is baked for, the bake's voxel and
// region sizes, the crowd's limits and the named area types.
//
// Area ids double as bit numbers of an area mask (bit i = area i), so a
// designer's "Walkable | Road" mask is (1 << 0) | (1 << 3). Detour keeps poly
// flags in 16 bits, which is why at most 16 areas exist.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr int kNavMaxAreas = 16;
// Geometry tagged with this area is solid only: it blocks agents and carries no mesh.
inline constexpr uint8_t kNavAreaNotWalkable = 0xFF;
inline constexpr uint32_t kNavAllAreas = 0xFFFFFFFFu;

struct NavAreaType {
  std::string name;
  uint8_t id = 0;     ///< [0, 15] also the bit of the area in a mask
  float cost = 1.0f;  ///< [>0] path cost per metre, relative to 1
};

struct NavAgentSettings {
  float radius = 0.5f;     ///< [m] [>0] radius the mesh is eroded by
  float height = 2.0f;     ///< [m] [>0] clearance needed under ceilings
  float maxClimb = 0.4f;   ///< [m] [>=0] step height an agent walks up
  float maxSlope = 45.0f;  ///< [deg] [0, 90) steepest walkable ground
};

struct NavBakeSettings {
  float cellSize = 0.2f;              ///< [m] [>0] horizontal voxel size
  float cellHeight = 0.1f;            ///< [m] [>0] vertical voxel size
  int minRegionSize = 8;              ///< [cells] [>=0] side of the smallest island kept
  int mergeRegionSize = 20;           ///< [cells] [>=0] regions smaller than this side merge
  float maxEdgeLength = 12.0f;        ///< [m] [>=0] longest border edge, 0 = unlimited
  float maxEdgeError = 1.3f;          ///< [cells] [>=0] border simplification tolerance
  int vertsPerPoly = 6;               ///< [3, 6] vertices per mesh polygon
  float detailSampleDistance = 6.0f;  ///< [cells] [0 or >=0.9] detail sampling, 0 = none
  float detailSampleMaxError = 1.0f;  ///< [cells] [>=0] detail height tolerance
};

struct NavCrowdSettings {
  int maxAgents = 1024;               ///< [>0] agents a crowd holds at once
  float maxAgentRadius = 1.5f;        ///< [m] [>0] largest agent radius
  float placeSearchDistance = 2.0f;   ///< [m] [>0] how far off the mesh an agent may be placed
  float targetSearchDistance = 8.0f;  ///< [m] [>0] how far off the mesh a destination snaps
  float searchHeight = 4.0f;          ///< [m] [>0] vertical reach of both searches
};

struct NavSettings {
  NavAgentSettings agent;
  NavBakeSettings bake;
  NavCrowdSettings crowd;
  std::vector<NavAreaType> areas = {{"Walkable", 0, 1.0f}, {"Road", 3, 1.0f}};

  // Area id of `name`, kNavAreaNotWalkable for "Not Walkable"; false when unknown.
  bool AreaId(std::string_view name, uint8_t* id) const;
  // Mask of the named areas ("Everything" is every area); false on an unknown name.
  bool AreaMask(const std::vector<std::string>& names, uint32_t* mask) const;
  float AreaCost(uint8_t id) const;  // 1 for an id without an entry
};

// Reads settings from a JSON file (comments allowed). Fields left out keep
// their defaults. On any fault, logs one "NAV: <file>: <field>: ..." error,
// leaves `out` untouched and returns false.
bool LoadNavSettings(const std::string& path, NavSettings* out);
// The same from text; `source` names the file in messages.
bool ParseNavSettings(std::string_view text, std::string_view source, NavSettings* out);

}  // namespace engine
