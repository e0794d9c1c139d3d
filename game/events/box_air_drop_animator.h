#pragma once
// BoxAirDropAnimator: one look of an air-drop box. The parachute swings
// while the box falls, then the box falls open: the roof goes, the parachute
// shrinks away (what hung under it stays behind), the door swings and the
// walls fold down.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

class BoxAirDropAnimator : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> walls;
  engine::Ref<engine::GameObject> boxRoof;
  engine::Ref<engine::GameObject> parashut;  ///< the parachute
  engine::Ref<engine::GameObject> door;
  bool isGuns = false;  ///< the metal look (its door opens another way)

  float swingDegrees = 15;      ///< [deg] about the parachute's forward axis
  float swingSeconds = 1.5f;    ///< [s] [>0] one way of a swing
  int swings = 4;               ///< [>=1] one-way swings in all
  float settleSeconds = 0.6f;   ///< [s] back upright
  float shrinkSeconds = 0.75f;  ///< [s] the parachute shrinking away
  float doorSeconds = 1;        ///< [s]
  float wallSeconds = 0.75f;    ///< [s]

  const char* TypeName() const override { return "BoxAirDropAnimator"; }

 protected:
  void Start() override;

 private:
  void FallOpen();
};
