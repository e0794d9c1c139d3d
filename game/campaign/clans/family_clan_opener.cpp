/*
 * Answers a fallen barracks with a timed show: money drops, the family's panel opens, then the
 * money can be picked up. The static event links the barracks handlers to this object, and Start
 * must have subscribed before a handler raises it. Leader control is off from the start of the
 * show to its end.
 */
#include "game/campaign/clans/family_clan_opener.h"

#include <fmt/format.h>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/statics.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "engine/tween/transform_tweens.h"
#include "game/campaign/clans/family_clan_progress_controller.h"
#include "game/player/character_movement.h"

TURF_REGISTER_COMPONENT(FamilyClanOpener, "FamilyClanOpener", engine::Behaviour) {
  t.Field("families", &FamilyClanOpener::families).Field("money", &FamilyClanOpener::money);
}

TURF_STATIC_RESET({ FamilyClanOpener::SetFamilyProgress.Reset(); });

namespace {
constexpr float kDropHeight = 5, kLandHeight = 0.25f, kJumpPower = 4, kJumpTime = 0.4f;
constexpr float kPanelDelay = 1, kPickUpDelay = 0.5f;

void EnableColliders(engine::GameObject* g, bool on) {
  for (auto* c : g->GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(on);
}
}  // namespace

void FamilyClanOpener::Start() {
  characterMovement.Reset(engine::FindObjectOfType<CharacterMovement>());
  // The event is static and outlives the object, so earlier handlers are dropped first; otherwise
  // one fall could start several shows.
  SetFamilyProgress.Reset();
  engine::Ref<FamilyClanOpener> self(this);
  SetFamilyProgress += [self](int teamId, engine::Vec3 at) {
    if (FamilyClanOpener* opener = self.get()) opener->StartCoroutine(opener->ShowFamily(teamId, at));
  };
}

engine::Routine FamilyClanOpener::ShowFamily(int teamId, engine::Vec3 at) {
  if (CharacterMovement* leader = characterMovement.get()) leader->SetEnabled(false);
  std::vector<engine::Ref<engine::GameObject>> pieces;
  if (money) {
    for (int k = 0; k < kMoneyPieces; ++k) {
      engine::GameObject* piece =
          engine::Instantiate(money, at + engine::Vec3(0, kDropHeight, 0), engine::Quat(1, 0, 0, 0));
      if (!piece) continue;
      // Colliders stay off during the jump and are switched on again at the end of the show, so a
      // piece cannot be collected in flight.
      EnableColliders(piece, false);
      // The spread widens piece by piece: the k-th lands within k of the spot.
      const int a = k == 0 ? 0 : engine::Random::Range(-k, k);
      const int b = k == 0 ? 0 : engine::Random::Range(-k, k);
      const engine::Vec3 land(at.x + static_cast<float>(a), at.y + kLandHeight, at.z + static_cast<float>(b));
      engine::TweenJump(piece->transform(), land, kJumpPower, 1, kJumpTime);
      pieces.emplace_back(piece);
    }
  }
  co_await engine::WaitSeconds{kPanelDelay};

  // Team 3 uses index 2. Team 0 would wrap to a huge index, which is why teamId is tested as well
  // as the size.
  const size_t index = static_cast<size_t>(teamId - 1);
  FamilyClanProgressController* panel =
      teamId >= 1 && index < families.size() ? families[index].get() : nullptr;
  if (panel)
    panel->gameObject()->SetActive(true);
  else
    engine::LogWarning(fmt::format("CLANS: \"{}\" has no panel for team {}", gameObject()->name(), teamId));
  // This 0.5 s ends before the opened panel starts its slow motion, at least 0.51 s after opening.
  // At a time scale of 0.01 the same wait would last 50 real seconds.
  co_await engine::WaitSeconds{kPickUpDelay};

  for (auto& piece : pieces)
    if (piece) EnableColliders(piece.get(), true);
  if (CharacterMovement* leader = characterMovement.get()) leader->SetEnabled(true);
}
