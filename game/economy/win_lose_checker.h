#pragma once
// WinLoseChecker: the level is lost when the player's barracks is gone and won
// once every rival barracks is; a win found in the same frame as the loss is
// written last and stands. The share of rival bases destroyed is the level's
// progress figure.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

class WinLoseChecker : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Transform>> bases;  ///< root of each rival base
  engine::Ref<engine::GameObject> yourBarrack;        ///< the player's barracks
  int progress = 100;                                 ///< progress when every base is down

  // Read by the game state machine when the level is left or paused.
  static inline int currentProgress = 0;

  const std::vector<engine::Ref<engine::GameObject>>& Barracks() const { return barracks; }
  bool IsBarracksDestroyed() const { return isBarracksdDestroyed; }
  int ProgressForOneBase() const { return progressForOneBase; }

  const char* TypeName() const override { return "WinLoseChecker"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  std::vector<engine::Ref<engine::GameObject>> barracks;  // collected on the first frame
  bool isBarracksdDestroyed = false;
  int progressForOneBase = 0;
  int countOfBases = 0;
  bool lossLogged_ = false;
  bool setUpFault_ = false;  // no rival base to beat: the check never declares a win
};
