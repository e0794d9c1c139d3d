#pragma once
// BotStatsController: the strength of every rival leader of one level, set
// once when the level is created, before any behaviour of it has had its
// first frame: each leader's weapon look, health, run speed and starting
// money and metal, and which base features the rival bases may unlock.
// There is one per level scene; its figures are the level's own.
//
// Order of the work on creation: find every rival leader (AICharMovement,
// inactive ones included, so that a base switched on later plays by the same
// figures) and every rival base lock (ProggressionUnlockController); for each
// leader set the weapon chooser below it, its EnemyHealth, its wallet and its
// navigation agent; then copy the four unlock flags into every lock.
//
// A leader missing one of the parts is set as far as it goes and named in one
// warning; a weapon level past the leader's looks is an error naming the scene,
// this object and "lvlOfWeapon", and the leader wears his last look.
#include <vector>

#include "engine/core/behaviour.h"

namespace engine {
class NavMeshAgent;
}  // namespace engine

class AICharMovement;
class EnemyHealth;
class EnemyWeaponChoseController;
class MoneyManager;
class ProggressionUnlockController;

class BotStatsController : public engine::Behaviour {
 public:
  // [SECTION] designer figures of the level
  int lvlOfWeapon = 1;        ///< [level] [1..100] weapon look lvlOfWeapon - 1 of the leader's chooser
  int health = 500;           ///< [hp] [1..1000000] each rival leader's health
  float runSpeed = 9;         ///< [m/s] [0.1..100] each rival leader's agent speed
  int startMoneyValue = 0;    ///< [money] [0..1000000000] each leader's wallet at the start
  int startMetalValue = 0;    ///< [metal] [0..1000000000] each leader's metal at the start
  bool isUnlockedRocket = false;      ///< rival bases may buy the mortar
  bool isUnlockedReforger = false;    ///< rival bases may buy the workshop
  bool isUnlockedPubUpgrade = false;  ///< rival bases may buy soldier levels
  bool isUnlockedCarUpgrade = false;  ///< rival bases may buy the garage

  // [SECTION] gathered on creation (in scene order; a leader's parts share his index)
  std::vector<engine::Ref<AICharMovement>> aICharMovements;
  std::vector<engine::Ref<ProggressionUnlockController>> proggressionUnlockControllers;
  std::vector<engine::Ref<EnemyWeaponChoseController>> enemyWeaponChoseControllers;
  std::vector<engine::Ref<EnemyHealth>> enemyHealths;
  std::vector<engine::Ref<engine::NavMeshAgent>> navMeshAgents;
  std::vector<engine::Ref<MoneyManager>> moneyManagers;

  const char* TypeName() const override { return "BotStatsController"; }

 protected:
  void Awake() override;

 private:
  void SetLeader(AICharMovement& leader);
  void SetWeapon(EnemyWeaponChoseController& chooser, AICharMovement& leader);
};
