#pragma once
// RessurectionController: one per leader. A leader who falls is moved to the
// dead layer; once his body has been switched off, a countdown runs and he
// comes back where he started the level, with his starting hit points. The
// player's countdown is shown by the RessurectionTimerUI label.
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "game/combat/leader_revival.h"

namespace engine {
class Animator;
class NavMeshAgent;
class Text;
}  // namespace engine

class CombatSystem;
class Health;
class RessurectionTimerUI;

class RessurectionController : public LeaderRevival {
 public:
  engine::Ref<engine::GameObject> playerChar;  ///< the leader
  engine::Ref<Health> _playerHealth;
  int startHealthPoints = 0;
  engine::Vec3 startPlayerPos{0.0f};
  engine::Ref<engine::Animator> _animator;
  int _layerMask = 0;          ///< the layer a dead leader is moved to
  float ressurectionTime = 5;  ///< [s] [>=0]
  int playerLayerMask = 0;     ///< the leader's own layer, taken on the first frame
  float time = 0;              ///< [s] down and gone
  bool isChangedLayer = false;
  engine::Ref<engine::NavMeshAgent> _navMeshAgent;
  bool isPlayer = false;  ///< the human player's leader: shows the countdown
  engine::Ref<RessurectionTimerUI> _ressurectionTimerUI;
  engine::Ref<CombatSystem> _combatSystem;

  // The countdown label answers with itself; the last answer counts.
  static inline engine::Event<engine::Ref<RessurectionTimerUI>&> GetResTimerUI;

  float RessurectionTime() const override { return ressurectionTime; }
  void SetRessurectionTime(float v) { ressurectionTime = v; }
  float TimeRes() const { return time; }
  void SetTimeRes(float v) { time = v; }

  const char* TypeName() const override { return "RessurectionController"; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  RessurectionTimerUI* FetchTimerUI();
  void BringBack(engine::GameObject& leader);
};

// The countdown of the player's leader, in whole seconds.
class RessurectionTimerUI : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;

  void ShowTimerUIRes(const RessurectionController& controller);
  RessurectionTimerUI* GetRessurectionTimerUI() { return this; }

  const char* TypeName() const override { return "RessurectionTimerUI"; }

 protected:
  void Start() override;
};
