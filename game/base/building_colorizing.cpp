/*
 * Paints a set of renderers by copying one material, chosen by `id`, into their material slots.
 * Awake gathers the renderers if none were given and paints once; SetID stores the new side and
 * paints again, so the number and the look change together.
 */
#include "game/base/building_colorizing.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"

TURF_REGISTER_COMPONENT(BuildingColorizing, "BuildingColorizing", engine::Behaviour) {
  t.Field("_materials", &BuildingColorizing::_materials)
      .Field("id", &BuildingColorizing::id)
      .Field("renderers", &BuildingColorizing::renderers);
}

void BuildingColorizing::Awake() {
  if (renderers.empty())
    for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true))
      renderers.emplace_back(r);
  Paint();
}

void BuildingColorizing::SetID(int v) {
  id = v;
  Paint();
}

const engine::Material* BuildingColorizing::SideMaterial() const {
  if (_materials.empty()) return nullptr;
  // Side 4 (the neutral guards) and any number past the table keep in range.
  const int i = std::clamp(id, 0, static_cast<int>(_materials.size()) - 1);
  return &_materials[static_cast<size_t>(i)];
}

void BuildingColorizing::Paint() {
  const engine::Material* m = SideMaterial();
  if (!m) return;
  for (auto& ref : renderers) {
    engine::Renderer* r = ref.get();
    if (!r) continue;
    // With an empty list the loop below has nothing to write to, so the material is set through
    // material() first.
    if (r->materials.empty()) r->material() = *m;
    for (auto& slot : r->materials) slot = *m;
  }
}
