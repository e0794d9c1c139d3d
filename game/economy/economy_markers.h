#pragma once
// Marker behaviours: no fields and no behaviour of their own. Other parts of
// the game find objects by them (the list of banks, each side's base root, the
// sniper posts, a barracks' spawn point, loot objects).
#include "engine/core/behaviour.h"

// On the one object whose children are all the conquerable buildings.
class BankHandler : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "BankHandler"; }
};

// On the root of each side's base.
class BaseHandler : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "BaseHandler"; }
};

// On the one object whose children are the conquerable sniper posts.
class ConquerableDangerObjectsHandler : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "ConquerableDangerObjectsHandler"; }
};

// On the spawn point under a barracks building.
class SpawnPosHandler : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "SpawnPosHandler"; }
};

class LootHandler : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "LootHandler"; }
};

class GunLootController : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "GunLootController"; }
};
