/*
 * Stamps a rival base with its side once, in Awake. teamID - 1 indexes both the unit looks and the
 * layer numbers, so side 2 uses entry 1 of each. Ids and looks go out first and need no layer; the
 * object layers and the gun store's mask follow only if the layer is known. Unset references are
 * skipped one by one.
 */
#include "game/combat/team_defining.h"

#include "engine/assets/field_codec.h"
#include "game/army/army_formation.h"
#include "game/army/barracks.h"
#include "game/base/building_colorizing.h"
#include "game/base/car_spawner.h"
#include "game/combat/skin_team_color.h"
#include "game/combat/team.h"
#include "game/economy/money_manager.h"
#include "game/reforge/reforge_weapons_controller.h"

TURF_REGISTER_COMPONENT(TeamDefining, "TeamDefining", engine::Behaviour) {
  t.Field("teamID", &TeamDefining::teamID)
      .Field("_unitsPurchaseController", &TeamDefining::_unitsPurchaseController)
      .Field("_armyFormation", &TeamDefining::_armyFormation)
      .Field("barracks", &TeamDefining::barracks)
      .Field("leader", &TeamDefining::leader)
      .Field("tower", &TeamDefining::tower)
      .Field("mortar", &TeamDefining::mortar)
      .Field("buildingColorizings", &TeamDefining::buildingColorizings)
      .Field("_moneyManager", &TeamDefining::_moneyManager)
      .Field("skinTeamColors", &TeamDefining::skinTeamColors)
      .Field("_reforgedWeaponsChanger", &TeamDefining::_reforgedWeaponsChanger)
      .Field("_carSpawner", &TeamDefining::_carSpawner);
}

namespace {
// Walks the whole subtree, even below a child on another layer, but changes only objects still on
// `was`. The old layer is passed by value, so changing the root first does not upset the
// comparison further down.
void SetLayerWhereItWas(engine::GameObject* g, int was, int layer) {
  if (g->layer() == was) g->SetLayer(layer);
  for (engine::Transform* child : g->transform()->children())
    SetLayerWhereItWas(child->gameObject(), was, layer);
}
}  // namespace

void TeamDefining::Awake() {
  for (int i = 0; i < 3; ++i) layers[static_cast<size_t>(i)] = team::SideLayer(i + 1);
  // Any other side stops here with only `layers` filled; going on could index it out of bounds.
  if (!team::IsRival(teamID)) return;
  const size_t i = static_cast<size_t>(teamID - 1);

  for (auto& colours : buildingColorizings)
    if (auto* c = colours.get()) c->SetID(teamID);
  for (auto& looks : skinTeamColors) {
    SkinTeamColor* s = looks.get();
    if (s && i < s->skins.size())
      if (auto* look = s->skins[i].get()) look->SetActive(true);
  }
  if (auto* b = _unitsPurchaseController.get()) b->SetID(teamID);
  if (auto* f = _armyFormation.get()) f->SetID(teamID);
  if (auto* m = _moneyManager.get()) m->SetID(teamID);
  if (auto* c = _carSpawner.get()) c->SetID(teamID);
  const int layer = layers[i];
  // Ids and looks are already set by now. Going on would shift by -1 for the mask below, which is
  // undefined.
  if (layer < 0) return;  // the layer table lacks the side's layer
  for (auto* g : {barracks.get(), leader.get(), mortar.get()})
    if (g) g->SetLayer(layer);
  // The tower's gunner stands under the tower on the tower's layer: he is the
  // side's as much as the tower (its body parts keep their own layers).
  if (engine::GameObject* t = tower.get()) SetLayerWhereItWas(t, t->layer(), layer);
  if (auto* store = _reforgedWeaponsChanger.get()) store->SetLayerMask(engine::LayerMask(1u << layer));
}
