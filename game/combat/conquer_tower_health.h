#pragma once
// ConquerTowerHealth: the soldier of a sniper post. He is never destroyed:
// at the end of his death his looks and his object are switched off, and
// the post revives him.
#include "game/combat/health.h"

class CharacterMovement;
class SkinTeamColor;

class ConquerTowerHealth : public Health {
 public:
  int maxHealth = 0;  ///< health on the first frame
  bool isMainChar = false;  ///< designer, normally false: keeps the layer at death
  engine::Ref<CharacterMovement> _characterMovement;
  engine::TemplateRef explosion;
  engine::Ref<engine::AudioSource> playerKilledSound;
  engine::Ref<SkinTeamColor> _skinTeamColor;  ///< the post's team looks
  bool isDamageTaken = false;

  bool IsDamageTaken() const { return isDamageTaken; }
  void SetIsDamageTaken(bool v) { isDamageTaken = v; }

  void TakeDamage(int damage) override;
  const char* TypeName() const override { return "ConquerTowerHealth"; }

 protected:
  void Start() override;
  void Update() override;
};
