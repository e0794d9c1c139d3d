/*
 * Compares the loaded base objects with the levels they must serve and reports shortfalls through
 * the load context, leaving the scene untouched. Weapon levels come from the cost tables that the
 * workshop parts refer to, soldier levels from the upgrade zone itself. Checking goes on after a
 * fault, so one run can report several.
 */
#include "game/base/base_content_check.h"

#include <fmt/format.h>

#include <string>

#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/base/unit_lvl_upgrader.h"
#include "game/reforge/reforge_costs.h"
#include "game/reforge/reforge_weapon_upgrade_controller.h"
#include "game/reforge/reforge_weapons_controller.h"
#include "game/reforge/weapon_reforge_animator.h"

namespace {

// Built from the object upwards by putting each parent's name in front: "Gun" becomes
// "Workshop/Gun", then "Base/Workshop/Gun".
std::string PathOf(const engine::GameObject* g) {
  std::string path = g->name();
  for (const engine::Transform* t = g->transform()->parent(); t; t = t->parent())
    path = t->gameObject()->name() + "/" + path;
  return path;
}

// The location must be set before Error is called. It stays in the context afterwards, which is
// why CheckContent clears it at the end.
void Fault(engine::LoadContext& ctx, const engine::Component& c, const char* type, const char* field,
           const std::string& message) {
  ctx.SetObject(PathOf(c.gameObject()));
  ctx.SetComponent(type);
  ctx.SetField(field);
  ctx.Error(message);
}

// The highest weapon level a workshop's parts must serve: the intake's own
// table, else its upgrade zone's; 0 when neither names one.
int MaxWeaponLvl(const ReforgeWeaponsController& intake) {
  // The intake's own table wins whenever it is set, even if its maximum is 0.
  if (intake._reforgeCosts) return intake._reforgeCosts->maxWeaponLvl;
  if (const ReforgeWeaponUpgradeController* up = intake._reforgeWeaponUpgradeController.get())
    if (up->_reforgeCosts) return up->_reforgeCosts->maxWeaponLvl;
  return 0;
}

int MaxWeaponLvl(const WeaponReforgeAnimator& machine) {
  if (const ReforgeWeaponUpgradeController* up = machine._reforgeWeaponUpgradeController.get())
    if (up->_reforgeCosts) return up->_reforgeCosts->maxWeaponLvl;
  return 0;
}

// A null object counts as having no children; callers test the reference separately, so an unset
// parent raises no fault.
int ChildCount(const engine::GameObject* g) {
  return g ? static_cast<int>(g->transform()->children().size()) : 0;
}

}  // namespace

void BaseContentCheck::CheckContent(const engine::Scene& scene, engine::LoadContext& ctx) {
  for (const ReforgeWeaponsController* intake : scene.FindObjectsOfType<ReforgeWeaponsController>(true)) {
    const int levels = MaxWeaponLvl(*intake);
    const int guns = static_cast<int>(intake->gun.size());
    // When no table is found, levels is 0 and this count test cannot fail; the entry test below
    // still runs.
    if (guns < levels)
      Fault(ctx, *intake, "ReforgeWeaponsController", "gun",
            fmt::format("{} gun templates for {} weapon levels; the workshop would forge "
                        "the last one past level {}",
                        guns, levels, guns));
    // Entry k serves level k + 1, so an empty gun[2] is reported for level 3.
    for (int k = 0; k < guns; ++k)
      if (!intake->gun[static_cast<size_t>(k)])
        Fault(ctx, *intake, "ReforgeWeaponsController", "gun",
              fmt::format("gun[{}] names no template; level {} would forge nothing", k, k + 1));
  }
  for (const WeaponReforgeAnimator* machine : scene.FindObjectsOfType<WeaponReforgeAnimator>(true)) {
    const int levels = MaxWeaponLvl(*machine);
    const int looks = ChildCount(machine->weaponsParent.get());
    // The raw gun takes one model besides those for the levels: 4 levels need 5 children, and 4
    // children are a fault.
    if (machine->weaponsParent && looks < levels + 1)
      Fault(ctx, *machine, "WeaponReforgeAnimator", "weaponsParent",
            fmt::format("{} gun models under the carrier for the raw gun and {} weapon levels; "
                        "it needs {}",
                        looks, levels, levels + 1));
    if (machine->points.size() < 5)
      Fault(ctx, *machine, "WeaponReforgeAnimator", "points",
            fmt::format("{} path points; the machine's carrier needs 5", machine->points.size()));
  }
  for (const UnitLvlUpgrader* zone : scene.FindObjectsOfType<UnitLvlUpgrader>(true)) {
    const int looks = ChildCount(zone->upgradedBuildingsParent.get());
    // Soldier levels start at 0, so a maximum of 3 means four looks.
    if (zone->upgradedBuildingsParent && looks < zone->maxUnitLvl + 1)
      Fault(ctx, *zone, "UnitLvlUpgrader", "upgradedBuildingsParent",
            fmt::format("{} building looks for soldier levels 0 to {}; it needs {}", looks,
                        zone->maxUnitLvl, zone->maxUnitLvl + 1));
  }
  // Without this reset, later messages through the same context would carry the location of the
  // last fault.
  ctx.SetObject("");
  ctx.SetComponent("");
  ctx.SetField("");
}
