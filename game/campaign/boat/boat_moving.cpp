/*
 * Plays the arrival by boat when exactly one scene counts as finished, and otherwise changes
 * nothing. Arrive checks this a frame after the start, switches off the shop button and the
 * character's controller, and makes the character a child of the boat. A single tween then moves
 * the boat, and its completion switches the guide and the controller on.
 */
#include "game/campaign/boat/boat_moving.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "flow/progression/scene_progression.h"
#include "game/campaign/map/char_map_move_controller.h"
#include "game/campaign/map/map_guide.h"
#include "game/player/camera_following.h"

TURF_REGISTER_COMPONENT(BoatMoving, "BoatMoving", engine::Behaviour) {
  t.Field("player", &BoatMoving::player)
      .Field("destination", &BoatMoving::destination)
      .Field("mapGuide", &BoatMoving::mapGuide)
      .Field("skinShopImage", &BoatMoving::skinShopImage);
}

void BoatMoving::Start() { StartCoroutine(Arrive()); }

engine::Routine BoatMoving::Arrive() {
  engine::Ref<SceneProgression> progression(engine::FindObjectOfType<SceneProgression>(true));
  co_await engine::NextFrame{};
  // Finished scenes start at 1: only the very first visit sails.
  if (!progression || progression->TotalFinishedScenes() != 1) co_return;

  if (engine::Image* shop = skinShopImage.get()) {
    shop->SetEnabled(false);
    if (auto* button = shop->GetComponent<engine::Button>()) button->SetEnabled(false);
    if (shop->transform()->childCount() > 0) shop->transform()->GetChild(0)->gameObject()->SetActive(false);
  }
  CameraFollowing::currentState = CameraFollowing::CameraState::MapOnTarget;
  if (CharMapMoveController* walker = player.get()) {
    walker->SetEnabled(false);
    engine::Transform* t = walker->transform();
    // As a child of the boat the character is carried by the boat's tween; its own controller is
    // off, so it does not steer meanwhile.
    t->SetParent(transform());
    const engine::Vec3 boat = transform()->position();
    // Centres the character on the boat but keeps its own height.
    t->SetPosition({boat.x, t->position().y, boat.z});
  }
  sailing_ = true;
  // Without a destination the boat tweens to where it is, so the landing steps still run, 0.25 + 3
  // = 3.25 s later.
  const engine::Vec3 to = destination ? destination->position() : transform()->position();
  engine::Ref<BoatMoving> self(this);
  engine::TweenMove(transform(), to, kCrossing).SetDelay(kStartDelay).OnComplete([self] {
    BoatMoving* boat = self.get();
    if (!boat) return;
    boat->sailing_ = false;
    boat->landed_ = true;
    if (MapGuide* guide = boat->mapGuide.get()) guide->SetEnabled(true);
    if (CharMapMoveController* walker = boat->player.get()) walker->SetEnabled(true);
  });
}
