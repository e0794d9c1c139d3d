#pragma once
// AITuning (data/ai.json): the paces, reaches and turn rates of the soldiers
// and the zone guards and the rival leaders' thresholds, shared by every one
// that names the file. A component
// that names none plays by the defaults below, the figures the file ships with.
#include <memory>

#include "engine/assets/type_registry.h"

class AITuning : public engine::DataAsset {
 public:
  // [SECTION] every soldier
  float axisDampTime = 0.1f;      ///< [s] [>=0] smoothing of the walk blend ("VelocityX/Z")
  float enemyTurnRate = 9;        ///< [1/s] [>=0] blend toward a target, per second
  float playbackPaceMin = 0.9f;   ///< [>0] random animation pace of a soldier, lower end
  float playbackPaceMax = 1.25f;  ///< [>=playbackPaceMin] upper end

  // [SECTION] the player's soldiers
  float playerSlotReach = 0.5f;     ///< [m] [>0] closer to the slot than this: arrived
  float playerKeepPlace = 0.75f;    ///< [m] [>=0] within this of his place the joystick pushes him
  float playerStartSpeed = 8.5f;    ///< [m/s] [>=0] agent speed from the first frame
  float playerTurnSpeed = 360;      ///< [deg/s] [>=0] agent turning outside the army
  float playerRunningSpeed = 0.5f;  ///< [m/s] [>=0] above this he shows running

  // [SECTION] the rival soldiers
  float rivalSlotReach = 0.1f;      ///< [m] [>0] closer to the slot than this: arrived
  float rivalSlotRunSpeed = 16;     ///< [m/s] [>=0] agent speed toward the slot
  float rivalBaseSightRange = 15;   ///< [m] [>=0] sight range while at the base
  float rivalTurnSpeed = 360;       ///< [deg/s] [>=0] agent turning outside combat
  float rivalWalkingSpeed = 0.01f;  ///< [m/s] [>=0] above this the walk blend follows the path

  // [SECTION] zone guards
  float guardRunningSpeed = 0.1f;  ///< [m/s] [>=0] above this a chasing guard shows running
  float guardTurretTurnRate = 15;  ///< [1/s] [>=0] a vehicle's turret blend, per second
  float guardShotFlight = 0.15f;   ///< [s] [>=0] flight of a guard's visible bullet
  float guardShotPitchMin = 1;     ///< [>0] random pitch of a guard's shot, lower end
  float guardShotPitchMax = 1.2f;  ///< [>=guardShotPitchMin] upper end

  // [SECTION] rival leaders
  int leaderWeaponMetal = 50;        ///< [metal] [>=0] at least this much: to the workshop's intake
  int leaderWeaponStoreMax = 14;     ///< [guns] [>=0] at most this many guns waiting: the intake works
  int leaderWorkshopMoney = 50;      ///< [money] [>=0] at least this much: buy the workshop
  int leaderFightGroup = 2;          ///< [members] [>=0] more than this in sight of an enemy: dodge
  int leaderRobGroupMax = 15;        ///< [members] [>=0] more than this: stop robbing banks
  int leaderRobMoneyMax = 99;        ///< [money] [>=0] more than this: stop robbing banks
  int leaderPileBundles = 9;         ///< [bundles] [>=0] more than this on an own pile: collect
  int leaderCollectMoneyMax = 500;   ///< [money] [>=0] below this he goes collecting
  float leaderBankReach = 1.5f;      ///< [m] [>0] closer than this to a bank: stand and rob
  float leaderPostReach = 0.25f;     ///< [m] [>0] closer than this to a sniper post: stand
  float leaderAttackHalt = 6;        ///< [m] [>=0] closer than this to the target: halt and fight
  float leaderTowerDrop = 4;         ///< [m] [>=0] below the tower's gunner to walk to
  float leaderStandTime = 3;         ///< [s] [>=0] standing at a bank or post before choosing again
  float leaderDefendTime = 3;        ///< [s] [>=0] the shared timer past this ends a defence
  float leaderWanderTime = 5;        ///< [s] [>=0] the shared timer past this ends a wander point
  float leaderWanderRadius = 5;      ///< [m] [>0] wander points of a plan change
  float leaderDodgeRadius = 3;       ///< [m] [>0] wander points while fighting
  float leaderRunningSpeed = 0.5f;   ///< [m/s] [>=0] above this he shows running
  // A change of the barracks' health sends him home while the health is at
  // most this share of its health on the first frame: 1 counts every change,
  // the regenerating rises too; a smaller share lets small hits pass.
  float leaderDefendBelowShare = 1;  ///< [0..1]
  // He walks home for the soldiers waiting at his base when his group is down
  // to this many (0: never) and at least leaderRegroupWaiting wait there.
  int leaderRegroupGroup = 2;        ///< [members] [>=0]
  int leaderRegroupWaiting = 3;      ///< [soldiers] [>=1]
  float leaderRegroupReach = 1.5f;   ///< [m] [>0] this close to the defence point he is home

  // The file's figures, or the defaults when a component names no file.
  static const AITuning& Of(const std::shared_ptr<AITuning>& asset) {
    return engine::AssetOrDefaults(asset);
  }
};
