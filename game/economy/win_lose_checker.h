#pragma once
// WinLoseChecker: the level is lost when the player's barracks is gone and won
// once every rival barracks is; a win found in the same frame as the loss is
// written last and stands. It decides only a level in play (state Game), so
// nothing it sees from the menu or after the end changes the outcome. The
// share of rival bases destroyed is the level's progress figure, which it
// lends to the flow's reports while it exists.
//
// A base with no barracks under it is a content fault: --validate names it,
// and in play it is logged once and counts as standing, so a broken level
// can never be won by it.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine {
class LoadContext;
class Scene;
}  // namespace engine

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
  // Bases without a barracks under them (content faults), never destroyed.
  int FaultyBases() const { return faultyBases_; }

  // Adds to `ctx` one fault per base without a barracks, for every win check
  // in a built (not yet awake) scene: file, object, field.
  static void CheckContent(const engine::Scene& scene, engine::LoadContext& ctx);

  const char* TypeName() const override { return "WinLoseChecker"; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::vector<engine::Ref<engine::GameObject>> barracks;  // collected on the first frame
  bool isBarracksdDestroyed = false;
  int progressForOneBase = 0;
  int countOfBases = 0;
  int faultyBases_ = 0;
  bool lossLogged_ = false;
  bool setUpFault_ = false;  // no rival base to beat: the check never declares a win
};
