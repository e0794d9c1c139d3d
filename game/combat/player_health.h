#pragma once
// PlayerHealth: the health of everything on the player's side (the leader,
// soldiers, barracks, towers). A fallen leader and a fallen tower are only
// switched off, so that resurrection and repair can bring them back; the
// barracks falls in slow motion with the camera on it.
#include "game/combat/health.h"

class CharacterMovement;

class PlayerHealth : public Health {
 public:
  int maxHealth = 0;  ///< health on the first frame
  bool isMainChar = false;  ///< tagged "PlayerLeader"
  engine::Ref<CharacterMovement> _characterMovement;
  engine::TemplateRef explosion;                       ///< effect when a body-less object dies
  engine::Ref<engine::AudioSource> playerKilledSound;  ///< the leader's fall
  bool isTower = false;
  bool isOurBarracks = false;  ///< the player's barracks: falls in slow motion
  bool isDamageTaken = false;

  bool IsDamageTaken() const { return isDamageTaken; }
  void SetIsDamageTaken(bool v) { isDamageTaken = v; }

  void TakeDamage(int damage) override;
  const char* TypeName() const override { return "PlayerHealth"; }

 protected:
  void Start() override;
  void Update() override;
  void RemoveBodyless(const DeathRules& rules) override;

 private:
  engine::Routine BarracksDestruction();
};
