#pragma once
// What is left when a building falls: a burst of debris in the building's
// colours that tumbles, settles and shrinks away, with smoke over it, for a
// few seconds after the building itself is gone.
//
//   DestructionEffect  on the building: when its Health is killed it leaves
//                      the debris template at its place, sized and coloured
//                      after the building's own parts;
//   Debris             on the left object: the pieces, their flight and the end.
#include <cstdint>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine
class Health;

class Debris : public engine::Behaviour {
 public:
  int pieces = 24;                    ///< [0..200]
  engine::Vec2 pieceSize{0.4f, 1.2f};  ///< [m] smallest and largest edge
  engine::Vec3 area{4, 3, 4};          ///< [m] the box the pieces start in (the building's)
  float launchSpeed = 7;               ///< [m/s] [>=0] outward and up
  float gravity = 18;                  ///< [m/s^2] [>=0]
  float lifetime = 4;                  ///< [s] [>0] until the last piece is gone
  float shrinkTime = 1;                ///< [s] [>=0] the pieces shrink away over the end of it
  std::vector<engine::Color> colors{{0.8f, 0.8f, 0.8f, 1}};  ///< picked in turn for the pieces
  engine::Ref<engine::ParticleSystem> smoke;  ///< stops emitting for the last shrinkTime

  // Makes the pieces now; the effect calls it after filling area and colors.
  void Burst();
  float Age() const { return age_; }
  int PieceCount() const { return static_cast<int>(parts_.size()); }

  const char* TypeName() const override { return "Debris"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  struct Piece {
    engine::Ref<engine::Transform> t;
    engine::Vec3 velocity{0};
    engine::Vec3 spin{0};  // [deg/s]
    engine::Vec3 size{1};
  };
  float Next();  // [0, 1), its own stream: the game's random sequence stays as it was

  std::vector<Piece> parts_;
  float age_ = 0;
  bool burst_ = false;
  uint64_t rng_ = 0;
};

class DestructionEffect : public engine::Behaviour {
 public:
  engine::Ref<Health> health;  ///< none: the Health on this object
  engine::TemplateRef debris;  ///< the left object (a Debris at its root)
  engine::Vec3 size{6, 4, 6};  ///< [m] the building's box, where the pieces start
  float rise = 0;              ///< [m] the box's bottom above the object's origin
  // The debris is left when the building is removed rather than when it is
  // killed: the player's barracks stands through its slow-motion fall and
  // its blast first, and pieces flying out of a standing building read wrong.
  bool atRemoval = false;

  bool HasFallen() const { return fallen_; }
  const char* TypeName() const override { return "DestructionEffect"; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Fall();
  bool fallen_ = false;
  bool killed_ = false;  // as last seen: the Health may go first when the building is removed
  std::vector<engine::Color> colors_;
};
