/*
 * Plays a rival leader as a state machine. In each running frame Update refreshes sight, lets
 * RunOverrides replace the state according to money, sight and barracks health, and runs one
 * handler, which sets `movement` and perhaps the next state; Move then sends the agent there.
 * Start must have filled the lists and component handles first. Several fields are shared between
 * states: `timer` serves wandering and defence, while `isBankChosen`, `bankRobTimer` and
 * `currentNumberOfBank` serve both banks and sniper posts.
 */
#include "game/ai/ai_char_movement.h"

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
#include "engine/platform/log.h"
#include "flow/game_state/ui_manager.h"
#include "game/ai/leader_steps.h"
#include "game/army/army_formation.h"
#include "game/army/barracks.h"
#include "game/base/car_spawner.h"
#include "game/base/defence.h"
#include "game/base/tower_repair.h"
#include "game/base/unit_lvl_upgrader.h"
#include "game/base/unlock_controllers.h"
#include "game/combat/barracks_support.h"
#include "game/combat/combat_system.h"
#include "game/combat/health.h"
#include "game/combat/team_defining.h"
#include "game/economy/conquest.h"
#include "game/economy/economy_markers.h"
#include "game/economy/money_manager.h"

// [SECTION] registration and names

TURF_REGISTER_COMPONENT(AICharMovement, "AICharMovement", MovementCotroller) {
  using A = AICharMovement;
  t.Field("_layerMask", &A::_layerMask)
      .Field("purchaseUnitsButton", &A::purchaseUnitsButton)
      .Field("barracks", &A::barracks)
      .Field("weaponReforger", &A::weaponReforger)
      .Field("weaponHouse", &A::weaponHouse)
      .Field("weaponLootPlace", &A::weaponLootPlace)
      .Field("weaponUnlockButton", &A::weaponUnlockButton)
      .Field("armyCountUpgradeButton", &A::armyCountUpgradeButton)
      .Field("unitsPurchaseController", &A::unitsPurchaseController)
      .Field("_towerRepairController", &A::_towerRepairController)
      .Field("minometUnlockControler", &A::minometUnlockControler)
      .Field("carUnlockController", &A::carUnlockController)
      .Field("unitLvlUpgrader", &A::unitLvlUpgrader)
      .Field("interval", &A::interval, {1, 3600})  ///< [frames] [1..3600]
      .Field("tuning", &A::tuning);
}

namespace {

using leader_steps::IndexOf;
using leader_steps::IsCombatId;
using leader_steps::IsRunningId;
using leader_steps::Nearest;

bool Shown(const engine::GameObject* g) { return g && g->activeInHierarchy(); }

// Tests the game object that carries the zone component; a dead or unset handle counts as not
// shown.
template <typename T>
bool ZoneShown(const engine::Ref<T>& zone) {
  return zone && zone->gameObject()->activeInHierarchy();
}

// A tower that was never bought, or whose base has none, cannot be walked to:
// it counts as one that fell, and the attack goes for the barracks itself.
bool TowerDown(const Health* tower) {
  return !tower || !tower->gameObject()->activeInHierarchy() || tower->IsKilled();
}

}  // namespace

const char* AICharMovement::StateName(AIState state) {
  // Indexed by the enum value, so the names must keep the order of AIState. If kStateCount grows
  // without a new name here, the last slots become null pointers.
  static constexpr std::array<const char*, kStateCount> kNames = {
      "None",           "RandomMove",        "BaseDefend",       "AttackEnemyBase",
      "WeaponCreating", "WeaponReforgerPurchase", "BankRobbing", "ArmyCountUpgrade",
      "MoveFightManevrs", "LootConqueredBank", "ConquerBattleUnits", "RepairSniperPost",
      "BuyRocketLauncher", "BuyCarGarage",    "UpgradeUnitLvl"};
  const auto i = static_cast<size_t>(state);
  return i < kNames.size() ? kNames[i] : "None";
}

// [SECTION] creation and the first frame

void AICharMovement::Awake() {
  engine::Animator* a = GetComponent<engine::Animator>();
  if (!a) a = GetComponentInChildren<engine::Animator>(true);
  animator.Reset(a);
}

void AICharMovement::Start() {
  characterController.Reset(GetComponent<engine::CharacterController>());
  _playerHealth.Reset(GetComponent<Health>());
  _combatSystem.Reset(GetComponent<CombatSystem>());
  _navMeshAgent.Reset(GetComponent<engine::NavMeshAgent>());
  _moneyManager.Reset(GetComponent<MoneyManager>());
  _armyFormation.Reset(GetComponent<ArmyFormation>());
  currentState = AIState::RandomMove;
  FindEnemyBases();
  // The health found at the start is taken as full health. BarracksHitSeen measures its share
  // against it, and the same number is the first baseline for noticing a change.
  if (const Health* own = barracks.get()) {
    previousBarracksHealthPoints = own->HealthPoints();
    barracksMaxHealth = own->HealthPoints();
  }
  banks.clear();
  if (BankHandler* marker = engine::FindObjectOfType<BankHandler>(true))
    for (auto* b : marker->GetComponentsInChildren<ConquerBuildingController>(true))
      banks.emplace_back(b);
  _conquerSniperPostControllers.clear();
  if (auto* marker = engine::FindObjectOfType<ConquerableDangerObjectsHandler>(true))
    for (auto* p : marker->GetComponentsInChildren<ConquerSniperPostController>(true))
      _conquerSniperPostControllers.emplace_back(p);
  // The spawner named by the garage is preferred, then one found on its building. If neither
  // exists, CanBuyCarGarage stays false.
  if (CarUnlockController* garage = carUnlockController.get()) {
    CarSpawner* spawner = garage->carSpawner.get();
    if (!spawner && garage->building) spawner = garage->building->GetComponent<CarSpawner>();
    _carSpawner.Reset(spawner);
  }
  // Begins with his own position as the goal, so if the first wander point cannot be sampled he
  // stays where he is.
  movement = Here();
}

// Builds `enemyBarracks` and `towers` as parallel lists: the same index means the same base, so
// both must grow and shrink together. A base without a BarracksConsequnce enters neither.
void AICharMovement::FindEnemyBases() {
  _baseHandlers.clear();
  enemyBarracks.clear();
  towers.clear();
  engine::GameObject* ownRoot = transform()->root()->gameObject();
  const TeamDefining* ownTeam = ownRoot->GetComponent<TeamDefining>();
  for (BaseHandler* base : engine::FindObjectsOfType<BaseHandler>(true)) {
    _baseHandlers.emplace_back(base);
    if (base->gameObject() == ownRoot) continue;
    const TeamDefining* team = base->GetComponent<TeamDefining>();
    // Skipped only when both teams are known and equal. A base with no TeamDefining counts as an
    // enemy.
    if (team && ownTeam && team->TeamID() == ownTeam->TeamID()) continue;
    const auto* consequence = base->GetComponentInChildren<BarracksConsequnce>(true);
    if (!consequence) continue;
    enemyBarracks.emplace_back(consequence->transform());
    const auto* gunner = base->GetComponentInChildren<TowerUnitController>(true);
    // A base without a gunner still gets an entry, a null one. Leaving it out would shift the
    // later towers onto the wrong barracks; TowerDown reads the null as a fallen tower.
    towers.emplace_back(gunner ? gunner->_playerHealth.get() : nullptr);
  }
}

// [SECTION] the frame

void AICharMovement::Update() {
  // Tested before the killed check, so the animator is brought to rest at the end of the level for
  // a dead leader too.
  if (UIManager::currentState == GameState::LevelComplete) {
    StopOnLevelEnd();
    return;
  }
  if (UIManager::currentState != GameState::Game || currentState == AIState::None) return;
  if (const Health* own = _playerHealth.get(); own && own->IsKilled()) return;

  CombatSystem* combat = _combatSystem.get();
  // The physics query runs on some frames only; in between, EnemyInSight answers with the value
  // stored last.
  if (combat && engine::Time::IsEveryNthFrame(interval))
    combat->SetIsEnemyInSightRange(engine::Physics::CheckSphere(
        transform()->position(), combat->SightRange(), combat->WhatIsEnemy()));
  timer += engine::Time::deltaTime();
  // The order matters: the overrides and the handler settle `movement` before Move passes it on.
  // DropFallenBarracks comes last, so the state it sets is first acted on in the next frame.
  RunOverrides();
  Move(movement);
  Animate();
  Fight();
  DropFallenBarracks();
}

// These tests are mostly separate ifs, not a chain, so a later one overwrites an earlier one and
// the order is the priority. A leader who can afford both an army step and the tower repair, with
// no enemy in sight, leaves with RepairSniperPost. Moving a block changes what he prefers.
void AICharMovement::RunOverrides() {
  const AITuning& tune = Tuning();
  const int money = Money();
  if (Shown(weaponHouse.get())) {
    const engine::Transform* pile = weaponLootPlace.get();
    // A missing pile counts as having room. A pile exactly at leaderWeaponStoreMax still starts
    // the work, and WeaponCreating stops it one above, so the two tests do not contradict each
    // other at the limit.
    if (Metal() >= tune.leaderWeaponMetal && (!pile || pile->childCount() <= tune.leaderWeaponStoreMax))
      currentState = AIState::WeaponCreating;
  } else if (money >= tune.leaderWorkshopMoney && Shown(weaponUnlockButton.get())) {
    currentState = AIState::WeaponReforgerPurchase;
  }
  if (unitsPurchaseController && money >= ArmyStepPrice() && ArmyStepsBought() < ArmyStepCount())
    currentState = AIState::ArmyCountUpgrade;
  // A purchase picked just above also drops the target, so the next attack draws a base afresh.
  if (currentState != AIState::AttackEnemyBase) isEnemyChosen = false;
  if (currentState != AIState::BankRobbing) isBankChosen = false;
  if (EnemyInSight() && GroupSize() > tune.leaderFightGroup)
    currentState = AIState::MoveFightManevrs;
  if (CanRepairTower() && !EnemyInSight()) currentState = AIState::RepairSniperPost;
  if (CanBuyRocketLauncher()) currentState = AIState::BuyRocketLauncher;
  if (CanBuyCarGarage()) currentState = AIState::BuyCarGarage;
  // Reacts to any change of health, not only to hits, because the baseline must follow the healing
  // as well. For 100, 90, 95, 92 the last value is a drop from 95; against a baseline left at 90
  // it would pass unnoticed.
  if (const Health* own = barracks.get();
      own && own->HealthPoints() != previousBarracksHealthPoints) {
    if (BarracksHitSeen(own->HealthPoints())) {
      isEnemyChosen = false;
      // Ends a regrouping walk, so that BaseDefend applies its time limit to this defence.
      isRegrouping = false;
      currentState = AIState::BaseDefend;
    }
    // Updated after BarracksHitSeen, which still needs the old value for its comparison.
    previousBarracksHealthPoints = own->HealthPoints();
  }
  // Home once, he must walk out of the joining zone to take the soldiers along.
  if (isRegrouped && GroupSize() > Tuning().leaderRegroupGroup) isRegrouped = false;
  if (ShouldRegroup()) {
    // The button needs no check here: ShouldRegroup has already returned false if it is missing.
    if (DistanceTo(purchaseUnitsButton->position()) < Tuning().leaderRegroupReach) {
      // Home already (a purchase brought him): walking on out takes them along.
      isRegrouping = false;
      // Stops ShouldRegroup from asking again in the next frame; the flag is lifted once the group
      // has outgrown leaderRegroupGroup.
      isRegrouped = true;
    } else {
      isEnemyChosen = false;
      isRegrouping = true;
      // Set again in each frame of the walk home, so regrouping also outranks the purchases and
      // the fight chosen above.
      currentState = AIState::BaseDefend;
    }
  }
  // The level upgrade has the last word over all the tests above. Its handler is called directly,
  // in place of RunHandler, so still just one handler runs per frame.
  if (CanUpgradeUnitLvl()) {
    currentState = AIState::UpgradeUnitLvl;
    UpgradeUnitLvl();
  } else {
    RunHandler();
  }
}

// A state set inside a handler is not run at once: it waits for the next frame, where RunOverrides
// may replace it first.
void AICharMovement::RunHandler() {
  switch (currentState) {
    case AIState::None: break;
    case AIState::RandomMove: RandomMove(); break;
    case AIState::BaseDefend: BaseDefend(); break;
    case AIState::AttackEnemyBase: AttackEnemyBase(); break;
    case AIState::WeaponCreating: WeaponCreating(); break;
    case AIState::WeaponReforgerPurchase: WeaponReforgerPurchase(); break;
    case AIState::BankRobbing: BankRobbing(); break;
    case AIState::ArmyCountUpgrade: ArmyCountUpgrade(); break;
    case AIState::MoveFightManevrs: MoveFightManevrs(); break;
    case AIState::LootConqueredBank: LootConqueredBank(); break;
    case AIState::ConquerBattleUnits: ConquerBattleUnits(); break;
    case AIState::RepairSniperPost: RepairSniperPost(); break;
    case AIState::BuyRocketLauncher: BuyRocketLauncher(); break;
    case AIState::BuyCarGarage: BuyCarGarage(); break;
    case AIState::UpgradeUnitLvl: UpgradeUnitLvl(); break;
  }
}

// Called each running frame with the current goal, which is why handlers can halt him simply by
// setting `movement` to Here().
void AICharMovement::Move(const engine::Vec3& target) {
  engine::NavMeshAgent* agent = _navMeshAgent.get();
  if (agent && agent->isActiveAndEnabled()) agent->SetDestination(target);
}

void AICharMovement::Animate() {
  leader_steps::AnimateAxes(animator.get(), _navMeshAgent.get(), *transform(),
                            Tuning().rivalWalkingSpeed, Tuning().axisDampTime);
}

void AICharMovement::Fight() {
  if (CombatSystem* combat = _combatSystem.get())
    leader_steps::Fight(*combat, _navMeshAgent.get(), animator.get(), *transform(), seen_,
                        GroupSize(), engine::Time::IsEveryNthFrame(interval),
                        {Tuning().leaderRunningSpeed, Tuning().rivalTurnSpeed,
                         Tuning().enemyTurnRate});
}

void AICharMovement::TurnToward(const engine::Vec3& target) {
  leader_steps::TurnToward(*transform(), _navMeshAgent.get(), target, Tuning().enemyTurnRate);
}

void AICharMovement::DropFallenBarracks() {
  // Runs from the back so that erasing does not move entries still to be visited: with three bases
  // and the middle one gone, the third slides to index 1 after it was already checked. The `i-- >
  // 0` form ends the unsigned loop without wrapping.
  for (size_t i = enemyBarracks.size(); i-- > 0;) {
    if (enemyBarracks[i]) continue;
    enemyBarracks.erase(enemyBarracks.begin() + static_cast<std::ptrdiff_t>(i));
    // The tower goes with its barracks to keep the two lists aligned.
    if (i < towers.size()) towers.erase(towers.begin() + static_cast<std::ptrdiff_t>(i));
    // Dropped whichever base fell, since the current target may have been that one.
    isEnemyChosen = false;
    currentState = AIState::RandomMove;
  }
}

void AICharMovement::StopOnLevelEnd() {
  leader_steps::RestOnLevelEnd(animator.get(), Tuning().axisDampTime);
}

// [SECTION] the handlers

void AICharMovement::RandomMove() {
  // Besides wandering, this state hands out the next errand when he has neither a weapon house nor
  // the price of an army step. Without a purchase controller the price is 0, so having no money
  // does not count as too little.
  const AITuning& tune = Tuning();
  if (!Shown(weaponHouse.get()) && Money() < ArmyStepPrice()) {
    if (EnemyInSight()) {
      currentState = AIState::BankRobbing;
    } else {
      engine::Log("IN THIS CONDITION!");
      // A draw of 0 or 1 out of 0 to 2, so sniper posts are favoured two times in three. A rich
      // bank of his own is tested first and wins over the draw.
      const bool posts = engine::Random::Range(0, 3) < 2;
      if (HasRichOwnBank() && Money() < tune.leaderCollectMoneyMax)
        currentState = AIState::LootConqueredBank;
      else if (posts && !_conquerSniperPostControllers.empty())
        currentState = AIState::ConquerBattleUnits;
      else
        currentState = AIState::BankRobbing;
    }
  }
  const engine::NavMeshAgent* agent = _navMeshAgent.get();
  // Runs even when a new state was chosen above, and may itself change the state once the wander
  // time is over.
  movement = RandomNavSphere(agent ? transform()->position() : Here(), tune.leaderWanderRadius,
                             _layerMask);
}

engine::Vec3 AICharMovement::RandomNavSphere(const engine::Vec3& origin, float distance,
                                             int layermask) {
  // Returns the same goal until leaderWanderTime has passed, since a new point in each frame would
  // leave him trembling on the spot. When the time is up it changes the state as well as drawing a
  // new point. That also holds for MoveFightManevrs, which calls it with its own radius.
  const AITuning& tune = Tuning();
  if (isFound) {
    timer += engine::Time::deltaTime();
    if (timer <= tune.leaderWanderTime) return movement;
    isFound = false;
    timer = 0;
    // A draw of 2 sends him robbing, one time in three. Otherwise he collects from his own rich
    // bank if he is short of money, or else attacks.
    if (engine::Random::Range(0, 3) >= 2)
      currentState = AIState::BankRobbing;
    else if (HasRichOwnBank() && Money() < tune.leaderCollectMoneyMax)
      currentState = AIState::LootConqueredBank;
    else
      currentState = AIState::AttackEnemyBase;
  }
  // Set before the sampling, so a failed draw also keeps the old goal for a full period instead of
  // trying again in the next frame.
  isFound = true;
  // The point is drawn in a full sphere and may lie above or below the ground; SamplePosition
  // brings it to the mesh within the same distance.
  const engine::Vec3 wish = origin + engine::Random::insideUnitSphere() * distance;
  engine::NavMeshHit hit;
  // Off the mesh (or no mesh at all) the walk keeps its old goal: a zero
  // point would send the leader to the district's centre.
  if (!engine::NavigationSystem::SamplePosition(wish, &hit, distance,
                                                static_cast<uint32_t>(layermask)) ||
      hit.polyRef == 0)
    return movement;
  return hit.position;
}

void AICharMovement::BaseDefend() {
  if (const engine::Transform* home = purchaseUnitsButton.get()) movement = home->position();
  if (isRegrouping) {
    // Home is where the barracks hands the waiting soldiers over: stay until
    // there, the stopwatch of a defence does not apply.
    if (!purchaseUnitsButton || DistanceTo(movement) < Tuning().leaderRegroupReach) {
      isRegrouping = false;
      // Both flags change together. Clearing isRegrouping alone would let ShouldRegroup start the
      // walk again in the next frame, while the soldiers have not yet joined.
      isRegrouped = true;
      // The stopwatch ran on during the walk home; left as it was, it would cut the next wander
      // short.
      timer = 0;
      currentState = AIState::RandomMove;
    }
    return;
  }
  timer += engine::Time::deltaTime();
  if (timer > Tuning().leaderDefendTime) {
    timer = 0;
    currentState = AIState::RandomMove;
  }
}

void AICharMovement::AttackEnemyBase() {
  const AITuning& tune = Tuning();
  // The base is drawn at random, not by distance, and then kept: later frames skip this block and
  // walk on toward the same `movement`.
  if (!isEnemyChosen && !enemyBarracks.empty()) {
    const int i = engine::Random::Range(0, static_cast<int>(enemyBarracks.size()));
    // The barracks may have died since the lists were last cleaned. Then nothing is chosen and the
    // draw is repeated on a later attack frame.
    if (const engine::Transform* target = enemyBarracks[static_cast<size_t>(i)].get()) {
      isEnemyChosen = true;
      const Health* tower = static_cast<size_t>(i) < towers.size() ? towers[i].get() : nullptr;
      // A standing tower is attacked before the barracks. Its gunner is up on top, so the goal is
      // lowered: with the gunner at height 6 and a drop of 5, he heads for height 1.
      movement = TowerDown(tower) ? target->position()
                                  : tower->transform()->position() -
                                        engine::Vec3(0, tune.leaderTowerDrop, 0);
    }
  }
  // Close enough, he halts by taking his own position as the goal. isEnemyChosen stays set, so no
  // other base is drawn.
  if (DistanceTo(movement) < tune.leaderAttackHalt) movement = Here();
}

void AICharMovement::WeaponCreating() {
  if (const engine::Transform* intake = weaponReforger.get()) movement = intake->position();
  const engine::Transform* pile = weaponLootPlace.get();
  if (Metal() <= 0 || (pile && pile->childCount() > Tuning().leaderWeaponStoreMax))
    currentState = AIState::BaseDefend;
}

void AICharMovement::WeaponReforgerPurchase() {
  if (const engine::Transform* zone = weaponReforger.get()) movement = zone->position();
  if (Money() <= 0 || Shown(weaponHouse.get())) currentState = AIState::RandomMove;
}

void AICharMovement::BankRobbing() {
  const AITuning& tune = Tuning();
  // Robbing is for a small group with little money; exceeding either limit ends it and frees the
  // chosen bank.
  if (GroupSize() > tune.leaderRobGroupMax || Money() > tune.leaderRobMoneyMax) {
    currentState = AIState::RandomMove;
    isBankChosen = false;
    return;
  }
  if (!isBankChosen) {
    ConquerBuildingController* bank = GetClosestBank(banks);
    int index = IndexOf(banks, bank);
    // No bank qualifies when the team holds them all, so one is drawn at random. A dead handle
    // leaves `bank` null, and the choice is tried again later.
    if (!bank && !banks.empty()) {
      index = engine::Random::Range(0, static_cast<int>(banks.size()));
      bank = banks[static_cast<size_t>(index)].get();
    }
    if (bank) {
      currentNumberOfBank = index;
      movement = bank->transform()->position();
      isBankChosen = true;
    }
  }
  if (!isBankChosen || DistanceTo(movement) >= tune.leaderBankReach) return;
  // Holds him on the zone: in the next frame the distance to this goal is about zero, so he passes
  // the reach test again and the stand timer goes on.
  movement = Here();
  bankRobTimer += engine::Time::deltaTime();
  // The clamp keeps a negative index from turning into a huge size_t; the bounds test on the next
  // line covers an empty list.
  const size_t i = static_cast<size_t>(std::max(currentNumberOfBank, 0));
  const ConquerBuildingController* chosen = i < banks.size() ? banks[i].get() : nullptr;
  const bool ours = chosen && chosen->IsConquered() && chosen->ID() == TeamID();
  // Leaves when the bank is his or when he has stood there too long. The state remains
  // BankRobbing, so the next frame looks for another bank.
  if (ours || bankRobTimer > tune.leaderStandTime) {
    isBankChosen = false;
    bankRobTimer = 0;
  }
}

void AICharMovement::ArmyCountUpgrade() {
  if (const engine::Transform* zone = armyCountUpgradeButton.get()) movement = zone->position();
  // Gives up at no money at all, not at less than the step price, so a sum that falls below the
  // price on the way does not turn him back.
  if (Money() <= 0 || ArmyStepsBought() >= ArmyStepCount()) currentState = AIState::RandomMove;
}

void AICharMovement::MoveFightManevrs() {
  // Staying is easier than entering: RunOverrides asks for more than leaderFightGroup, but here
  // any company will do while an enemy is in sight.
  if (GroupSize() > 1 && EnemyInSight())
    movement = RandomNavSphere(transform()->position(), Tuning().leaderDodgeRadius, _layerMask);
  else
    currentState = AIState::RandomMove;
}

void AICharMovement::LootConqueredBank() {
  const ConquerBuildingController* bank = GetClosestConqueredBank(banks);
  // The pile can be emptied while he walks, and he then goes robbing instead.
  if (!bank) {
    currentState = AIState::BankRobbing;
    return;
  }
  // The bundles lie on the payment point, a few steps from the zone's centre:
  // that is where they are picked up.
  const engine::GameObject* pile = bank->PaymentPoint();
  movement = pile ? pile->transform()->position() : bank->transform()->position();
  if (DistanceTo(movement) < Tuning().leaderBankReach) currentState = AIState::RandomMove;
}

void AICharMovement::ConquerBattleUnits() {
  const AITuning& tune = Tuning();
  if (!isBankChosen) {
    ConquerSniperPostController* post = GetClosestBattleUnit(_conquerSniperPostControllers);
    // As with the banks, a random post is the fallback when none is left to take from others.
    if (!post && !_conquerSniperPostControllers.empty()) {
      currentNumberOfBank =
          engine::Random::Range(0, static_cast<int>(_conquerSniperPostControllers.size()));
      post = _conquerSniperPostControllers[static_cast<size_t>(currentNumberOfBank)].get();
    }
    if (post) {
      movement = post->transform()->position();
      isBankChosen = true;
    }
  }
  if (!isBankChosen || DistanceTo(movement) >= tune.leaderPostReach) return;
  movement = Here();
  bankRobTimer += engine::Time::deltaTime();
  // Time alone ends the stand here; unlike BankRobbing, who owns the post is not looked at.
  if (bankRobTimer > tune.leaderStandTime) {
    isBankChosen = false;
    bankRobTimer = 0;
  }
}

void AICharMovement::RepairSniperPost() {
  // Asked again in each frame, as the money may be spent or the tower repaired on the way.
  // CanRepairTower also proves that the controller exists, which the next line relies on.
  if (CanRepairTower())
    movement = _towerRepairController->transform()->position();
  else
    currentState = AIState::RandomMove;
}

void AICharMovement::BuyRocketLauncher() {
  const MinometUnlockControler* zone = minometUnlockControler.get();
  // The price, step and building tests are those of CanBuyRocketLauncher turned round, so a change
  // to one set belongs in the other too.
  if (!zone || zone->RequiredMoneyForUpgrade() >= Money() || ArmyStepsBought() < 2 ||
      Shown(zone->building.get()))
    currentState = AIState::RandomMove;
  else
    movement = zone->transform()->position();
}

void AICharMovement::BuyCarGarage() {
  if (CanBuyCarGarage())
    movement = carUnlockController->transform()->position();
  else
    currentState = AIState::RandomMove;
}

void AICharMovement::UpgradeUnitLvl() {
  if (CanUpgradeUnitLvl())
    movement = unitLvlUpgrader->transform()->position();
  else
    currentState = AIState::RandomMove;
}

// [SECTION] choices

ConquerBuildingController* AICharMovement::GetClosestBank(
    const std::vector<engine::Ref<ConquerBuildingController>>& buildings) const {
  const int team = TeamID();
  return Nearest(buildings, transform()->position(),
                 [team](const ConquerBuildingController& b) { return b.ID() != team; });
}

ConquerBuildingController* AICharMovement::GetClosestConqueredBank(
    const std::vector<engine::Ref<ConquerBuildingController>>& buildings) const {
  const int team = TeamID();
  const int bundles = Tuning().leaderPileBundles;
  return Nearest(buildings, transform()->position(), [&](const ConquerBuildingController& b) {
    // Strictly more: with leaderPileBundles at 3, a pile needs at least 4 bundles to be worth the
    // walk.
    return b.ID() == team && b.BundlesOnPile() > bundles;
  });
}

ConquerSniperPostController* AICharMovement::GetClosestBattleUnit(
    const std::vector<engine::Ref<ConquerSniperPostController>>& posts) const {
  const int team = TeamID();
  return Nearest(posts, transform()->position(),
                 [team](const ConquerSniperPostController& p) { return p.ID() != team; });
}

// [SECTION] conditions

int AICharMovement::GroupSize() const {
  // Counts all children of the shared parent, himself included: a leader with four others beside
  // him gives 5, and one without a parent gives 1.
  const engine::Transform* parent = transform()->parent();
  return parent ? parent->childCount() : 1;
}

int AICharMovement::TeamID() const {
  // The formation's team comes first and the wallet's is the fallback; 0 is returned when he has
  // neither.
  if (const ArmyFormation* f = _armyFormation.get()) return f->ID();
  if (const MoneyManager* w = _moneyManager.get()) return w->ID();
  return 0;
}

bool AICharMovement::EnemyInSight() const {
  const CombatSystem* combat = _combatSystem.get();
  return combat && combat->IsEnemyInSightRange();
}

int AICharMovement::Money() const {
  const MoneyManager* w = _moneyManager.get();
  return w ? w->CountOfMoney() : 0;
}

int AICharMovement::Metal() const {
  const MoneyManager* w = _moneyManager.get();
  return w ? w->CountOfMetal() : 0;
}

int AICharMovement::ArmyStepPrice() const {
  const UnitsPurchaseController* b = unitsPurchaseController.get();
  return b ? b->AmountOfDollarsPerOneUnit() : 0;
}

int AICharMovement::ArmyStepsBought() const {
  const UnitsPurchaseController* b = unitsPurchaseController.get();
  return b ? b->UpgradeCountTime() : 0;
}

int AICharMovement::ArmyStepCount() const {
  const UnitsPurchaseController* b = unitsPurchaseController.get();
  // One step per entry in the rank list. Without a controller both this and the steps bought are
  // 0, so ArmyCountUpgrade sees 0 >= 0 and leaves at once.
  return b ? static_cast<int>(b->AmountOfUnitsPerRank().size()) : 0;
}

bool AICharMovement::HasRichOwnBank() const { return GetClosestConqueredBank(banks) != nullptr; }

bool AICharMovement::OwnTowerDown() const {
  const TowerRepairController* repair = _towerRepairController.get();
  if (!repair) return false;
  // Only a tower that was bought can fall; one still for sale is not repaired.
  return Shown(repair->sniperTower.get()) && repair->IsTowerDestroyed();
}

bool AICharMovement::CanRepairTower() const {
  // The price must be strictly below his money: a repair for 100 needs at least 101. The other
  // purchases compare in the same way.
  return OwnTowerDown() && _towerRepairController->RequiredMoneyForUpgrade() < Money();
}

bool AICharMovement::CanBuyRocketLauncher() const {
  const MinometUnlockControler* zone = minometUnlockControler.get();
  // The purchases open in stages by army steps bought: the launcher from 2, the garage from 3, the
  // unit level from 4.
  return zone && zone->RequiredMoneyForUpgrade() < Money() && ArmyStepsBought() > 1 &&
         !Shown(zone->building.get()) && ZoneShown(minometUnlockControler);
}

bool AICharMovement::CanBuyCarGarage() const {
  const CarUnlockController* zone = carUnlockController.get();
  const CarSpawner* spawner = _carSpawner.get();
  // A disabled spawner stands for a garage not yet bought; once it is enabled, the purchase is no
  // longer offered.
  return zone && zone->RequiredMoneyForUpgrade() < Money() && ArmyStepsBought() > 2 &&
         spawner && !spawner->enabled() && ZoneShown(carUnlockController);
}

bool AICharMovement::CanUpgradeUnitLvl() const {
  const UnitLvlUpgrader* zone = unitLvlUpgrader.get();
  return zone && zone->RequiredMoneyForUpgrade() < Money() && ArmyStepsBought() > 3 &&
         ZoneShown(unitLvlUpgrader) && !zone->IsLockedUpgrading();
}

bool AICharMovement::BarracksHitSeen(int health) const {
  // The barracks heals itself every second: a rise is no hit, and answering
  // it kept him at home for as long as the healing lasted.
  if (health >= previousBarracksHealthPoints) return false;
  const float share = Tuning().leaderDefendBelowShare;
  // With full health 200 and a share of 0.5, a drop from 120 to 100 calls him home, while a drop
  // from 150 to 140 does not.
  return static_cast<float>(health) <= share * static_cast<float>(barracksMaxHealth);
}

bool AICharMovement::ShouldRegroup() const {
  const AITuning& tune = Tuning();
  const UnitsPurchaseController* b = unitsPurchaseController.get();
  const engine::Transform* home = purchaseUnitsButton.get();
  // A leaderRegroupGroup of 0 or less switches regrouping off. isRegrouped blocks a second trip
  // until the group has grown past that size.
  if (isRegrouped || tune.leaderRegroupGroup <= 0 || !b || !home ||
      GroupSize() > tune.leaderRegroupGroup)
    return false;
  int waiting = 0;
  // The army list may hold handles of soldiers who have died; only the living count as waiting.
  for (const auto& s : b->army) waiting += s ? 1 : 0;
  return waiting >= tune.leaderRegroupWaiting;
}

float AICharMovement::DistanceTo(const engine::Vec3& p) const {
  return engine::math::Distance(transform()->position(), p);
}

engine::Vec3 AICharMovement::Here() const { return transform()->position(); }
