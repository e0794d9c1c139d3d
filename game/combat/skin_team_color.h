#pragma once
// SkinTeamColor: a unit's looks, one per rival side; the side set-up of a
// rival base shows Skins[side - 1]. It sits here, beside the side set-up and
// the sniper post's health that switch its looks, until the skins arrive.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

class SkinTeamColor : public engine::Behaviour {
 public:
  int id = 0;
  std::vector<engine::Ref<engine::GameObject>> skins;  ///< looks by side - 1

  int ID() const { return id; }
  void SetID(int v) { id = v; }
  const std::vector<engine::Ref<engine::GameObject>>& Skins() const { return skins; }

  const char* TypeName() const override { return "SkinTeamColor"; }
};
