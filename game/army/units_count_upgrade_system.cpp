#include "game/army/units_count_upgrade_system.h"

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/image.h"
#include "game/army/barracks.h"
#include "game/combat/health.h"
#include "game/economy/money_manager.h"

TURF_REGISTER_COMPONENT(UnitsCountUpgradeSystem, "UnitsCountUpgradeSystem", engine::Behaviour) {
  t.Field("dollar", &UnitsCountUpgradeSystem::dollar)
      .Field("fillUpgradeImage", &UnitsCountUpgradeSystem::fillUpgradeImage)
      .Field("_moneyManager", &UnitsCountUpgradeSystem::_moneyManager)
      .Field("moneySpendingSound", &UnitsCountUpgradeSystem::moneySpendingSound)
      .Field("_unitsPurchaseController", &UnitsCountUpgradeSystem::_unitsPurchaseController)
      .Field("isPlayer", &UnitsCountUpgradeSystem::isPlayer)
      .Field("tuning", &UnitsCountUpgradeSystem::tuning);
}

bool UnitsCountUpgradeSystem::IsSideLeader(const engine::Collider* other) const {
  const MoneyManager* wallet = _moneyManager.get();
  return other && wallet && other->CompareTag("PlayerLeader") &&
         other->gameObject() == wallet->gameObject();
}

void UnitsCountUpgradeSystem::StopPurchase() {
  velocity = 1;
  isUpgrading = false;
  isReadyToPress = false;
  UpgradeSystem.Invoke(false, fillUpgradeImage.get());
}

bool UnitsCountUpgradeSystem::LeaderDown() const {
  const MoneyManager* wallet = _moneyManager.get();
  if (!wallet || !wallet->gameObject()->activeInHierarchy()) return true;
  const Health* health = wallet->GetComponent<Health>();
  return health && health->IsKilled();
}

void UnitsCountUpgradeSystem::OnTriggerStay(engine::Collider* other) {
  if (!IsSideLeader(other)) return;
  // A falling leader still stands in the zone until his body is switched off.
  if (LeaderDown()) {
    if (isReadyToPress || isUpgrading) StopPurchase();
    return;
  }
  time += engine::Time::deltaTime();
  isReadyToPress = true;
  if (_moneyManager->CountOfMoney() <= 0) {
    StopPurchase();
    return;
  }
  const UnitsPurchaseController* barracks = _unitsPurchaseController.get();
  const int ranks = barracks ? static_cast<int>(barracks->AmountOfUnitsPerRank().size()) : 0;
  const bool maxedOut = barracks && barracks->UpgradeCountTime() >= ranks;
  // The capacity is at its maximum: the zone has nothing more to sell.
  if (maxedOut) gameObject()->SetActive(false);
  const ArmyTuning& tune = ArmyTuning::Of(tuning);
  if (isUpgrading && barracks && !maxedOut && time > tune.banknoteInterval) {
    time = 0;
    if (auto* sound = moneySpendingSound.get()) {
      sound->SetPitch(engine::Random::Range(tune.spendPitchMin, tune.spendPitchMax));
      sound->Play();
    }
    FlyBanknote(other->transform());
  }
}

void UnitsCountUpgradeSystem::FlyBanknote(engine::Transform* leader) {
  if (!dollar) return;
  const ArmyTuning& tune = ArmyTuning::Of(tuning);
  const engine::Quat rotation = dollar.root()->transform()->rotation();
  engine::GameObject* note =
      engine::Instantiate(dollar, leader->position() + tune.banknoteStart, rotation, leader);
  if (!note) return;
  note->transform()->SetLocalPosition(tune.banknoteLocal);
  note->transform()->SetLocalRotation(engine::math::Euler(0, tune.banknoteYaw, 0));
  engine::Ref<engine::GameObject> ref(note);
  engine::TweenMove(note->transform(), transform()->position(), tune.banknoteFlight)
      .SetDelay(tune.banknoteDelay)
      .OnComplete([ref] {
        if (ref) engine::Destroy(ref.get());
      });
}

void UnitsCountUpgradeSystem::Update() {
  // A leader who dies or is switched off inside the zone raises no exit: the
  // purchase would go on taking his money wherever he comes back.
  if ((isReadyToPress || isUpgrading) && LeaderDown()) {
    StopPurchase();
    return;
  }
  if (!isReadyToPress || isUpgrading) return;
  if (isPlayer) {
    if (velocity > 0) {
      const MoneyManager* wallet = _moneyManager.get();
      const float dt = engine::Time::deltaTime();
      // A frame whose step is 0 says nothing about standing still.
      if (!wallet || dt <= 0) return;
      const engine::Vec3 position = wallet->transform()->position();
      velocity = engine::math::Distance(position, previous) / dt;
      previous = position;
      return;
    }
  }
  UpgradeSystem.Invoke(true, fillUpgradeImage.get());
  isUpgrading = true;
}

void UnitsCountUpgradeSystem::OnTriggerExit(engine::Collider* other) {
  if (!IsSideLeader(other)) return;
  StopPurchase();
}
