/*
 * Runs a repeating cycle of one supply box and one shared reward point. Start gathers the drop
 * points, hides the reward and waits for play to begin before the first drop. DropBox spawns a box
 * and builds a timeline whose last step shows the reward and sets isCooldown. From there Update
 * takes over: it hides an offer that has waited too long and, once the offer is gone, removes the
 * box, counts the pause and drops the next one.
 */
#include "game/events/air_drop_controller.h"

#include "engine/assets/field_codec.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "flow/game_state/ui_manager.h"
#include "game/rewards/reward_button_pop_up_activator.h"

TURF_REGISTER_COMPONENT(AirDropController, "AirDropController", engine::Behaviour) {
  using A = AirDropController;
  t.Field("airdrop", &A::airdrop)
      .Field("airDropRewardObject", &A::airDropRewardObject)
      .Field("cooldown", &A::cooldown, {0, 3600})
      .Field("lifeTime", &A::lifeTime, {0, 3600})
      .Field("dropHeight", &A::dropHeight, {0, 1000})
      .Field("fallSeconds", &A::fallSeconds, {0, 600})
      .Field("landingLift", &A::landingLift, {-10, 10})
      .Field("rewardOffset", &A::rewardOffset)
      .Field("rewardSlideSeconds", &A::rewardSlideSeconds, {0, 600});
}

// With 5 points the drops go 0, 1, 2, 3, 4, then draw from 1 to 3. The count goes on from the
// drawn point, so a draw of 2 is followed by 3 and 4 before the next draw. With 2 points the order
// is simply 0, 1, 0, 1.
int AirDropController::NextPoint(int current, int count) {
  if (count <= 0) return 0;
  const int next = current + 1;
  if (next < count) return next;
  // Past the last: any but the first and the last, which needs three points.
  if (count < kMinPoints) return 0;
  return engine::Random::Range(1, count - 1);
}

void AirDropController::Start() {
  points.clear();
  for (engine::Transform* child : transform()->children()) points.emplace_back(child);
  if (engine::GameObject* reward = airDropRewardObject.get()) {
    rewardPoint.Reset(reward->GetComponent<RewardButtonPopUpActivator>());
    // Hidden before the checks below, so the offer can't be taken before a box has landed, nor
    // when the set-up is faulty and no box will come.
    reward->SetActive(false);
  }
  if (points.empty()) {
    engine::LogError("AIRDROP: " + gameObject()->name() + " has no drop points; no box will fall");
    return;
  }
  if (!rewardPoint) {
    engine::LogError("AIRDROP: " + gameObject()->name() +
                     ": airDropRewardObject has no RewardButtonPopUpActivator; no box will fall");
    return;
  }
  StartCoroutine(FirstDrop());
}

engine::Routine AirDropController::FirstDrop() {
  co_await engine::WaitUntil{[] { return UIManager::currentState == GameState::Game; }};
  DropBox(numberOfAirDrop);
}

bool AirDropController::RewardShown() const {
  const RewardButtonPopUpActivator* reward = rewardPoint.get();
  return reward && reward->gameObject()->activeSelf();
}

void AirDropController::DropBox(int point) {
  engine::Transform* at = point >= 0 && point < static_cast<int>(points.size())
                              ? points[static_cast<size_t>(point)].get()
                              : nullptr;
  RewardButtonPopUpActivator* reward = rewardPoint.get();
  if (!at || !reward) return;
  const engine::Vec3 ground = at->position();
  engine::GameObject* box = engine::Instantiate(airdrop, ground + engine::Vec3(0, dropHeight, 0),
                                                engine::Quat(1, 0, 0, 0));
  if (!box) return;
  newAirDrop.Reset(box);
  // The point is hidden now and swaps its offer when shown: a point at 4 will
  // offer metal (5) once it lands, so the metal look falls.
  const auto& looks = box->transform()->children();
  const bool metal = reward->Index() == kRewardMoneyAirDrop;
  // Child 1 is shown for metal and child 0 otherwise; further children keep the state they have in
  // the template.
  for (size_t i = 0; i < looks.size() && i < 2; ++i)
    looks[i]->gameObject()->SetActive((i == 1) == metal);
  // The fall and the point's slide beside the landed box, as one timeline
  // built now (the box lands where it was aimed).
  const engine::Vec3 landed = ground + engine::Vec3(0, landingLift, 0);
  // The callback runs long after this call, 6.5 + 1.1 = 7.6 seconds with the default times, so it
  // holds a Ref and checks it in case the controller is gone by then.
  engine::Ref<AirDropController> self(this);
  engine::NewSequence()
      .Append(engine::TweenMoveY(box->transform(), landed.y, fallSeconds))
      .Append(engine::TweenMove(reward->transform(), landed + rewardOffset, rewardSlideSeconds))
      .AppendCallback([self] {
        AirDropController* c = self.get();
        RewardButtonPopUpActivator* r = c ? c->rewardPoint.get() : nullptr;
        if (!r) return;
        r->gameObject()->SetActive(true);
        // Set while the offer is still showing: the flag means that a landed box awaits its end,
        // and the pause is not counted until RewardShown turns false.
        c->isCooldown = true;
        c->currentLifeTime = 0;
      });
}

void AirDropController::Update() {
  if (isCooldown && !RewardShown()) {
    // Taken or expired: the box goes and the pause runs.
    if (engine::GameObject* box = newAirDrop.get()) engine::Destroy(box);
    time += engine::Time::deltaTime();
    if (time > cooldown) {
      // Cleared before the drop, so this branch stays idle during the fall and the slide, when the
      // reward is hidden too. Otherwise the new box would be destroyed in mid-air.
      isCooldown = false;
      time = 0;
      numberOfAirDrop = NextPoint(numberOfAirDrop, static_cast<int>(points.size()));
      DropBox(numberOfAirDrop);
    }
  }
  if (RewardShown()) {
    currentLifeTime += engine::Time::deltaTime();
    if (currentLifeTime >= lifeTime) {
      // An offer that expires here is hidden after the branch above has run, so its pause starts
      // on the next frame.
      currentLifeTime = 0;
      if (RewardButtonPopUpActivator* reward = rewardPoint.get())
        reward->gameObject()->SetActive(false);
    }
  }
}
