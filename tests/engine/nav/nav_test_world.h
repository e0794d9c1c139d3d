#pragma once
// Small levels for the navigation tests: a square of ground with a wall
// across the middle that agents must walk round.
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_settings.h"

namespace turf_test {

// 40 m x 40 m ground centred on the origin; a wall 20 m long (x from -10 to
// 10), 1 m thick and 3 m high along z = 0.
inline engine::NavGeometry WallLevel() {
  engine::NavGeometry g;
  g.AddGroundQuad({.centre = {0, 0, 0}, .size = {40, 40}});
  g.AddBox({.centre = {0, 1.5f, 0}, .halfExtents = {10, 1.5f, 0.5f}});
  return g;
}

// Settings for tests: the shipped ones with a coarser cell so bakes are quick.
inline engine::NavSettings TestSettings() {
  engine::NavSettings s;
  s.bake.cellSize = 0.25f;
  s.bake.cellHeight = 0.1f;
  return s;
}

}  // namespace turf_test
