/*
 * Plays an allied bot leader as a state machine. Start leaves the state at None, which holds
 * Update back until StartPlaying has waited out the delay and listed the targets. From then on
 * each frame tests sight, runs the step of the current state, and passes the result to the agent,
 * the animator and the fight. The steps speak to the rest through `movement`, the goal, and
 * `currentState`, which they may change for the next frame. Several steps share the timers and the
 * chosen flags, so a change to one must be checked against the others.
 */
#include "game/allies/players_bot_movement.h"

#include <algorithm>
#include <span>

#include "engine/anim/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "flow/game_state/ui_manager.h"
#include "game/ai/leader_steps.h"
#include "game/army/army_formation.h"
#include "game/army/barracks.h"
#include "game/base/defence.h"
#include "game/combat/barracks_support.h"
#include "game/combat/combat_system.h"
#include "game/combat/health.h"
#include "game/combat/team_defining.h"
#include "game/economy/conquest.h"
#include "game/economy/economy_markers.h"

// [SECTION] registration and names

TURF_REGISTER_COMPONENT(PlayersBotMovement, "PlayersBotMovement", MovementCotroller) {
  using P = PlayersBotMovement;
  t.Field("_layerMask", &P::_layerMask)
      .Field("purchaseUnitsButton", &P::purchaseUnitsButton)
      .Field("barracks", &P::barracks)
      .Field("armyFormationID", &P::armyFormationID, {0, 3})
      .Field("startDelay", &P::startDelay, {0, 3600})
      .Field("wanderRadius", &P::wanderRadius, {0.01, 1000})
      .Field("dodgeRadius", &P::dodgeRadius, {0.01, 1000})
      .Field("wanderTime", &P::wanderTime, {0, 3600})
      .Field("defendTime", &P::defendTime, {0, 3600})
      .Field("attackHalt", &P::attackHalt, {0, 1000})
      .Field("bankReach", &P::bankReach, {0.01, 1000})
      .Field("postReach", &P::postReach, {0.01, 1000})
      .Field("standTime", &P::standTime, {0, 3600})
      .Field("pileBundles", &P::pileBundles, {0, 100000})
      .Field("fightGroup", &P::fightGroup, {1, 1000})
      .Field("runningSpeed", &P::runningSpeed, {0, 1000})
      .Field("turnSpeed", &P::turnSpeed, {0, 100000})
      .Field("turnRate", &P::turnRate, {0, 1000})
      .Field("axisDampTime", &P::axisDampTime, {0, 10});
}

namespace {

using leader_steps::IndexOf;
using leader_steps::IsCombatId;
using leader_steps::IsRunningId;
using leader_steps::Nearest;

// Held by `team`: conquered by it. A building nobody has taken yet carries the
// id 0 all the same, which is the player's side.
template <typename T>
bool HeldBy(const T& building, int team) {
  return building.IsConquered() && building.ID() == team;
}

}  // namespace

const char* PlayersBotMovement::StateName(AIState state) {
  // Indexed by the enum's value, so the order here must follow AIState; a value past the end reads
  // as "None".
  static constexpr std::array<const char*, kStateCount> kNames = {
      "None",        "RandomMove",       "BaseDefend",        "AttackEnemyBase",
      "BankRobbing", "MoveFightManevrs", "LootConqueredBank", "ConquerBattleUnits"};
  const auto i = static_cast<size_t>(state);
  return i < kNames.size() ? kNames[i] : "None";
}

// [SECTION] creation and the first frame

void PlayersBotMovement::Awake() {
  engine::Animator* a = GetComponent<engine::Animator>();
  if (!a) a = GetComponentInChildren<engine::Animator>(true);
  animator.Reset(a);
}

void PlayersBotMovement::Start() {
  _navMeshAgent.Reset(GetComponent<engine::NavMeshAgent>());
  characterController.Reset(GetComponent<engine::CharacterController>());
  _playerHealth.Reset(GetComponent<Health>());
  _combatSystem.Reset(GetComponent<CombatSystem>());
  currentState = AIState::None;
  // The first goal is his own spot, so nothing sends him off before a step has chosen a target.
  movement = Here();
  StartCoroutine(StartPlaying());
}

engine::Routine PlayersBotMovement::StartPlaying() {
  co_await engine::WaitSeconds{startDelay};
  currentState = AIState::RandomMove;
  FindTargets();
  // Sets the baseline that RunStep compares with, so the barracks' starting health is not mistaken
  // for a hit.
  if (const Health* own = barracks.get()) previousBarracksHealthPoints = own->HealthPoints();
  _armyFormation.Reset(GetComponent<ArmyFormation>());
}

// Lists are emptied first, so a repeated call would not leave duplicates. Banks and posts are
// taken only from below their marker objects.
void PlayersBotMovement::FindTargets() {
  _baseHandlers.clear();
  enemyBarracks.clear();
  for (BaseHandler* base : engine::FindObjectsOfType<BaseHandler>(true)) {
    _baseHandlers.emplace_back(base);
    // His own base stays in the list of bases but adds no barracks to attack.
    if (IsOwnBase(*base)) continue;
    if (const auto* consequence = base->GetComponentInChildren<BarracksConsequnce>(true))
      enemyBarracks.emplace_back(consequence->transform());
  }
  banks.clear();
  if (BankHandler* marker = engine::FindObjectOfType<BankHandler>(true))
    for (auto* b : marker->GetComponentsInChildren<ConquerBuildingController>(true))
      banks.emplace_back(b);
  _conquerSniperPostControllers.clear();
  if (auto* marker = engine::FindObjectOfType<ConquerableDangerObjectsHandler>(true))
    for (auto* p : marker->GetComponentsInChildren<ConquerSniperPostController>(true))
      _conquerSniperPostControllers.emplace_back(p);
}

// A base is his side's when it is the root he stands under, when its side is
// his (a rival base names its side), or when its barracks is his side's (the
// player's base names none).
bool PlayersBotMovement::IsOwnBase(const BaseHandler& base) const {
  if (base.gameObject() == transform()->root()->gameObject()) return true;
  // A base that names its side settles the question here, even with a no; the barracks tests below
  // serve bases without that part.
  if (const auto* team = base.GetComponent<TeamDefining>()) return team->TeamID() == TeamID();
  if (const auto* production = base.GetComponentInChildren<UnitsPurchaseController>(true))
    return production->ID() == TeamID();
  if (const Health* own = barracks.get())
    return own->transform()->IsChildOf(base.transform());
  return false;
}

// [SECTION] the frame

void PlayersBotMovement::Update() {
  // Tested ahead of the state, so that the end of the level brings him to rest even if he has not
  // begun to play.
  if (UIManager::currentState == GameState::LevelComplete) {
    StopOnLevelEnd();
    return;
  }
  if (UIManager::currentState != GameState::Game || currentState == AIState::None) return;
  if (const Health* own = _playerHealth.get(); own && own->IsKilled()) return;

  if (CombatSystem* combat = _combatSystem.get())
    combat->SetIsEnemyInSightRange(engine::Physics::CheckSphere(
        transform()->position(), combat->SightRange(), combat->WhatIsEnemy()));
  timer += engine::Time::deltaTime();
  // A chosen barracks is remembered only during AttackEnemyBase and a chosen bank only during
  // BankRobbing. Any other state drops both, so a later return picks afresh by the situation at
  // that time.
  if (currentState == AIState::AttackEnemyBase) {
    isBankChosen = false;
  } else if (currentState == AIState::BankRobbing) {
    isEnemyChosen = false;
  } else {
    isBankChosen = false;
    isEnemyChosen = false;
  }
  // Placed before RunStep so the evasive walk starts in the same frame. A group smaller than
  // fightGroup keeps to its plan, though Fight still runs for it.
  if (EnemyInSight() && GroupSize() >= fightGroup) currentState = AIState::MoveFightManevrs;
  RunStep();
  Move(movement);
  Animate();
  Fight();
  DropFallenBarracks();
}

void PlayersBotMovement::RunStep() {
  if (const Health* own = barracks.get()) {
    const int health = own->HealthPoints();
    // A hit on the barracks outranks whatever state is set, the fight included. With 100 before
    // and 80 now he turns to defence, and 80 becomes the new baseline, so the same hit does not
    // call him twice.
    if (health < previousBarracksHealthPoints) {
      isEnemyChosen = false;
      currentState = AIState::BaseDefend;
      previousBarracksHealthPoints = health;
      BaseDefend();
      return;
    }
    // The barracks heals itself: the next hit is measured from the healed figure.
    previousBarracksHealthPoints = health;
  }
  switch (currentState) {
    case AIState::None: break;
    case AIState::RandomMove: RandomMove(); break;
    case AIState::BaseDefend: BaseDefend(); break;
    case AIState::AttackEnemyBase: AttackEnemyBase(); break;
    case AIState::BankRobbing: BankRobbing(); break;
    case AIState::MoveFightManevrs: MoveFightManevrs(); break;
    case AIState::LootConqueredBank: LootConqueredBank(); break;
    case AIState::ConquerBattleUnits: ConquerBattleUnits(); break;
  }
}

void PlayersBotMovement::Move(const engine::Vec3& target) {
  engine::NavMeshAgent* agent = _navMeshAgent.get();
  // A goal sent while the agent is disabled is skipped, but Update sends `movement` again each
  // frame, so it arrives once the agent is back.
  if (agent && agent->isActiveAndEnabled()) agent->SetDestination(target);
}

void PlayersBotMovement::Animate() {
  // The blend follows the way to the goal (the goal taken as a direction from
  // the origin reads as nonsense on a district away from the centre).
  leader_steps::AnimateAxes(animator.get(), _navMeshAgent.get(), *transform(), 0.01f, axisDampTime);
}

void PlayersBotMovement::Fight() {
  if (CombatSystem* combat = _combatSystem.get())
    leader_steps::Fight(*combat, _navMeshAgent.get(), animator.get(), *transform(), seen_,
                        GroupSize(), true, {runningSpeed, turnSpeed, turnRate});
}

void PlayersBotMovement::TurnToward(const engine::Vec3& target) {
  leader_steps::TurnToward(*transform(), _navMeshAgent.get(), target, turnRate);
}

void PlayersBotMovement::DropFallenBarracks() {
  // Runs from the back so that erasing does not shift entries still to be checked: removing index
  // 1 of three moves the last one, already seen, to 1.
  for (size_t i = enemyBarracks.size(); i-- > 0;) {
    if (enemyBarracks[i]) continue;
    enemyBarracks.erase(enemyBarracks.begin() + static_cast<std::ptrdiff_t>(i));
    // The goal may have been the barracks that fell, so the choice is dropped and he starts over
    // from RandomMove.
    isEnemyChosen = false;
    currentState = AIState::RandomMove;
  }
}

void PlayersBotMovement::StopOnLevelEnd() {
  leader_steps::RestOnLevelEnd(animator.get(), axisDampTime);
}

// [SECTION] the steps

void PlayersBotMovement::RandomMove() {
  if (GroupSize() >= 1) {
    // Choices in order of weight: an enemy in sight sends him to the banks, then a held bank with
    // a full enough pile draws him. Failing both, Range yields 0, 1 or 2, so one time in three he
    // goes for a bank and otherwise for a post; with no posts listed it is always a bank.
    if (EnemyInSight())
      currentState = AIState::BankRobbing;
    else if (GetClosestConqueredBank())
      currentState = AIState::LootConqueredBank;
    else if (engine::Random::Range(0, 3) == 2 || _conquerSniperPostControllers.empty())
      currentState = AIState::BankRobbing;
    else
      currentState = AIState::ConquerBattleUnits;
  }
  // Comes after the choice, and RandomNavSphere may replace the state just set when the current
  // walk has run out.
  movement = RandomNavSphere(transform()->position(), wanderRadius, _layerMask);
}

engine::Vec3 PlayersBotMovement::RandomNavSphere(const engine::Vec3& origin, float distance,
                                                 int layermask) {
  // While isFound is set a walk is under way, and returning `movement` leaves the caller's goal as
  // it is. Once the timer passes wanderTime the state may change, and a new point is drawn below.
  if (isFound) {
    timer += engine::Time::deltaTime();
    if (timer <= wanderTime) return movement;
    isFound = false;
    timer = 0;
    // Range gives 0 to 9, so 6 to 9 pass: four times in ten.
    if (engine::Random::Range(0, 10) > 5) currentState = AIState::BaseDefend;
    // With company the draw below replaces a defence just chosen: two times in three he loots or
    // attacks, otherwise he goes for a bank. Only a leader on his own keeps BaseDefend.
    if (GroupSize() > 1) {
      if (engine::Random::Range(0, 3) < 2)
        currentState = GetClosestConqueredBank() ? AIState::LootConqueredBank
                                                 : AIState::AttackEnemyBase;
      else
        currentState = AIState::BankRobbing;
    }
  }
  isFound = true;
  // The random point lies inside a sphere, so it can be above or below the ground; sampling brings
  // it onto the mesh.
  const engine::Vec3 wish = origin + engine::Random::insideUnitSphere() * distance;
  engine::NavMeshHit hit;
  // Off the mesh the walk keeps its old goal: a zero point would send him to
  // the district's centre.
  if (!engine::NavigationSystem::SamplePosition(wish, &hit, distance,
                                                static_cast<uint32_t>(layermask)) ||
      hit.polyRef == 0)
    return movement;
  return hit.position;
}

void PlayersBotMovement::BaseDefend() {
  if (const engine::Transform* home = purchaseUnitsButton.get()) movement = home->position();
  if (const Health* own = barracks.get()) previousBarracksHealthPoints = own->HealthPoints();
  timer += engine::Time::deltaTime();
  if (timer > defendTime) {
    currentState = AIState::RandomMove;
    // The timer is shared with the random walk, so it is cleared here to let the next walk count
    // from zero.
    timer = 0;
  }
}

void PlayersBotMovement::AttackEnemyBase() {
  if (GroupSize() < 1) return;
  if (!isEnemyChosen && !enemyBarracks.empty()) {
    // The upper bound is exclusive, which makes the result a valid index; the list was found
    // non-empty just above.
    const int i = engine::Random::Range(0, static_cast<int>(enemyBarracks.size()));
    // An entry whose barracks has gone leaves the flag unset, so another draw follows in the next
    // frame.
    if (const engine::Transform* target = enemyBarracks[static_cast<size_t>(i)].get()) {
      isEnemyChosen = true;
      movement = target->position();
    }
  }
  // Making his own position the goal stops the agent. The barracks stays chosen, so he holds this
  // distance rather than setting out again: with a halt of 8 he stops once he is closer than 8.
  if (DistanceTo(movement) < attackHalt) movement = Here();
}

void PlayersBotMovement::BankRobbing() {
  if (GroupSize() < 1) {
    currentState = AIState::RandomMove;
    isBankChosen = false;
    return;
  }
  if (!isBankChosen) {
    ConquerBuildingController* bank = GetClosestBank();
    int index = IndexOf(banks, bank);
    // With no bank left to take he goes to a random one from the list.
    if (!bank && !banks.empty()) {
      index = engine::Random::Range(0, static_cast<int>(banks.size()));
      bank = banks[static_cast<size_t>(index)].get();
    }
    if (bank) {
      // The index is kept so that later frames can look up the same bank and see whether it has
      // been taken.
      currentNumberOfBank = index;
      movement = bank->transform()->position();
      isBankChosen = true;
    }
  }
  // Still walking, or nothing to walk to; the standing time below counts only within reach.
  if (!isBankChosen || DistanceTo(movement) >= bankReach) return;
  // Stops him where he is. The distance to this goal is then about zero, so the following frames
  // pass the reach test and go on counting.
  movement = Here();
  bankRobTimer += engine::Time::deltaTime();
  // A negative index cast to size_t would become a huge number, so it is raised to 0 first.
  const size_t i = static_cast<size_t>(std::max(currentNumberOfBank, 0));
  const ConquerBuildingController* chosen = i < banks.size() ? banks[i].get() : nullptr;
  // A bank taken early ends the wait at once. The state stays BankRobbing, so the next frame picks
  // another bank.
  if (bankRobTimer > standTime || (chosen && HeldBy(*chosen, TeamID()))) {
    isBankChosen = false;
    bankRobTimer = 0;
  }
}

void PlayersBotMovement::MoveFightManevrs() {
  if (GroupSize() > 1 && EnemyInSight())
    movement = RandomNavSphere(transform()->position(), dodgeRadius, _layerMask);
  else
    currentState = AIState::RandomMove;
}

void PlayersBotMovement::LootConqueredBank() {
  // Looked up anew each frame, so if the pile shrinks below the threshold on the way, he turns to
  // robbing instead of walking on for nothing.
  const ConquerBuildingController* bank = GetClosestConqueredBank();
  if (!bank) {
    currentState = AIState::BankRobbing;
    return;
  }
  movement = bank->transform()->position();
  if (DistanceTo(movement) < bankReach) currentState = AIState::RandomMove;
}

void PlayersBotMovement::ConquerBattleUnits() {
  // Taking a post needs at least one companion; alone he goes for a bank.
  if (GroupSize() <= 1) {
    currentState = AIState::BankRobbing;
    isBankChosen = false;
    return;
  }
  // Update clears this flag in each frame of this state, so the goal follows the nearest post not
  // yet held. Once his side has taken the post, the search passes over it and leads him to the
  // next.
  if (!isBankChosen) {
    ConquerSniperPostController* post = GetClosestBattleUnit();
    if (!post && !_conquerSniperPostControllers.empty()) {
      currentNumberOfBank =
          engine::Random::Range(0, static_cast<int>(_conquerSniperPostControllers.size()));
      post = _conquerSniperPostControllers[static_cast<size_t>(currentNumberOfBank)].get();
    }
    if (post) movement = post->transform()->position();
  }
  // Out of reach the goal stands and he walks on; the time at the post starts only within
  // postReach.
  if (DistanceTo(movement) >= postReach) return;
  movement = Here();
  // The same timer serves standing at banks and at posts.
  bankRobTimer += engine::Time::deltaTime();
  if (bankRobTimer > standTime) {
    isBankChosen = false;
    bankRobTimer = 0;
  }
}

// [SECTION] choices

ConquerBuildingController* PlayersBotMovement::GetClosestBank() const {
  const int team = TeamID();
  // A building nobody has conquered passes as well, even for side 0, because HeldBy asks for the
  // conquest before it compares ids.
  return Nearest(banks, transform()->position(),
                 [team](const ConquerBuildingController& b) { return !HeldBy(b, team); });
}

ConquerBuildingController* PlayersBotMovement::GetClosestConqueredBank() const {
  const int team = TeamID();
  const int bundles = pileBundles;
  return Nearest(banks, transform()->position(), [&](const ConquerBuildingController& b) {
    // With pileBundles at 4, a held bank with 3 bundles is passed over and one with 4 qualifies;
    // at 0 every held bank does.
    return HeldBy(b, team) && b.BundlesOnPile() >= bundles;
  });
}

ConquerSniperPostController* PlayersBotMovement::GetClosestBattleUnit() const {
  const int team = TeamID();
  return Nearest(_conquerSniperPostControllers, transform()->position(),
                 [team](const ConquerSniperPostController& p) { return !HeldBy(p, team); });
}

// [SECTION] conditions

int PlayersBotMovement::GroupSize() const {
  const engine::Transform* parent = transform()->parent();
  // Counts the leader himself: with three soldiers parented beside him the result is 4. Whatever
  // hangs under the parent is counted, fallen soldiers too, until it is removed; without a parent
  // he is a group of one.
  return parent ? parent->childCount() : 1;
}

bool PlayersBotMovement::EnemyInSight() const {
  const CombatSystem* combat = _combatSystem.get();
  // Reads the flag that Update refreshed at the top of the frame, so all tests within one frame
  // agree; without a combat system he sees nobody.
  return combat && combat->IsEnemyInSightRange();
}

float PlayersBotMovement::DistanceTo(const engine::Vec3& p) const {
  return engine::math::Distance(transform()->position(), p);
}

// Serves the steps as the goal that means stand still.
engine::Vec3 PlayersBotMovement::Here() const { return transform()->position(); }
