#pragma once
// FamilyClanProgressController: one rival family's panel of boss portraits.
// Each destroyed barracks of the family crosses out its next boss; the count
// lasts across levels and is stored only when the level is won.
//
// Each portrait's first child is its "defeated" overlay, whose first two
// children are the strokes of its cross. While the boss animation runs the
// game is in slow motion; closing, hiding or destroying the panel always
// brings the time scale back.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class AdsSystem;
class AnalyticsHandler;

class FamilyClanProgressController : public engine::Behaviour {
 public:
  static constexpr const char* KilledNumberKeyPrefix = "KilledNumberOfGangstersPrefsId";
  static constexpr float kSlowMotionScale = 0.01f;
  static constexpr int kFirstClanId = 1, kLastClanId = 3;
  static std::string KilledNumberKey(int clanId);
  // Clears every family's stored count. The campaign reset calls this from the
  // hub, where no panel exists to do it through its property.
  static void ResetStoredCounts();

  engine::Ref<engine::Transform> bossImagesParent;
  engine::Ref<engine::Transform> pointToMove;  ///< where a portrait is shown enlarged
  engine::Ref<engine::Transform> closeButtonTransform;
  int id = 1;  ///< [1..3] the family's team ID

  // State.
  std::vector<engine::Ref<engine::Transform>> bossImages;  ///< collected each time it is shown
  int killedNumberOfGangsters = 0;         ///< the stored count
  int killedNumberOfCurrentGangsters = 0;  ///< including this level's
  engine::Vec3 firstPos{0}, firstScale{1};
  int siblingIndex = 0;
  engine::Ref<engine::GameObject> firstCross, secondCross;

  int KilledNumberOfGangsters() const { return killedNumberOfGangsters; }
  // Writes the key too.
  void SetKilledNumberOfGangsters(int value);
  void CloseFamilyClan();
  bool IsInSlowMotion() const { return slowMotion_; }

  const char* TypeName() const override { return "FamilyClanProgressController"; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine BossAnimation();
  void EndSlowMotion();
  // The portrait the current count animates; null when every boss was already down.
  engine::Transform* CurrentPortrait() const;

  engine::Ref<AdsSystem> _adsSystem;
  engine::Ref<AnalyticsHandler> _analyticsHandler;
  bool loaded_ = false;
  bool slowMotion_ = false;
  bool animated_ = false;    // this showing runs the boss animation
  bool remembered_ = false;  // the portrait's pose before it was taken is known
  engine::Vec2 firstAnchored_{0};  // and its place on the canvas, where it has one
};
