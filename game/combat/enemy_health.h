#pragma once
// EnemyHealth: the health of everything on a rival side (leaders, soldiers,
// barracks, towers). A fallen rival leader is switched off with his agent
// ready again, for his resurrection; a body-less object (a barracks) is gone
// 0.01 s after its last hit.
#include "game/combat/health.h"

class EnemyHealth : public Health {
 public:
  engine::TemplateRef explosion;
  engine::Ref<engine::AudioSource> playerKilledSound;  ///< a leader's fall
  bool isMainChar = false;                             ///< tagged "PlayerLeader"
  bool isTower = false;

  void TakeDamage(int damage) override;
  const char* TypeName() const override { return "EnemyHealth"; }

 protected:
  void Start() override;
  void Update() override;
};
