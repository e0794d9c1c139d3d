/*
 * Brings a fallen leader back to his starting place after a countdown, and shows that countdown
 * for the human player. Start records the leader's position, hit points and layer; Update follows
 * the death and runs the clock; BringBack restores what was recorded. The label is found through a
 * static event that it answers with itself, so the event must be cleared in Awake, before the
 * label subscribes in its Start. Since the clock runs while the leader is switched off, the
 * controller has to sit on an object that stays active.
 */
#include "game/rewards/ressurection_controller.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/combat/combat_system.h"
#include "game/combat/health.h"

TURF_REGISTER_COMPONENT(RessurectionController, "RessurectionController", LeaderRevival) {
  t.Field("playerChar", &RessurectionController::playerChar)
      .Field("_layerMask", &RessurectionController::_layerMask)
      .Field("ressurectionTime", &RessurectionController::ressurectionTime)
      .Field("isPlayer", &RessurectionController::isPlayer);
}

TURF_REGISTER_COMPONENT(RessurectionTimerUI, "RessurectionTimerUI", engine::Behaviour) {
  t.Field("text", &RessurectionTimerUI::text);
}

TURF_STATIC_RESET({ RessurectionController::GetResTimerUI.Reset(); });

namespace {
const int kIsRessurected = engine::Animator::StringToHash("IsRessurected");
}

// Reset on creation rather than on the first frame: every controller of a
// level is created before any label's first frame, so the label's answer,
// added on its first frame, is never dropped.
void RessurectionController::Awake() { GetResTimerUI.Reset(); }

// These first-frame values are what each revival restores, so later changes to hit points or layer
// are not carried over. Without a leader or his Health, Update does nothing.
void RessurectionController::Start() {
  engine::GameObject* leader = playerChar.get();
  if (!leader) return;
  _playerHealth.Reset(leader->GetComponent<Health>());
  if (auto* h = _playerHealth.get()) startHealthPoints = h->HealthPoints();
  startPlayerPos = leader->transform()->position();
  _animator.Reset(leader->GetComponent<engine::Animator>());
  playerLayerMask = leader->layer();
  _navMeshAgent.Reset(leader->GetComponent<engine::NavMeshAgent>());
  _combatSystem.Reset(leader->GetComponent<CombatSystem>());
}

void RessurectionController::Update() {
  engine::GameObject* leader = playerChar.get();
  Health* health = _playerHealth.get();
  if (!leader || !health) return;

  // The flag makes the layer change happen once per death, while the body is still visible;
  // BringBack clears it for the next one.
  if (health->IsKilled() && !isChangedLayer) {
    isChangedLayer = true;
    leader->SetLayer(_layerMask);
  }
  // The countdown starts only once the death has played out and the body is off.
  if (!health->IsKilled() || leader->activeSelf()) return;

  time += engine::Time::deltaTime();
  if (isPlayer) {
    // Asked for on each frame of the countdown. The label hides itself at Start, so it must be
    // switched on here; if none answers, the countdown still runs.
    if (RessurectionTimerUI* label = FetchTimerUI()) {
      label->gameObject()->SetActive(true);
      label->ShowTimerUIRes(*this);
    }
  }
  if (time > ressurectionTime) BringBack(*leader);
}

// The event's argument is passed by reference and serves as the return value: a label writes
// itself into it, and with no subscriber it stays empty.
RessurectionTimerUI* RessurectionController::FetchTimerUI() {
  engine::Ref<RessurectionTimerUI> answer;
  GetResTimerUI.Invoke(answer);
  _ressurectionTimerUI = answer;
  return _ressurectionTimerUI.get();
}

// The leader is restored while still inactive and switched on near the end, so he reappears
// already in place, with full state. Update has checked that the health component exists.
void RessurectionController::BringBack(engine::GameObject& leader) {
  Health* health = _playerHealth.get();
  engine::Animator* animator = _animator.get();
  if (animator) animator->SetBool(kIsRessurected, true);
  leader.transform()->SetPosition(startPlayerPos);
  health->SetHealthPoints(startHealthPoints);
  if (animator) animator->SetBool(kIsRessurected, false);
  leader.SetLayer(playerLayerMask);

  time = 0;
  // Has to go together with SetIsKilled(false) below: with the leader still marked as killed, the
  // next Update would move him back to the dead layer.
  isChangedLayer = false;
  // Drops the target he had when he fell, so he does not resume that fight from the starting
  // place.
  if (auto* combat = _combatSystem.get()) combat->SetEnemy(nullptr);
  // Tweens can be tied to the transform or to the object, so both are stopped; one left running
  // could alter the leader after he has been restored.
  engine::KillTweens(leader.transform());
  engine::KillTweens(&leader);

  health->SetIsKilled(false);
  leader.SetActive(true);
  if (isPlayer)
    if (auto* label = _ressurectionTimerUI.get()) label->gameObject()->SetActive(false);
  // The agent is enabled once the leader is active, and its old path is dropped so that he does
  // not walk off towards a destination from before his death.
  if (auto* agent = _navMeshAgent.get()) {
    agent->SetEnabled(true);
    agent->ResetPath();
  }
}

void RessurectionTimerUI::Start() {
  engine::Ref<RessurectionTimerUI> self(this);
  // The handler stays subscribed while the label is hidden, which is how a hidden label can still
  // be found; a destroyed one leaves the answer untouched.
  RessurectionController::GetResTimerUI += [self](engine::Ref<RessurectionTimerUI>& answer) {
    if (self) answer = self;
  };
  gameObject()->SetActive(false);
}

void RessurectionTimerUI::ShowTimerUIRes(const RessurectionController& controller) {
  // Rounds to the nearest second: with 5 s in total and 1.3 s elapsed, 3.7 shows as 4, and the
  // last half second shows 0.
  if (auto* label = text.get())
    label->SetText(std::to_string(
        engine::math::RoundToInt(controller.RessurectionTime() - controller.TimeRes())));
}
