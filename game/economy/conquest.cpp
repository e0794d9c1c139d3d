/*
 * Runs the contest for a building, its income and its guards. The controller turns zone samples
 * into a claim that drains or fills the bar, and isConquered flips near the bar's ends. The other
 * parts poll that flag: the payment coroutine drops bundles, PaymentPointID hands the pile over
 * and the spawner fills free squad points. id follows the side alone in the zone even while
 * another side's claim stands, whereas previousId holds the claim, so the two are not
 * interchangeable.
 */
#include "game/economy/conquest.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/log.h"
#include "engine/render/renderer.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/army/busy_point_checker.h"
#include "game/combat/team.h"
#include "game/economy/economy_feedback.h"
#include "game/economy/loot.h"

TURF_REGISTER_COMPONENT(ConquerBuildingController, "ConquerBuildingController", engine::Behaviour) {
  using C = ConquerBuildingController;
  t.Field("playerLayer", &C::playerLayer)
      .Field("numberOfCommands", &C::numberOfCommands, {0, 5})  ///< [sides] [0..5]
      .Field("fillableImage", &C::fillableImage)
      .Field("colors", &C::colors)
      .Field("_materials", &C::_materials)
      .Field("isConquered", &C::isConquered)
      .Field("id", &C::id)
      .Field("previousId", &C::previousId)
      .Field("building", &C::building)
      .Field("defaultBuildingColor", &C::defaultBuildingColor)
      .Field("paymentPoint", &C::paymentPoint)
      .Field("timeOfGettingMoney", &C::timeOfGettingMoney)
      .Field("collectableMoney", &C::collectableMoney)
      .Field("conquerSound", &C::conquerSound)
      .Field("scaleOfBoxConquerZone", &C::scaleOfBoxConquerZone)
      .Field("paymentDollarsYPos", &C::paymentDollarsYPos)
      .Field("isAllowedToPlay", &C::isAllowedToPlay)
      .Field("tuning", &C::tuning);
}

TURF_REGISTER_COMPONENT(PaymentPointID, "PaymentPointID", engine::Behaviour) {
  t.Field("_conquerBuildingController", &PaymentPointID::_conquerBuildingController)
      .Field("id", &PaymentPointID::id);
}

TURF_REGISTER_COMPONENT(ConquerBuildingSpawner, "ConquerBuildingSpawner", engine::Behaviour) {
  using S = ConquerBuildingSpawner;
  t.Field("units", &S::units)
      .Field("squadPoints", &S::squadPoints)
      .Field("squadParent", &S::squadParent)
      .Field("currentID", &S::currentID)
      .Field("isFirstTimeAfterConquer", &S::isFirstTimeAfterConquer)
      .Field("timesOfSpawning", &S::timesOfSpawning, {0, 1000})  ///< [count] [0..1000]
      .Field("shortWait", &S::shortWait)
      .Field("longWait", &S::longWait);
}

TURF_REGISTER_COMPONENT(ConqueredByPlayerChecker, "ConqueredByPlayerChecker", engine::Behaviour) {
  t.Field("arrow", &ConqueredByPlayerChecker::arrow);
}

// [SECTION] ConquerBuildingController

engine::Image* ConquerBuildingController::FillableImage() const { return fillableImage.get(); }
void ConquerBuildingController::SetFillableImage(engine::Image* i) { fillableImage.Reset(i); }

float ConquerBuildingController::Fill() const {
  const engine::Image* bar = fillableImage.get();
  return bar ? bar->FillAmount() : 0.0f;
}

// The bar holds 0..1 only: an owner standing in his zone for minutes must not
// bank a bar that another side then needs minutes to drain.
void ConquerBuildingController::SetFill(float v) {
  if (engine::Image* bar = fillableImage.get()) bar->SetFillAmount(std::clamp(v, 0.0f, 1.0f));
}

int ConquerBuildingController::BundlesOnPile() const {
  const engine::GameObject* pile = paymentPoint.get();
  return pile ? pile->transform()->childCount() : 0;
}

void ConquerBuildingController::Start() {
  if (const engine::MeshRenderer* r = building.get())
    if (const engine::Material* m = r->firstMaterial()) defaultBuildingColor = m->color;
  isPlayerIn.assign(playerLayer.size(), false);
  if (!fillableImage)
    engine::LogError(fmt::format(
        "ECONOMY: ConquerBuildingController on \"{}\": field fillableImage is not set; the "
        "building cannot be conquered",
        gameObject()->name()));
  if (scaleOfBoxConquerZone <= 0)
    engine::LogError(fmt::format(
        "ECONOMY: ConquerBuildingController on \"{}\": field scaleOfBoxConquerZone must be above "
        "0, got {}; the zone sees nobody",
        gameObject()->name(), scaleOfBoxConquerZone));
  StartCoroutine(Payment());
}

void ConquerBuildingController::SampleZone() {
  isPlayerIn.resize(playerLayer.size(), false);
  // A zero divisor would give an infinite box. Clearing the flags also lets an unconquered bar
  // decay as if the zone were empty.
  if (scaleOfBoxConquerZone <= 0) {
    std::fill(isPlayerIn.begin(), isPlayerIn.end(), false);
    return;
  }
  const engine::Vec3 center = transform()->position();
  // These are half extents: a world scale of 10 with a divisor of 2 gives 5 each way, a box 10
  // wide, and a larger divisor shrinks the zone. The box stays on the world axes however the
  // building is turned.
  const engine::Vec3 half = transform()->lossyScale() / scaleOfBoxConquerZone;
  for (size_t i = 0; i < playerLayer.size(); ++i)
    isPlayerIn[i] = engine::Physics::CheckBox(center, half, engine::Quat(1, 0, 0, 0),
                                              playerLayer[i], engine::QueryTriggers::Collide);
}

void ConquerBuildingController::Update() {
  const EconomyTuning& tune = EconomyTuning::Of(tuning);
  // Physics is queried only every zoneSampleInterval frames; between samples the flags keep their
  // last result, so the claim still moves with each frame's deltaTime.
  if (engine::Time::IsEveryNthFrame(tune.zoneSampleInterval)) SampleZone();
  numberOfCommands = static_cast<int>(std::count(isPlayerIn.begin(), isPlayerIn.end(), true));
  if (numberOfCommands == 1) {
    const auto it = std::find(isPlayerIn.begin(), isPlayerIn.end(), true);
    Claim(static_cast<int>(it - isPlayerIn.begin()));
  } else if (numberOfCommands == 0 && !isConquered) {
    // Only an unfinished claim decays; a conquered building keeps its bar while the zone is empty.
    // A remainder of up to 0.01 is left standing.
    const float fill = Fill();
    if (fill > kEmpty) SetFill(fill - engine::Time::deltaTime() * tune.conquestDecayRate);
  }
  // Two or more sides inside: the zone is contested and nothing moves.
}

// One call either drains or fills, never both. From a fresh start previousId is 110 and the bar 0,
// so the first call skips the drain and fills a sliver. The next sees a fill above 0 and drains
// it, perhaps over several calls, to 0.01 or less; only then is the side recorded in previousId
// and free to fill the bar.
void ConquerBuildingController::Claim(int side) {
  const float dt = engine::Time::deltaTime();
  const EconomyTuning& tune = EconomyTuning::Of(tuning);
  const bool neutral = side == team::kNeutralGuards;
  id = side;
  if (side != previousId) {
    // Re-arms the sound even for a drain that is broken off, so an owner who comes back and
    // refills his bar hears it again.
    isAllowedToPlay = true;
    const float fill = Fill();
    if (fill > 0) {
      // The bar still holds another side's claim: drain it first.
      SetFill(fill - dt * tune.conquestDrainRate);
      // isConquered holds until this point, so a half-drained building still pays out and keeps
      // replacing its old owner's guards.
      if (Fill() <= kEmpty) {
        isConquered = false;
        previousId = side;
        if (!neutral)
          if (engine::MeshRenderer* r = building.get()) {
            engine::Ref<engine::MeshRenderer> ref(r);
            for (size_t k = 0; k < r->materials.size(); ++k)
              engine::TweenColor(
                  r,
                  [ref, k] {
                    return k < ref->materials.size() ? ref->materials[k].color : engine::Color{1};
                  },
                  [ref, k](engine::Color c) {
                    // The tween runs on after this call, so each write first checks that the
                    // renderer and this slot still exist.
                    if (ref && k < ref->materials.size()) ref->materials[k].color = c;
                  },
                  defaultBuildingColor, tune.recolourSeconds);
          }
      }
      return;
    }
  }
  // A side with no entry in colors can drain a bar but never fills it or conquers.
  if (side < 0 || static_cast<size_t>(side) >= colors.size()) return;
  if (engine::Image* bar = fillableImage.get()) bar->color = colors[static_cast<size_t>(side)];
  if (!neutral) SetFill(Fill() + dt * tune.conquestFillRate);
  if (Fill() < kFull) return;
  isConquered = true;
  engine::AudioSource* sound = conquerSound.get();
  // If the sound is still playing, the flag stays set and a later call tries again. With no sound
  // source the flag still clears, so the player's success feedback does not repeat on each frame.
  if (isAllowedToPlay && !(sound && sound->isPlaying())) {
    isAllowedToPlay = false;
    if (sound) sound->Play();
    if (side == team::kPlayer) EconomyFeedback::Success();
  }
  if (!neutral && engine::Time::IsEveryNthFrame(tune.recolourInterval) &&
      static_cast<size_t>(side) < _materials.size())
    if (engine::MeshRenderer* r = building.get()) {
      if (r->materials.empty())
        r->materials.push_back(_materials[static_cast<size_t>(side)]);
      else
        r->materials[0] = _materials[static_cast<size_t>(side)];
    }
}

// One coroutine serves all owners in turn. The first payment comes timeOfGettingMoney after the
// first conquest. If the building is lost during a wait, the loop holds until the next conquest
// and then pays at once, without a fresh interval.
engine::Routine ConquerBuildingController::Payment() {
  co_await engine::WaitUntil{[this] { return isConquered; }};
  for (;;) {
    co_await engine::WaitSeconds{timeOfGettingMoney};
    if (previousId == team::kNeutralGuards) continue;
    if (!isConquered) co_await engine::WaitUntil{[this] { return isConquered; }};
    PayOnce();
  }
}

void ConquerBuildingController::PayOnce() {
  const EconomyTuning& tune = EconomyTuning::Of(tuning);
  // The height is the number of bundles already there times bundleStep. With a step of 0.25 and a
  // limit of 1, four bundles give 1.0 and are still recounted, five give 1.25, and from then on
  // the height stays until something lowers paymentDollarsYPos.
  if (paymentDollarsYPos <= tune.pileRecountLimit)
    paymentDollarsYPos = static_cast<float>(BundlesOnPile()) * tune.bundleStep;
  engine::GameObject* pile = paymentPoint.get();
  if (!pile || !collectableMoney) return;
  engine::GameObject* bundle =
      engine::Instantiate(collectableMoney, transform()->position(), engine::Quat(1, 0, 0, 0));
  if (!bundle) return;
  const engine::Vec3 to = pile->transform()->position() + engine::Vec3(0, paymentDollarsYPos, 0);
  engine::TweenJump(bundle->transform(), to, tune.bundleJumpHeight, 1, tune.bundleJumpSeconds);
  bundle->transform()->SetParent(pile->transform());
}

// [SECTION] PaymentPointID

void PaymentPointID::Update() {
  const ConquerBuildingController* building = _conquerBuildingController.get();
  if (!building) return;
  if (!building->IsConquered()) {
    // Re-arms the hand-over, which needs one update that sees the building unconquered between two
    // owners. Claim returns right after clearing isConquered, so refilling starts a frame later at
    // the earliest.
    isDifferentConquer = false;
    return;
  }
  if (isDifferentConquer) return;
  isDifferentConquer = true;
  id = building->ID();
  // A new owner's leader already standing on the pile takes it at once.
  std::vector<LootableMoney*> bundles;
  // The bundles are collected first because taking one may change the child list while it is being
  // walked.
  for (engine::Transform* child : transform()->children())
    if (auto* b = child->gameObject()->GetComponent<LootableMoney>()) bundles.push_back(b);
  for (LootableMoney* b : bundles) b->UpdateForNewPossibleOwner();
}

// [SECTION] ConquerBuildingSpawner

void ConquerBuildingSpawner::Start() {
  _conquerBuildingController.Reset(GetComponentInParent<ConquerBuildingController>());
  StartCoroutine(Guard());
}

// Follows the claimant only while the building is unconquered, so currentID freezes at the
// conquest. A rival draining the bar changes the building's id but not whose guards are made here.
void ConquerBuildingSpawner::Update() {
  const ConquerBuildingController* building = _conquerBuildingController.get();
  if (building && !building->IsConquered()) {
    isFirstTimeAfterConquer = true;
    currentID = building->ID();
  }
}

void ConquerBuildingSpawner::CollectPoints() {
  points.clear();
  if (engine::GameObject* parent = squadPoints.get())
    for (BusyPointChecker* p : parent->GetComponentsInChildren<BusyPointChecker>(true))
      points.emplace_back(p);
}

bool ConquerBuildingSpawner::SpawnAt(BusyPointChecker* point) {
  if (currentID < 0 || static_cast<size_t>(currentID) >= units.size() ||
      !units[static_cast<size_t>(currentID)]) {
    // Guard keeps retrying a free point, so the error is logged once per spawner rather than on
    // each try.
    if (!templateReported_)
      engine::LogError(fmt::format(
          "ECONOMY: ConquerBuildingSpawner on \"{}\": field units[{}] is not set; side {} gets "
          "no guards here",
          gameObject()->name(), currentID, currentID));
    templateReported_ = true;
    return false;
  }
  engine::GameObject* guard =
      engine::Instantiate(units[static_cast<size_t>(currentID)], point->transform()->position(),
                          engine::Quat(1, 0, 0, 0), squadParent.get());
  if (!guard) return false;
  if (auto* mover = guard->GetComponent<engine::CharacterController>()) mover->SetEnabled(false);
  point->SetIsBusy(true);
  point->SetUnit(guard);
  return true;
}

engine::Routine ConquerBuildingSpawner::Guard() {
  isFirstTimeAfterConquer = true;
  CollectPoints();
  // Without a parent controller this wait never ends and no guard is made.
  co_await engine::WaitUntil{[this] {
    const ConquerBuildingController* b = _conquerBuildingController.get();
    return b && b->IsConquered() && currentID != team::kNeutralGuards;
  }};
  co_await engine::WaitSeconds{shortWait};
  for (;;) {
    for (size_t i = 0; i < points.size(); ++i) {
      BusyPointChecker* point = points[i].get();
      if (!point || point->IsBusy()) continue;
      co_await engine::WaitSeconds{isFirstTimeAfterConquer ? shortWait : longWait};
      // The wait may outlast the point or the conquest, so both are read afresh before anything is
      // created.
      point = points[i].get();
      const ConquerBuildingController* building = _conquerBuildingController.get();
      if (!point || !building || !building->IsConquered()) continue;
      if (!SpawnAt(point)) continue;
      if (isFirstTimeAfterConquer) {
        // Counts guards made at the short wait: with four points the first three spawns raise it
        // from 0 to 3, and the fourth finds 3 >= 3, resets it and moves the loop to longWait.
        if (timesOfSpawning >= static_cast<int>(points.size()) - 1) {
          isFirstTimeAfterConquer = false;
          timesOfSpawning = 0;
        } else {
          ++timesOfSpawning;
        }
      }
    }
    // With all points busy this is the loop's only suspension; without it the coroutine would
    // never give the frame back.
    co_await engine::WaitSeconds{shortWait};
  }
}

// [SECTION] ConqueredByPlayerChecker

void ConqueredByPlayerChecker::Start() {
  _conquerBuildingController.Reset(GetComponentInParent<ConquerBuildingController>());
}

void ConqueredByPlayerChecker::Update() {
  const ConquerBuildingController* building = _conquerBuildingController.get();
  if (building && building->IsConquered() && building->ID() == team::kPlayer)
    if (engine::GameObject* a = arrow.get()) a->SetActive(false);
}
