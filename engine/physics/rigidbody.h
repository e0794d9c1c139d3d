#pragma once
// Rigidbody and CharacterController: the two kinds of body that trigger zones
// see. There is no dynamics simulation: a Rigidbody that is not kinematic
// moves by its velocity (and gravity) at step 3 and stops on solid ground
// below it; it does not bounce, spin or push anything. A CharacterController
// is an upright capsule collider that moves only through Move.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"

namespace engine {

enum RigidbodyConstraints : int {
  kFreezeNone = 0,
  kFreezePositionX = 2,
  kFreezePositionY = 4,
  kFreezePositionZ = 8,
  kFreezeRotationX = 16,
  kFreezeRotationY = 32,
  kFreezeRotationZ = 64,
  kFreezePosition = 14,
  kFreezeRotation = 112,
  kFreezeAll = 126,
};

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// Shared by the two body kinds: an id that colliders below it carry, so zones
// know them as bodies and a body's own colliders never meet.
class PhysicsBody : public Component {
 public:
  uint32_t bodyId() const { return bodyId_; }
  // Enabled on an active object (kept by its own enable calls).
  bool bodyActive() const { return active_; }

 protected:
  PhysicsBody();
  void OnEnable() override;
  void OnDisable() override;
  // Tells the colliders on this object and below which body they belong to.
  void RefreshColliders();

 private:
  friend class PhysicsSystem;
  uint32_t bodyId_;
  bool active_ = false;
};

class Rigidbody : public PhysicsBody {
 public:
  // Designer fields.
  float mass = 1.0f;  ///< [kg] [>0]
  bool isKinematic = false;
  bool useGravity = true;
  int constraints = kFreezeNone;  ///< RigidbodyConstraints bits
  Vec3 velocity{0.0f};            ///< [m/s]

  bool IsKinematic() const { return isKinematic; }
  void SetIsKinematic(bool v) { isKinematic = v; }
  bool UseGravity() const { return useGravity; }
  void SetUseGravity(bool v) { useGravity = v; }
  int Constraints() const { return constraints; }
  void SetConstraints(int c) { constraints = c; }
  const Vec3& Velocity() const { return velocity; }
  void SetVelocity(const Vec3& v) { velocity = v; }

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  // Applied at the next physics step (the transform is written then).
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  // Step 3: pending moves, then velocity and gravity for a dynamic body.
  void Integrate(float dt);

  static constexpr float kGravity = -9.81f;  ///< [m/s²] along world Y

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vec3 pendingForce_{0.0f};  // [N] summed Force/Acceleration for the next step
  bool hasMovePosition_ = false, hasMoveRotation_ = false;
  Vec3 movePosition_{0.0f};
  Quat moveRotation_{1, 0, 0, 0};
};

// An upright capsule that walks. It is its own collider (solid, on its
// object's layer) and its own body.
class CharacterController : public Collider {
 public:
  // Designer fields.
  float radius = 0.5f;       ///< [m] [>0]
  float height = 2.0f;       ///< [m] [>=2 radius]
  float slopeLimit = 45.0f;  ///< [deg] [0..90]
  float stepOffset = 0.3f;   ///< [m] [>=0]
  float skinWidth = 0.01f;   ///< [m] [>0] gap kept from surfaces

  CharacterController();

  // Moves by `motion`, sliding along solid colliders; writes the transform.
  // Returns the CollisionFlags met.
  uint8_t Move(const Vec3& motion);
  bool isGrounded() const { return grounded_; }
  uint8_t collisionFlags() const { return flags_; }
  uint32_t bodyId() const { return bodyId_; }

  ShapeDef MakeShape() const override;

 protected:
  uint32_t OwnBody() const override { return bodyId_; }

 private:
  uint32_t bodyId_;
  bool grounded_ = false;
  uint8_t flags_ = 0;
};

}  // namespace engine
