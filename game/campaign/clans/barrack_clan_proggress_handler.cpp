/*
 * Watches one barracks frame by frame and raises the family opener's event once when it falls.
 * Position and team are recorded while the health component can still be read, so the event
 * carries the last values from before the fall even when the object has gone.
 */
#include "game/campaign/clans/barrack_clan_proggress_handler.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "game/base/building_colorizing.h"
#include "game/campaign/clans/family_clan_opener.h"
#include "game/combat/health.h"
#include "game/combat/team.h"

TURF_REGISTER_COMPONENT(BarrackClanProggressHandler, "BarrackClanProggressHandler",
                        engine::Behaviour) {
  t.Field("_playerHealth", &BarrackClanProggressHandler::_playerHealth)
      .Field("_buildingColorizing", &BarrackClanProggressHandler::_buildingColorizing);
}

// The colouring's ID wins, then the side of the health object's layer; with neither left, the last
// recorded team is returned.
int BarrackClanProggressHandler::TeamId() const {
  if (const BuildingColorizing* c = _buildingColorizing.get()) return c->ID();
  if (const Health* h = _playerHealth.get()) return team::SideOfLayer(h->gameObject()->layer());
  return lastTeam_;
}

void BarrackClanProggressHandler::Start() {
  if (Health* h = _playerHealth.get()) {
    seen_ = true;
    lastAt_ = h->transform()->position();
    lastTeam_ = TeamId();
  }
}

void BarrackClanProggressHandler::Update() {
  if (isOpened) return;
  Health* h = _playerHealth.get();
  if (h && h->HealthPoints() > 0) {
    // Taken while it stands: a fallen barracks leaves its side's layer.
    seen_ = true;
    lastAt_ = h->transform()->position();
    lastTeam_ = TeamId();
    return;
  }
  if (!h && !seen_) return;  // never had a barracks: nothing fell
  // Set before the event is raised, so the early return above keeps later frames from raising it
  // again.
  isOpened = true;
  FamilyClanOpener::SetFamilyProgress.Invoke(lastTeam_, lastAt_);
}
