// [SECTION] registration
// [SECTION] first frame and the per-frame drop of fallen soldiers
// [SECTION] spawning
// [SECTION] join and return
// [SECTION] capacity purchase
#include "game/army/barracks.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/game_state/ui_manager.h"
#include "game/ai/soldier_movement.h"
#include "game/army/busy_point_checker.h"
#include "game/army/registered_type_lookup.h"
#include "game/army/units_count_upgrade_system.h"
#include "game/combat/health.h"
#include "game/economy/money_manager.h"
#include "game/skins/skin_looks.h"

// [SECTION] registration
TURF_REGISTER_COMPONENT(UnitsPurchaseController, "UnitsPurchaseController", engine::Behaviour) {
  using U = UnitsPurchaseController;
  t.Field("speedMoneyTaking", &U::speedMoneyTaking, {1, 1000000})  ///< [money/tick] [1..1e6]
      .Field("requiredMoneyText", &U::requiredMoneyText)
      // [money] [0..1e9]
      .Field("amountOfDollarsPerOneUnit", &U::amountOfDollarsPerOneUnit, {0, 1000000000})
      .Field("units", &U::units)
      .Field("id", &U::id)
      .Field("isPlayer", &U::isPlayer)
      .Field("_moneyManager", &U::_moneyManager)
      .Field("squadPosesParent", &U::squadPosesParent)
      .Field("reforgedWeaponPlace", &U::reforgedWeaponPlace)
      .Field("countOfUnits", &U::countOfUnits, {0, 1000})  ///< [count] [0..1000]
      .Field("armyOnBase", &U::armyOnBase)
      .Field("raisingCostPerUnit", &U::raisingCostPerUnit, {0, 1000000000})  ///< [money] [0..1e9]
      .Field("amountOfUnitsPerRank", &U::amountOfUnitsPerRank, {0, 1000})  ///< [count] [0..1000]
      .Field("upgradeCountTime", &U::upgradeCountTime, {0, 1000})  ///< [rank] [0..1000]
      .Field("spawnSpeed", &U::spawnSpeed)
      .Field("_countUpgradeSystem", &U::_countUpgradeSystem)
      .Field("_enemyHealth", &U::_enemyHealth)
      .Field("levelUpSound", &U::levelUpSound)
      .Field("barracks", &U::barracks)
      .Field("unitLvl", &U::unitLvl, {0, 100})  ///< [level] [0..100]
      .Field("tuning", &U::tuning);
}

// [SECTION] first frame and the per-frame drop of fallen soldiers
void UnitsPurchaseController::Start() {
  if (UnitsCountUpgradeSystem* zone = _countUpgradeSystem.get()) {
    engine::Ref<UnitsPurchaseController> self(this);
    // The handler holds a Ref rather than a bare this, so an event raised after the barracks is
    // gone does nothing.
    zone->UpgradeSystem += [self](bool started, engine::Image* image) {
      if (self) self->UpgradeCountOfUnits(started, image);
    };
  }
  // This is the part of the price still unpaid. UpgradeRoutine counts it down, while
  // amountOfDollarsPerOneUnit keeps the full price for the fill bar.
  requiredMoneyForUnitCountUpgrade_ = amountOfDollarsPerOneUnit;
  ShowRequiredMoney();

  // countOfUnits moves with every join, return and loss in the field, so the purchased capacity is
  // tracked separately here.
  maximumCountOfUnits = countOfUnits;
  squadPoses.clear();
  _busyPointCheckersOnBase.clear();
  if (engine::GameObject* parent = squadPosesParent.get()) {
    for (engine::Transform* child : parent->transform()->children())
      squadPoses.emplace_back(child->gameObject());
  }
  // Switching on has to come before collecting, because the collection takes only poses that are
  // active.
  SwitchOnSquadPoses(countOfUnits);
  CollectActiveSquadPoses();
  // Inactive poses get their point too, so _busyPointCheckersOnBase follows the order of
  // squadPoses and is ready when a later rank switches more of them on.
  for (auto& pose : squadPoses) {
    auto* checker = pose->GetComponent<BusyPointChecker>();
    // Every pose is a home spot, so one without its point still gets one.
    if (!checker) checker = pose->AddComponent<BusyPointChecker>();
    _busyPointCheckersOnBase.emplace_back(checker);
  }

  // Read once: whether spawning depends on _enemyHealth is settled here, and SpawnRoutine later
  // checks only whether that health is killed.
  enemiesSpawner = static_cast<bool>(_enemyHealth);
  StartCoroutine(SpawnRoutine());
  spawnPoint.Reset();
  if (engine::GameObject* building = barracks.get())
    spawnPoint.Reset(FindDescendantCarrying(building, "SpawnPosHandler"));
  if (!spawnPoint) {
    engine::LogWarning(fmt::format(
        "ARMY: barracks \"{}\" has no spawn point (a SpawnPosHandler under its building); "
        "soldiers appear at the barracks itself",
        gameObject()->name()));
    spawnPoint.Reset(barracks ? barracks.get() : gameObject());
  }
}

void UnitsPurchaseController::Update() {
  // One pass from the front: an entry that slides into the index just looked
  // at waits for the next frame.
  for (size_t i = 0; i < armyInComand.size(); ++i) {
    if (armyInComand[i]) continue;
    armyInComand.erase(armyInComand.begin() + static_cast<std::ptrdiff_t>(i));
    // Joining took this soldier's place out of countOfUnits, and his fall gives it back. If all 5
    // of 5 joined, the count is 0; one loss makes it 1, and the base spawns a replacement.
    ++countOfUnits;
  }
  for (size_t i = 0; i < army.size(); ++i) {
    if (army[i]) continue;
    army.erase(army.begin() + static_cast<std::ptrdiff_t>(i));
    // A loss at home lowers the present number instead and leaves the capacity alone, which opens
    // the same kind of gap for SpawnRoutine to fill.
    --currentNumberOfUnits;
  }
}

// Poses are switched on from the front and none is switched off, so repeated calls with a growing
// count are harmless. A count beyond the list is cut to its size.
void UnitsPurchaseController::SwitchOnSquadPoses(int count) {
  const int n = std::min(count, static_cast<int>(squadPoses.size()));
  for (int i = 0; i < n; ++i)
    if (squadPoses[static_cast<size_t>(i)]) squadPoses[static_cast<size_t>(i)]->SetActive(true);
}

void UnitsPurchaseController::CollectActiveSquadPoses() {
  activeSquadPoses.clear();
  for (auto& pose : squadPoses)
    if (pose && pose->activeSelf()) activeSquadPoses.push_back(pose);
}

void UnitsPurchaseController::ShowRequiredMoney() {
  if (engine::Text* text = requiredMoneyText.get())
    text->SetText(std::to_string(requiredMoneyForUnitCountUpgrade_));
}

// [SECTION] spawning
engine::Routine UnitsPurchaseController::SpawnRoutine() {
  co_await engine::WaitUntil{[] { return UIManager::currentState == GameState::Game; }};
  for (;;) {
    // spawnSpeed is a wait in seconds between checks, so a larger value means slower spawning.
    co_await engine::WaitSeconds{spawnSpeed};
    if (enemiesSpawner) {
      // Spawning pauses while that health counts as killed and resumes afterwards; if the Health
      // object itself is gone, the wait ends.
      co_await engine::WaitUntil{[this] {
        const Health* h = _enemyHealth.get();
        return !h || !h->IsKilled();
      }};
    }
    if (currentNumberOfUnits < countOfUnits) {
      // Join and return walk the army list while isJoined is set, and SpawnUnit appends to that
      // list, so the spawn must stay out of their way.
      co_await engine::WaitWhile{[this] { return isJoined; }};
      SpawnUnit();
    }
  }
}

MovementCotroller* UnitsPurchaseController::ControllerOf(engine::GameObject* soldier) const {
  return soldier ? soldier->GetComponent<MovementCotroller>() : nullptr;
}

void UnitsPurchaseController::SpawnUnit() {
  // id serves as the index into units, so it must lie within the list and its entry must be set. A
  // failure changes no counter, so SpawnRoutine keeps trying, but the error is logged only once.
  const bool known =
      id >= 0 && static_cast<size_t>(id) < units.size() && units[static_cast<size_t>(id)];
  if (!known) {
    if (!spawnFaultReported_)
      engine::LogError(
          fmt::format("ARMY: barracks \"{}\": units[{}] is not set; no soldier spawned",
                      gameObject()->name(), id));
    spawnFaultReported_ = true;
    return;
  }
  const engine::Vec3 at =
      spawnPoint ? spawnPoint->transform()->position() : transform()->position();
  engine::Transform* home = armyOnBase ? armyOnBase->transform() : nullptr;
  engine::GameObject* soldier =
      engine::Instantiate(units[static_cast<size_t>(id)], at, engine::math::Identity(), home);
  if (!soldier) return;

  // The look of the soldier's level: one child of its look holder.
  if (engine::GameObject* looks = FindDescendantCarrying(soldier, "SkinMafiaManager")) {
    // A level past the looks (rewards raise it) wears the last look, never none.
    const auto& children = looks->transform()->children();
    const int shown = std::clamp(unitLvl, 0, static_cast<int>(children.size()) - 1);
    for (size_t i = 0; i < children.size(); ++i)
      children[i]->gameObject()->SetActive(static_cast<int>(i) == shown);
    // The holder's first frame shows its current look: make it this one, or
    // the soldier would put his level's gear back off.
    if (auto* holder = looks->GetComponent<SkinMafiaManager>()) holder->SetCurrentSkin(shown);
  }
  // The soldier is listed and counted even if no home slot is free; he then simply gets no start
  // position from the loop below.
  army.emplace_back(soldier);

  MovementCotroller* controller = ControllerOf(soldier);
  // One index serves both lists, which relies on the active poses being the leading run of
  // squadPoses. The loop ends at the shorter list, so points of inactive poses at the end are not
  // handed out.
  for (size_t i = 0; i < _busyPointCheckersOnBase.size() && i < activeSquadPoses.size(); ++i) {
    BusyPointChecker* slot = _busyPointCheckersOnBase[i].get();
    if (!slot || slot->IsBusy()) continue;
    if (controller) {
      controller->SetWeaponPlace(reforgedWeaponPlace ? reforgedWeaponPlace->transform() : nullptr);
      controller->SetStartPos(activeSquadPoses[i] ? activeSquadPoses[i]->transform() : nullptr);
    }
    // Recording the soldier matters beyond the busy mark: ReturnArmyToBase looks through these
    // units to find soldiers missing from the army list.
    slot->SetUnit(soldier);
    slot->SetIsBusy(true);
    break;
  }
  ++currentNumberOfUnits;
}

// [SECTION] join and return
void UnitsPurchaseController::JoinUnitToArmy(engine::Collider* leader) {
  if (!leader) return;
  isJoined = true;
  for (auto& slot : _busyPointCheckers)
    if (slot) slot->SetUnit(nullptr);
  // Soldiers become siblings of the leader under his parent, not his children.
  engine::Transform* squad = leader->transform()->parent();
  for (auto& entry : army) {
    engine::GameObject* soldier = entry.get();
    if (!soldier) {
      // Fallen before the per-frame drop saw it; the list is emptied below.
      --currentNumberOfUnits;
      continue;
    }
    BusyPointChecker* free = nullptr;
    for (auto& slot : _busyPointCheckers) {
      if (slot && !slot->IsBusy()) {
        free = slot.get();
        break;
      }
    }
    // No slot left: it stays at the base, counted but unlisted, until the next return.
    if (!free) continue;
    free->SetIsBusy(true);
    free->SetUnit(soldier);
    // Only a SoldierMovement receives the leader, the point and the new state; a soldier with
    // another controller is still moved and counted.
    if (auto* c = dynamic_cast<SoldierMovement*>(ControllerOf(soldier))) {
      c->SetLeaderUnit(leader->transform());
      c->SetUnitsPoint(free->transform());
      c->SetCurrentState(AIState::BaseState);
    }
    soldier->transform()->SetParent(squad);
    armyInComand.emplace_back(soldier);
    // Both counters drop together, so a join opens no vacancy: with 5 present of 5, three joining
    // leaves 2 of 2. Lowering only the first would make the base replace living soldiers.
    --currentNumberOfUnits;
    --countOfUnits;
  }
  army.clear();
  isJoined = false;
  isPressed = true;
}

// Reverses the join: soldiers in command go back under armyOnBase and both counters rise again,
// while a fallen one restores capacity only.
void UnitsPurchaseController::ReturnArmyToBase(engine::Collider* leader) {
  if (!leader) return;
  isJoined = true;
  engine::Transform* home = armyOnBase ? armyOnBase->transform() : nullptr;
  for (size_t i = 0; i < armyInComand.size(); ++i) {
    engine::GameObject* soldier = armyInComand[i].get();
    if (!soldier) {
      // Fallen before the per-frame drop saw it: its place goes back all the same.
      ++countOfUnits;
      continue;
    }
    if (i < _busyPointCheckers.size()) {
      BusyPointChecker* slot = _busyPointCheckers[i].get();
      // Erasing fallen soldiers shifts the indices of armyInComand, so slot i may hold someone
      // else. The comparison keeps that soldier's entry from being cleared.
      if (slot && slot->Unit() == soldier) slot->SetUnit(nullptr);
    }
    soldier->transform()->SetParent(home);
    if (auto* c = dynamic_cast<SoldierMovement*>(ControllerOf(soldier)))
      c->SetCurrentState(AIState::StartState);
    army.emplace_back(soldier);
    ++currentNumberOfUnits;
    ++countOfUnits;
  }
  // Soldiers a join left behind for want of a slot are listed again.
  for (auto& slot : _busyPointCheckersOnBase) {
    engine::GameObject* unit = slot ? slot->Unit() : nullptr;
    if (!unit) continue;
    // A home slot may still name a soldier the loop above has just listed; the search keeps him
    // from appearing twice.
    const bool listed =
        std::any_of(army.begin(), army.end(), [unit](const auto& s) { return s.get() == unit; });
    // No counter changes here, since the join left these soldiers in currentNumberOfUnits.
    if (!listed) army.emplace_back(unit);
  }
  armyInComand.clear();
  isJoined = false;
  isPressed = false;
}

void UnitsPurchaseController::StopBarracksSequence() {
  // This ends spawning as well as any running payment. The stored handle is cleared with it, so a
  // later UpgradeCountOfUnits does not try to stop a finished routine.
  StopAllCoroutines();
  upgradeRoutine_ = {};
  if (auto* own = GetComponent<engine::Collider>()) own->SetEnabled(false);
  // The parent is deactivated where there is one, which takes the objects beside the barracks out
  // with it.
  engine::Transform* parent = transform()->parent();
  (parent ? parent->gameObject() : gameObject())->SetActive(false);
}

// [SECTION] capacity purchase
void UnitsPurchaseController::UpgradeCountOfUnits(bool isStarted, engine::Image* fillableImage) {
  // Any running payment is stopped before a new one starts, so two routines cannot charge the
  // wallet side by side. The unpaid remainder is a member and survives, so a broken-off payment
  // resumes where it stopped.
  if (upgradeRoutine_) StopCoroutine(upgradeRoutine_);
  upgradeRoutine_ = {};
  if (!isStarted || !gameObject()->activeInHierarchy()) return;
  upgradeRoutine_ = StartCoroutine(UpgradeRoutine(engine::Ref<engine::Image>(fillableImage)));
}

// Pays for ranks tick by tick until the money, the poses or the ranks run out. The image is held
// as a Ref because it may vanish during a wait, and it is tested again before use.
engine::Routine UnitsPurchaseController::UpgradeRoutine(engine::Ref<engine::Image> image) {
  for (;;) {
    MoneyManager* wallet = _moneyManager.get();
    if (!wallet || wallet->CountOfMoney() < 1 ||
        countOfUnits >= static_cast<int>(squadPoses.size()))
      co_return;
    const int k = upgradeCountTime;
    if (k >= static_cast<int>(amountOfUnitsPerRank.size())) {
      if (image) image->SetFillAmount(0);
      co_return;
    }
    if (k < 0 || k >= static_cast<int>(raisingCostPerUnit.size())) {
      engine::LogError(
          fmt::format("ARMY: barracks \"{}\": raisingCostPerUnit has {} entries, rank {} needs one",
                      gameObject()->name(), raisingCostPerUnit.size(), k));
      co_return;
    }
    // The wait shrinks as rank and price grow: rank 2 at a price of 100 gives 200, and 0.5 s / 200
    // is 0.0025 s per tick. Rank 0 gives 0, which takes the zero wait and avoids a division by
    // zero.
    const int product = k * raisingCostPerUnit[static_cast<size_t>(k)];
    const float spread = ArmyTuning::Of(tuning).rankPaySeconds;
    co_await engine::WaitSeconds{product > 0 ? spread / static_cast<float>(product) : 0.0f};

    // The wallet may have been emptied elsewhere during the wait.
    wallet = _moneyManager.get();
    // Going round again lets the check at the top of the loop end the routine.
    if (!wallet || wallet->CountOfMoney() < 1) continue;
    const int money = wallet->CountOfMoney();
    requiredMoneyForUnitCountUpgrade_ -= money < speedMoneyTaking ? 1 : speedMoneyTaking;
    ShowRequiredMoney();
    wallet->SetCountOfMoney(money - speedMoneyTaking);
    if (image) {
      // The bar grows by the tick's share of the full price: 5 out of 100 adds 0.05. A price of 0
      // fills it in one tick.
      const float share =
          amountOfDollarsPerOneUnit > 0
              ? static_cast<float>(speedMoneyTaking) / static_cast<float>(amountOfDollarsPerOneUnit)
              : 1.0f;
      image->SetFillAmount(image->FillAmount() + share);
    }
    // A tick can overshoot, for example 3 left minus 5 gives -2, so the test is not for exactly
    // zero. The loop then carries on with the next rank.
    if (requiredMoneyForUnitCountUpgrade_ <= 0) CompleteRank(image.get());
  }
}

// Needs upgradeCountTime to be a valid index into amountOfUnitsPerRank; UpgradeRoutine checks this
// before it pays.
void UnitsPurchaseController::CompleteRank(engine::Image* image) {
  const size_t k = static_cast<size_t>(upgradeCountTime);
  const int added = amountOfUnitsPerRank[k];
  // Capacity stops at the number of poses: 8 plus 5 with 10 poses gives 10.
  maximumCountOfUnits = std::min(maximumCountOfUnits + added, static_cast<int>(squadPoses.size()));
  SwitchOnSquadPoses(maximumCountOfUnits);

  const bool last = k >= raisingCostPerUnit.size();
  const int next = last ? 0 : raisingCostPerUnit[k];
  requiredMoneyForUnitCountUpgrade_ = next;
  // The full price must change along with the remainder, or the bar's share would still be
  // measured against the old rank.
  amountOfDollarsPerOneUnit = next;
  if (image) image->SetFillAmount(0);
  if (engine::Text* text = requiredMoneyText.get())
    text->SetText(last ? std::string("MAX") : std::to_string(next));

  // The addition goes on top of the current value, because soldiers in command have been
  // subtracted from it; assigning the maximum would count their places twice.
  countOfUnits += added;
  upgradeCountTime = static_cast<int>(k) + 1;
  // Collected again after the new poses were switched on; without this SpawnUnit would not hand
  // them out as home positions.
  CollectActiveSquadPoses();

  if (engine::AudioSource* sound = levelUpSound.get()) sound->Play();
  if (isPlayer && playSuccessHaptic) playSuccessHaptic();
}
