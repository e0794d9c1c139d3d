/*
 * Takes a soldier of the player's army from the base to his slot and then moves him in step with
 * the leader. Update deals with the end of the level and with death first, then runs the state,
 * the walk blend, and last the fight or, without one, the running flag and facing. In CommandState
 * the shared LeadersMovement is copied into movement, which Move, DampAxes and TurnWithMovement
 * then use, so the copy has to come first.
 */
#include "game/ai/player_ai_movement.h"

#include "engine/anim/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "flow/game_state/ui_manager.h"
#include "game/ai/leader_run_speed.h"
#include "game/combat/combat_system.h"
#include "game/player/character_movement.h"

TURF_REGISTER_COMPONENT(PlayerAIMovement, "PlayerAIMovement", SoldierMovement) {
  t.Field("speedRunningOnSocket", &PlayerAIMovement::speedRunningOnSocket);
}

namespace {
// Eases a fraction in and out: 0.25 becomes 0.15625, 0.5 stays 0.5. The input must lie in 0 to 1,
// which the caller ensures by clamping.
float SmoothStep01(float t) { return t * t * (3 - 2 * t); }
}  // namespace

void PlayerAIMovement::Start() {
  // The state keeps what the barracks may already have written this frame.
  FindParts();
  if (engine::NavMeshAgent* a = agent.get()) {
    a->SetSpeed(Tuning().playerStartSpeed);
    a->SetAngularSpeed(Tuning().playerTurnSpeed);
  }
}

LeaderRunSpeed* PlayerAIMovement::HermesBootsHandler() const {
  // The plain pointer and the reference name the same object, and only the reference can tell that
  // it is gone, so the pointer is handed out only while the reference holds.
  return hermesBootsHandler_ ? bootsSpeed_ : nullptr;
}

void PlayerAIMovement::LookUpBoots() {
  // Set before the search, so a leader without boots is not searched again every frame. The caller
  // must have checked leaderUnit.
  bootsLookedUp_ = true;
  // On the leader or on one of his looks (the boots come with a hero skin);
  // a look not worn is found too and counts only while it is shown.
  for (engine::Behaviour* b :
       leaderUnit->gameObject()->GetComponentsInChildren<engine::Behaviour>(true)) {
    // LeaderRunSpeed is not a Behaviour itself, so each component is asked at run time whether it
    // also implements it.
    if (auto* piece = dynamic_cast<LeaderRunSpeed*>(b)) {
      hermesBootsHandler_.Reset(b);
      bootsSpeed_ = piece;
      return;
    }
  }
}

void PlayerAIMovement::Update() {
  const float dt = engine::Time::deltaTime();
  if (UIManager::currentState == GameState::LevelComplete) {
    if (engine::Animator* a = animator.get()) {
      a->SetBool("IsRunning", false);
      a->SetBool("IsCombat", false);
      a->SetFloat("VelocityZ", 0, Tuning().axisDampTime, dt);
      a->SetFloat("VelocityX", 0, Tuning().axisDampTime, dt);
    }
    return;
  }
  if (IsOwnHealthKilled()) return;
  ScanSight();

  engine::NavMeshAgent* nav = agent.get();
  switch (currentState) {
    case AIState::StartState:
      if (HasWeaponToFetch()) {
        GoTo(weaponPlace->position());
        break;
      }
      if (engine::Transform* home = startPos.get()) GoTo(home->position());
      if (nav) nav->SetAngularSpeed(Tuning().playerTurnSpeed);
      break;
    case AIState::BaseState: {
      if (engine::Transform* slot = unitsPoint.get()) {
        GoTo(slot->position());
        if (engine::math::Distance(transform()->position(), slot->position()) <
            Tuning().playerSlotReach)
          currentState = AIState::CommandState;
      }
      if (leaderUnit && !bootsLookedUp_) LookUpBoots();
      // Written into the field and not just to the agent, because CommandState takes its speed
      // from the same field.
      if (LeaderRunSpeed* boots = HermesBootsHandler();
          boots && hermesBootsHandler_->isActiveAndEnabled())
        speedRunningOnSocket = boots->MovementSpeed();
      if (nav) {
        nav->SetSpeed(speedRunningOnSocket);
        nav->SetAngularSpeed(Tuning().playerTurnSpeed);
      }
      break;
    }
    case AIState::CommandState:
      if (!isSet) {
        isSet = true;
        if (nav) {
          nav->SetSpeed(speedRunningOnSocket);
          // In formation TurnWithMovement sets the facing, so the agent must not turn the soldier
          // as well.
          nav->SetAngularSpeed(0);
        }
        // Leader minus soldier, taken once on entry; Move subtracts it from the leader's position
        // to get the soldier's place.
        if (leaderUnit) offset = leaderUnit->position() - transform()->position();
      }
      // This is a direction with a strength, unlike the rival soldier's movement, which is a
      // point.
      movement = CharacterMovement::LeadersMovement;
      Move(movement);
      break;
  }

  DampAxes(movement);

  if (!Fight()) {
    SetBool(IsCombatId(), false);
    const float agentSpeed = nav ? glm::length(nav->Velocity()) : 0.0f;
    const float running = Tuning().playerRunningSpeed;
    // A soldier carried by the leader's step may have a slow agent, so either speed counts as
    // running. In StartState movement is left out, since he is not following yet.
    SetBool(IsRunningId(), agentSpeed > running || (currentState != AIState::StartState &&
                                                    glm::length(movement) > running));
    if (currentState == AIState::CommandState) TurnWithMovement();
  }
}

void PlayerAIMovement::TurnWithMovement() {
  const engine::Vec3 n = engine::math::Normalize(movement);
  // At rest the facing stays as it is.
  if (glm::length(n) <= 0) return;
  // With a rotateSpeed of 10 and a frame of 0.02 s the fraction is 0.2, eased to 0.104, so about a
  // tenth of the way is turned.
  const float s = SmoothStep01(engine::math::Clamp01(rotateSpeed * engine::Time::deltaTime()));
  const engine::Vec3 f = transform()->forward();
  const engine::Vec3 turned = f + (n - f) * s;
  // Opposite directions can cancel out at the halfway mark and leave no direction to face, so the
  // old facing is kept.
  if (glm::length(turned) > 0.00001f) transform()->SetForward(turned);
}

void PlayerAIMovement::Move(const engine::Vec3& step) {
  if (leaderUnit && glm::length(step) > 0) {
    const engine::Vec3 place = leaderUnit->position() - offset;
    // The direct step applies only near his place in the formation; a soldier who has fallen
    // behind is left to the agent, which heads for the slot below.
    if (engine::math::Distance(transform()->position(), place) < Tuning().playerKeepPlace) {
      if (engine::CharacterController* cc = characterController.get())
        cc->Move(step * speed * engine::Time::deltaTime());
    }
  }
  if (engine::NavMeshAgent* nav = agent.get(); nav && nav->isActiveAndEnabled()) {
    nav->SetIsStopped(false);
    if (engine::Transform* slot = unitsPoint.get()) nav->SetDestination(slot->position());
  }
}
