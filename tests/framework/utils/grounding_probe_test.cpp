#include "framework/utils/grounding_probe.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/runtime.h"
#include "engine/physics/physics.h"

using engine::GameObject;
using engine::Vec3;
using Template::Scripts::Extensions::ColliderExtensionMethods;
namespace math = engine::math;

namespace {

// Ground whose top face passes through the world origin, tilted about Z.
GameObject* MakeGround(float slopeDegrees, int layer = 0) {
  GameObject* ground = GameObject::Create("ground");
  ground->SetLayer(layer);
  ground->transform()->SetRotation(math::Euler(0, 0, slopeDegrees));
  auto* box = ground->AddComponent<engine::BoxCollider>();
  box->SetSize({40, 1, 40});
  box->SetCenter({0, -0.5f, 0});
  return ground;
}

enum class Shape { Capsule, Sphere };

struct Case {
  const char* name;
  Shape shape;
  float slope;       // [deg] of the ground
  float slopeLimit;  // [deg]
  float gap;         // [m] from the collider's lowest point down to the ground
  float scale;
  bool grounded;
};

TEST(GroundingProbe, GapAndSlopeTable) {
  // Allowed gap: r / cos(slope) - r + 0.02, measured from 0.01 above the bottom.
  const std::vector<Case> cases = {
      {"flat, touching", Shape::Capsule, 0, 45, 0.0f, 1, true},
      {"flat, just inside the skin", Shape::Capsule, 0, 45, 0.005f, 1, true},
      {"flat, past the skin", Shape::Capsule, 0, 45, 0.02f, 1, false},
      {"flat, high in the air", Shape::Capsule, 0, 45, 10.0f, 1, false},
      {"slope within limit, gap it allows", Shape::Capsule, 30, 45, 0.05f, 1, true},
      {"slope at the limit", Shape::Capsule, 30, 30, 0.0f, 1, false},
      {"slope within limit, gap too big", Shape::Capsule, 30, 45, 0.1f, 1, false},
      {"same gap, twice the world radius", Shape::Capsule, 30, 45, 0.1f, 2, true},
      {"sphere touching", Shape::Sphere, 0, 45, 0.0f, 1, true},
      {"sphere past the skin", Shape::Sphere, 0, 45, 0.02f, 1, false},
      {"sphere on a slope", Shape::Sphere, 20, 45, 0.03f, 1, true},
      {"sphere on a slope too steep", Shape::Sphere, 50, 45, 0.0f, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Runtime rt;
    MakeGround(c.slope);
    GameObject* body = GameObject::Create("body");
    body->transform()->SetLocalScale(Vec3(c.scale));
    bool grounded = false;
    if (c.shape == Shape::Capsule) {
      auto* capsule = body->AddComponent<engine::CapsuleCollider>();  // r 0.5, height 2
      body->transform()->SetPosition({0, c.gap + 1.0f * c.scale, 0});
      engine::Physics::SyncTransforms();
      grounded = ColliderExtensionMethods::IsGrounded(capsule, c.slopeLimit);
    } else {
      auto* sphere = body->AddComponent<engine::SphereCollider>();  // r 0.5
      body->transform()->SetPosition({0, c.gap + 0.5f * c.scale, 0});
      engine::Physics::SyncTransforms();
      grounded = ColliderExtensionMethods::IsGrounded(sphere, c.slopeLimit);
    }
    EXPECT_EQ(grounded, c.grounded);
  }
}

TEST(GroundingProbe, ShortCapsuleUsesTwiceItsRadiusAsLength) {
  engine::Runtime rt;
  MakeGround(0);
  GameObject* body = GameObject::Create("body");
  auto* capsule = body->AddComponent<engine::CapsuleCollider>();
  capsule->SetHeight(0.4f);  // shorter than 2 r: a ball of radius 0.5
  body->transform()->SetPosition({0, 0.5f, 0});
  engine::Physics::SyncTransforms();
  EXPECT_TRUE(ColliderExtensionMethods::IsGrounded(capsule, 45));
  // Taken at its height, the bottom would float 0.3 m up and find nothing near.
  body->transform()->SetPosition({0, 0.2f, 0});
  engine::Physics::SyncTransforms();
  EXPECT_FALSE(ColliderExtensionMethods::IsGrounded(capsule, 45));
}

TEST(GroundingProbe, LooksAlongTheObjectsOwnUpAndHonoursTheMask) {
  engine::Runtime rt;
  MakeGround(0, 9);
  GameObject* body = GameObject::Create("body");
  auto* capsule = body->AddComponent<engine::CapsuleCollider>();
  body->transform()->SetPosition({0, 1, 0});
  engine::Physics::SyncTransforms();
  EXPECT_TRUE(ColliderExtensionMethods::IsGrounded(capsule, 45));
  EXPECT_FALSE(
      ColliderExtensionMethods::IsGrounded(capsule, 45, engine::LayerMask::GetMask({"Default"})));

  // Lying on its side, its down points along the ground, not into it.
  body->transform()->SetRotation(math::Euler(0, 0, 90));
  body->transform()->SetPosition({0, 0.5f, 0});
  engine::Physics::SyncTransforms();
  EXPECT_FALSE(ColliderExtensionMethods::IsGrounded(capsule, 45));
  EXPECT_FALSE(ColliderExtensionMethods::IsGrounded(
      static_cast<const engine::CapsuleCollider*>(nullptr), 45));
}

TEST(GroundingProbe, ItsOwnLaggingColliderIsNotGround) {
  engine::Runtime rt;
  MakeGround(0);
  GameObject* body = GameObject::Create("body");
  auto* capsule = body->AddComponent<engine::CapsuleCollider>();
  body->transform()->SetPosition({0, 1, 0});
  engine::Physics::SyncTransforms();
  ASSERT_TRUE(ColliderExtensionMethods::IsGrounded(capsule, 45));
  // Jumped 2 m this frame: the world still holds the capsule where it stood,
  // right under the new bottom.
  body->transform()->SetPosition({0, 3, 0});
  EXPECT_FALSE(ColliderExtensionMethods::IsGrounded(capsule, 45));
  // Landing on something real right under that stale copy still counts.
  body->transform()->SetPosition({0, 1, 0});
  EXPECT_TRUE(ColliderExtensionMethods::IsGrounded(capsule, 45));
}

}  // namespace
