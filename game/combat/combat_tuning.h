#pragma once
// CombatTuning (data/combat.json): how things die and heal, shared by every
// health and gun that names the file. A component that names none plays by
// the defaults below, which are the figures the file ships with.
#include <memory>

#include "engine/assets/type_registry.h"
#include "engine/core/math.h"

class CombatTuning : public engine::DataAsset {
 public:
  // [SECTION] dying
  float explosionRise = 1;         ///< [m] the blast of a body-less death, above the object
  float playerRemoveDelay = 0.1f;  ///< [s] [>=0] a body-less player-side object, after its blast
  float rivalRemoveDelay = 0.01f;  ///< [s] [>=0] a body-less rival object (a barracks)
  float towerRemoveDelay = 0.1f;   ///< [s] [>=0] a body-less sniper-post soldier, after its blast
  float barracksFollowSpeed = 35;  ///< [1/s] [>0] camera follow rate onto the falling barracks
  float slowMotionScale = 0.1f;    ///< [0..1] time scale while the player's barracks falls
  float slowMotionSeconds = 0.1f;  ///< [s] [>=0] game time of the slow fall (1 s real at 0.1)

  // [SECTION] healing
  int regenerationSteps = 150;   ///< [>=1] a barracks heals its maximum / this per period
  float regenerationPeriod = 1;  ///< [s] [>0] between two heals

  // [SECTION] shooting
  float gunHeight = 1;           ///< [m] [>=0] muzzle and aim above the feet
  float lineOfFireSlack = 0.1f;  ///< [m] [>=0] the cover test reaches this past the target
  float shotPitchMin = 0.95f;    ///< [>0] random pitch of a shot, lower end
  float shotPitchMax = 1.2f;     ///< [>=shotPitchMin] upper end

  // The file's figures, or the defaults when a component names no file.
  static const CombatTuning& Of(const std::shared_ptr<CombatTuning>& asset) {
    return engine::AssetOrDefaults(asset);
  }
};
