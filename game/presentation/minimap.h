#pragma once
// MiniMap: the live overview in the HUD's corner. The leader, each soldier
// of his army, each side's base and each building show as markers laid out
// as the district is (north up), each building in its owner's colour, updated
// as they change: a bank's marker turns to the side that took it, a base's
// goes when its barracks falls.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Transform;
}  // namespace engine
class ArmyFormation;
class ConquerBuildingController;
class ConquerSniperPostController;
class Health;

// One tracked thing and its marker.
struct MiniMapMark {
  engine::Ref<engine::GameObject> target;  ///< what is shown (a base's barracks, a bank, a post)
  engine::Ref<engine::Image> marker;       ///< its picture on the map
  // A fixed owner (a base: its root or its barracks, hidden once the barracks
  // is killed); -1: the conquest on the target or under it decides.
  int side = -1;  ///< [-1..4]

  // Found on the first frame.
  engine::Ref<ConquerBuildingController> conquest;
  engine::Ref<ConquerSniperPostController> post;
  engine::Ref<Health> health;
};

class MiniMap : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> area;  ///< markers are placed in it; none: this object's
  engine::Vec2 worldCenter{0, 0};           ///< [m] the district's x and z at the map's middle
  float span = 130;                         ///< [m] [>0] the district across the map's width
  // Per side (0 the player .. 3, then 4 the neutral guards).
  std::vector<engine::Color> sideColors;
  engine::Color freeColor{1, 0.8f, 0.2f, 1};  ///< a building nobody holds
  engine::Ref<engine::Transform> leader;
  engine::Ref<engine::Image> leaderMarker;
  engine::Ref<ArmyFormation> army;  ///< the leader's formation: each soldier in it is a dot
  // The dot copied for each soldier; stays hidden itself.
  engine::Ref<engine::Image> soldierMarker;
  std::vector<MiniMapMark> marks;

  // The colour a mark shows now, and whether it shows at all.
  engine::Color ColorOf(const MiniMapMark& m) const;
  static bool IsShown(const MiniMapMark& m);
  // Where a world point lies on the map, in the area's units from its middle.
  engine::Vec2 MapPoint(const engine::Vec3& world) const;
  int SoldierDots() const { return shownDots_; }
  const std::vector<engine::Ref<engine::Image>>& Dots() const { return dots_; }

  const char* TypeName() const override { return "MiniMap"; }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void Place(engine::Image& marker, const engine::Vec3& world) const;
  float AreaWidth() const;
  void ShowArmy();
  engine::Image* Dot(size_t i);

  std::vector<engine::Ref<engine::Image>> dots_;
  int shownDots_ = 0;
  // The area's width as last worked out, and for which area and screen size.
  mutable engine::Ref<const engine::RectTransform> widthOf_;
  mutable engine::Vec2 widthScreen_{0, 0};
  mutable float width_ = 0;
};
