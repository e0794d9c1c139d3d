#pragma once
// Conquerable buildings: a side that holds a building's zone alone fills its
// conquest bar; once full the building is that side's, pays money bundles onto
// its payment point and keeps a guard squad of the owner's soldiers. Another
// side first drains the bar, then fills it in its own colour. The neutral
// guards (side 4) can drain a claim and take it, but never fill, recolour or
// get paid.
#include <memory>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "game/economy/economy_tuning.h"

namespace engine {
class AudioSource;
class Image;
class MeshRenderer;
}  // namespace engine

class BusyPointChecker;

class ConquerBuildingController : public engine::Behaviour {
 public:
  // The bar's ends as the claim rules see them (a float fill never lands on 0 or 1 exactly).
  static constexpr float kFull = 0.99f;
  static constexpr float kEmpty = 0.01f;

  // [SECTION] designer fields, in declaration order
  std::vector<engine::LayerMask> playerLayer;  ///< per side: layers of its fighters
  std::vector<bool> isPlayerIn;                ///< per side: inside the zone (computed)
  int numberOfCommands = 0;                    ///< sides inside (computed)
  engine::Ref<engine::Image> fillableImage;    ///< the conquest bar; fill = progress
  std::vector<engine::Color> colors;           ///< per side: the bar's colour while it fills
  std::vector<engine::Material> _materials;    ///< per side: the building once conquered
  bool isConquered = false;
  int id = 0;                 ///< the side last seen alone in the zone
  int previousId = 110;       ///< the side holding the claim on the bar; 110: no side yet
  engine::Ref<engine::MeshRenderer> building;
  engine::Color defaultBuildingColor{1, 1, 1, 1};  ///< read from the building on the first frame
  engine::Ref<engine::GameObject> paymentPoint;    ///< where paid bundles pile up
  float timeOfGettingMoney = 2;                    ///< [s] [>0] between payments
  engine::TemplateRef collectableMoney;            ///< the bundle template
  engine::Ref<engine::AudioSource> conquerSound;
  float scaleOfBoxConquerZone = 2;  ///< [>0] zone half size = world scale / this
  float paymentDollarsYPos = 0;     ///< [m] height of the next bundle on the pile
  bool isAllowedToPlay = true;      ///< the conquest sound may still play for this claim
  std::shared_ptr<EconomyTuning> tuning;  ///< data/economy.json (rates, pile); none: the defaults

  // [SECTION] properties
  bool IsConquered() const { return isConquered; }
  void SetIsConquered(bool v) { isConquered = v; }
  int ID() const { return id; }
  void SetID(int v) { id = v; }
  engine::GameObject* PaymentPoint() const { return paymentPoint.get(); }
  void SetPaymentPoint(engine::GameObject* g) { paymentPoint.Reset(g); }
  engine::Image* FillableImage() const;
  void SetFillableImage(engine::Image* i);
  float PaymentDollarsYPos() const { return paymentDollarsYPos; }
  void SetPaymentDollarsYPos(float v) { paymentDollarsYPos = v; }
  // The bar's fill amount, 0 with no bar.
  float Fill() const;
  // Bundles lying on the payment point.
  int BundlesOnPile() const;

  const char* TypeName() const override { return "ConquerBuildingController"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void SampleZone();
  void Claim(int side);
  void PayOnce();
  void SetFill(float v);
  engine::Routine Payment();

  bool sideCountReported_ = false;
};

// On the payment point: the owner of the bundles lying here. When the
// building is conquered it hands the pile to the new owner at once.
class PaymentPointID : public engine::Behaviour {
 public:
  engine::Ref<ConquerBuildingController> _conquerBuildingController;
  int id = 0;  ///< owner of the bundles lying here

  const char* TypeName() const override { return "PaymentPointID"; }

 protected:
  void Update() override;

 private:
  bool isDifferentConquer = false;  // the current conquest was already handed over
};

// The owner's guard squad at the building's squad points: filled quickly
// right after a conquest, then a fallen guard is replaced after a long wait.
class ConquerBuildingSpawner : public engine::Behaviour {
 public:
  float shortWait = 0.1f;  ///< [s] [>=0] between guards right after a conquest, and idle checks
  float longWait = 5.0f;   ///< [s] [>=0] before a fallen guard is replaced

  std::vector<engine::TemplateRef> units;       ///< guard template per side
  engine::Ref<engine::GameObject> squadPoints;  ///< its children carry the squad points
  engine::Ref<engine::Transform> squadParent;   ///< parent of created guards
  int currentID = 0;                            ///< side whose guards are made
  bool isFirstTimeAfterConquer = true;
  int timesOfSpawning = 0;

  const std::vector<engine::Ref<BusyPointChecker>>& Points() const { return points; }

  const char* TypeName() const override { return "ConquerBuildingSpawner"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine Guard();
  void CollectPoints();
  bool SpawnAt(BusyPointChecker* point);

  engine::Ref<ConquerBuildingController> _conquerBuildingController;  // found on its first frame
  std::vector<engine::Ref<BusyPointChecker>> points;
  bool templateReported_ = false;
};

// Hides the guide arrow once the player's side holds the building.
class ConqueredByPlayerChecker : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> arrow;

  const char* TypeName() const override { return "ConqueredByPlayerChecker"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Ref<ConquerBuildingController> _conquerBuildingController;  // found on its first frame
};
