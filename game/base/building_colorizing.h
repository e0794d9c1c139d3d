#pragma once
// BuildingColorizing: a building, marker or vehicle painted in its side's
// colour. It holds one material per side and shows the one at `id` on every
// slot of its renderers; the side set-up and the car spawner write `id`.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/material.h"

namespace engine {
class Renderer;
}

class BuildingColorizing : public engine::Behaviour {
 public:
  std::vector<engine::Material> _materials;  ///< by side: 0 the player, 1..3 the rivals
  int id = 0;                                ///< the side shown
  // Painted renderers; none given: every renderer on this object and below.
  std::vector<engine::Ref<engine::Renderer>> renderers;

  int ID() const { return id; }
  void SetID(int v);
  // The material of side `id` (clamped to the table); null without materials.
  const engine::Material* SideMaterial() const;
  const std::vector<engine::Material>& Materials() const { return _materials; }

  const char* TypeName() const override { return "BuildingColorizing"; }

 protected:
  void Awake() override;

 private:
  void Paint();
};
