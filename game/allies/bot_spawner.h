#pragma once
// BotSpawner: makes the soldiers of a bot command on its leader's formation
// slots once the formation stands and play has begun, and a full new set each
// time the leader comes back after a fall (the survivors of the old set stay).
// The soldiers are parented beside the leader, so they count in his squad.
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/routine.h"

class ArmyFormation;
class BotCommandSquad;
class Health;

class BotSpawner : public engine::Behaviour {
 public:
  engine::Ref<ArmyFormation> _armyFormation;  ///< of its own object
  std::vector<engine::TemplateRef> units;     ///< soldier templates, used in order, the last for the rest
  engine::Ref<Health> health;                 ///< the leader's, of its own object
  engine::Ref<BotCommandSquad> _botCommandManager;  ///< of the parent: the squad's size
  bool isAllowedToSpawn = false;  ///< the leader fell: a new set when he is back
  float time = 0;                 ///< [s] [>=0] from a standing formation to the first set

  // Soldiers of the last set still standing.
  int SpawnedAlive() const;

  const char* TypeName() const override { return "BotSpawner"; }

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  engine::Routine FirstSet();
  void Spawn();

  std::vector<engine::Ref<engine::GameObject>> spawned_;
  bool started_ = false;
};
