/*
 * Plays the workshop's machine: a carrier takes a raw piece along the belt, a press comes down,
 * and the finished gun leaves in a puff. Run is an endless coroutine that rests until
 * WorkshopWorks holds, then steps through feed, press and leave. Its tweens run on their own, so
 * fixed waits, each longer than the motion it covers, keep the phases in order. It changes neither
 * metal nor stored guns; it just reads the workshop's state. A second component switches the
 * machine on when play begins.
 */
#include "game/reforge/weapon_reforge_animator.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/tween/transform_tweens.h"
#include "flow/game_state/ui_manager.h"
#include "game/economy/money_manager.h"
#include "game/reforge/reforge_costs.h"
#include "game/reforge/reforge_weapon_upgrade_controller.h"
#include "game/reforge/reforge_weapons_controller.h"

TURF_REGISTER_COMPONENT(WeaponReforgeAnimator, "WeaponReforgeAnimator", engine::Behaviour) {
  t.Field("weaponsParent", &WeaponReforgeAnimator::weaponsParent)
      .Field("renderer", &WeaponReforgeAnimator::renderer)
      .Field("pressHand", &WeaponReforgeAnimator::pressHand)
      .Field("_particleReforging", &WeaponReforgeAnimator::_particleReforging)
      .Field("poofEffect", &WeaponReforgeAnimator::poofEffect)
      .Field("_reforgeWeaponsController", &WeaponReforgeAnimator::_reforgeWeaponsController)
      .Field("_reforgeWeaponUpgradeController",
             &WeaponReforgeAnimator::_reforgeWeaponUpgradeController)
      .Field("_moneyManager", &WeaponReforgeAnimator::_moneyManager)
      .Field("points", &WeaponReforgeAnimator::points);
}

TURF_REGISTER_COMPONENT(ReforgeAnimatorEnabler, "ReforgeAnimatorEnabler", engine::Behaviour) {
  t.Field("reforgeAnimator", &ReforgeAnimatorEnabler::reforgeAnimator);
}

void WeaponReforgeAnimator::Awake() {
  weapons.clear();
  if (engine::GameObject* carrier = weaponsParent.get()) {
    // The order of the children matters: index 0 is the piece shown while feeding, and the weapon
    // level picks the one shown after pressing.
    for (engine::Transform* child : carrier->transform()->children())
      weapons.emplace_back(child->gameObject());
  }
}

void WeaponReforgeAnimator::Start() {
  // Run indexes points 0 to 4 without a bounds check, so a shorter list must not start it.
  if (points.size() < 5 || !weaponsParent) {
    engine::LogError("REFORGE: machine \"" + gameObject()->name() +
                     "\" needs a carrier and five path points; it stands still");
    return;
  }
  StartCoroutine(Run());
}

void WeaponReforgeAnimator::Update() {
  // The scroll offset is kept while the belt rests, so it moves on from the same place without a
  // jump.
  if (!isMoving) return;
  y += engine::Time::deltaTime() * kBeltSpeed;
  if (engine::Renderer* belt = renderer.get()) belt->material().textureOffset = {0, y};
}

bool WeaponReforgeAnimator::WorkshopWorks() const {
  const ReforgeWeaponsController* intake = _reforgeWeaponsController.get();
  const ReforgeWeaponUpgradeController* upgrade = _reforgeWeaponUpgradeController.get();
  const MoneyManager* wallet = _moneyManager.get();
  if (!intake || !wallet || !intake->IsUpgrading() || wallet->CountOfMetal() <= 0) return false;
  const int capacity = upgrade ? upgrade->WeaponsCapacity() : intake->WeaponsCapacity();
  return intake->StoredGuns() < capacity;
}

void WeaponReforgeAnimator::ShowOnly(int index) {
  for (size_t w = 0; w < weapons.size(); ++w)
    if (engine::GameObject* g = weapons[w].get()) g->SetActive(static_cast<int>(w) == index);
}

engine::Routine WeaponReforgeAnimator::Run() {
  // Positions are read at each call, so moved points are followed; an unset point falls back to
  // the machine's own place.
  auto at = [this](size_t k) { return points[k] ? points[k]->position() : transform()->position(); };
  for (;;) {
    engine::Transform* carrier = weaponsParent ? weaponsParent->transform() : nullptr;
    if (!carrier) co_return;
    // Rest.
    carrier->SetPosition(at(0));
    engine::TweenLookAt(carrier, at(1), 0.01f);
    isMoving = false;
    // The workshop is tested just here, so a cycle once begun plays to its end even if the leader
    // walks away.
    co_await engine::WaitUntil{[this] { return WorkshopWorks(); }};
    // Feed.
    isMoving = true;
    ShowOnly(0);
    engine::NewSequence()
        .Append(engine::TweenMove(carrier, at(0), 0.01f).SetEase(engine::Ease::Linear))
        .Append(engine::TweenMove(carrier, at(1), 0.5f).SetEase(engine::Ease::Linear))
        .Append(engine::TweenMove(carrier, at(2), 0.2f).SetEase(engine::Ease::Linear))
        .SetTarget(carrier);
    engine::TweenLookAt(carrier, at(1), 0.1f);
    engine::TweenLookAt(carrier, at(2), 0.1f).SetDelay(0.35f);
    // The moves take 0.01 + 0.5 + 0.2 = 0.71 s, so the carrier stands at point 2 before the press
    // starts.
    co_await engine::WaitSeconds{1.25f};
    // Press.
    if (engine::Transform* press = pressHand.get()) {
      // The callback runs later, when the machine or the hand may be gone, so it holds Refs it can
      // test instead of raw pointers.
      engine::Ref<WeaponReforgeAnimator> self(this);
      engine::Ref<engine::Transform> hand(press);
      // The rest height is read anew each cycle, so the hand must be back up by then or it would
      // sink further each time.
      const float top = press->localPosition().y;
      engine::TweenLocalMoveY(press, top - kPressTravel, 0.35f)
          .SetEase(engine::Ease::InOutElastic)
          .SetDelay(0.25f)
          .OnComplete([self, hand, top] {
            if (!self) return;
            if (auto* sparks = self->_particleReforging.get()) sparks->Play();
            if (hand)
              engine::TweenLocalMoveY(hand.get(), top, 0.35f).SetEase(engine::Ease::InOutElastic);
            const auto* upgrade = self->_reforgeWeaponUpgradeController.get();
            // The piece changes look at the bottom of the stroke. Level 1 shows child 1; a level
            // past the last child shows the last.
            self->ShowOnly(ClampToTable(upgrade ? upgrade->WeaponLvl() : 1, self->weapons.size()));
          });
    }
    // The stroke takes 0.25 + 0.35 s down and 0.35 s up, 0.95 s in all, which just fits in this
    // wait.
    co_await engine::WaitSeconds{1.0f};
    // Leave.
    if (!weaponsParent) co_return;
    engine::NewSequence()
        .Append(engine::TweenMove(carrier, at(3), 0.1f).SetEase(engine::Ease::Linear))
        .Append(engine::TweenMove(carrier, at(4), 0.35f).SetEase(engine::Ease::Linear))
        .SetTarget(carrier);
    engine::TweenLookAt(carrier, at(3), 0.1f);
    // The exit takes 0.45 s, so the puff below appears where the carrier has stopped, at point 4.
    co_await engine::WaitSeconds{1.0f};
    if (!weaponsParent) co_return;
    if (engine::ParticleSystem* poof = poofEffect.get()) {
      poof->transform()->SetPosition(carrier->position());
      poof->Play();
    }
    ++cycles;
  }
}

void ReforgeAnimatorEnabler::OnEnable() { StartCoroutine(ShowWhenPlaying()); }

engine::Routine ReforgeAnimatorEnabler::ShowWhenPlaying() {
  // The wait ends at once if play is already on; otherwise the machine's object is left as it is
  // until the state becomes Game.
  co_await engine::WaitUntil{[] { return UIManager::currentState == GameState::Game; }};
  if (engine::GameObject* machine = reforgeAnimator.get()) machine->SetActive(true);
}
