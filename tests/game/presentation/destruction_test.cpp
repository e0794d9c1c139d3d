// A building that falls leaves debris and smoke that outlast it a moment, and
// its health bar shows each hit until then.
#include "game/presentation/destruction.h"

#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "game/combat/enemy_health.h"
#include "game/combat/player_health.h"
#include "game/presentation/health_bar.h"
#include "tests/game/presentation/street_rig.h"

namespace {

using DestructionTest = StreetTest;

// The test follows one collapse in time: three frames after the hit the debris exists, after 15
// there is smoke, after 63 the pieces have landed and after 133, a little over two seconds,
// everything is gone.
TEST_F(DestructionTest, AFallenBarracksLeavesDebrisInItsColoursThatOutlastsIt) {
  rt.StepFrames(2);
  Get<EnemyHealth>("RivalBarracks")->TakeDamage(1000);
  rt.StepFrames(3);
  EXPECT_EQ(engine::GameObject::Find("RivalBarracks"), nullptr) << "the barracks itself is gone";
  engine::GameObject* left = engine::GameObject::Find("Debris");
  ASSERT_NE(left, nullptr);
  auto* debris = left->GetComponent<Debris>();
  ASSERT_NE(debris, nullptr);
  EXPECT_EQ(debris->PieceCount(), 12);
  EXPECT_EQ(debris->area, engine::Vec3(6, 4, 4)) << "sized after the building";
  auto pieces = left->GetComponentsInChildren<engine::MeshRenderer>();
  ASSERT_EQ(pieces.size(), 12u);
  // Colour channels are stored as fractions of 1, so the byte is divided by 255 before the
  // comparison.
  EXPECT_FLOAT_EQ(pieces[0]->materials[0].color.r, 0xe5 / 255.0f) << "in the building's colour";
  rt.StepFrames(12);  // a fifth of a second: the plume's first puffs
  EXPECT_GT(Get<engine::ParticleSystem>("Debris/Smoke")->particleCount(), 0) << "smoke rises";

  rt.StepFrames(48);  // a second on: the pieces have landed on the street
  // These raw pointers are valid because the debris is still alive at this point. They must not be
  // used after the steps below, which outlast it.
  for (const engine::MeshRenderer* p : pieces) {
    const engine::Vec3 at = p->transform()->position();
    EXPECT_GE(at.y, 0.0f);
    EXPECT_LT(at.y, 8.0f);
  }
  rt.StepFrames(70);
  EXPECT_EQ(engine::GameObject::Find("Debris"), nullptr) << "gone after its lifetime";
}

TEST_F(DestructionTest, ABuildingThatStandsThroughItsFallLeavesItsDebrisWhenItGoes) {
  struct NormalTime {
    // The destructor puts the time scale back even when a fatal assertion leaves the test early.
    // The scale is static, so slow motion would otherwise carry over into later tests.
    ~NormalTime() { engine::Time::SetTimeScale(1); }
  } restore;
  rt.StepFrames(2);
  // The player's barracks: slow motion and a blast before it is removed.
  Get<PlayerHealth>("OwnBarracks")->TakeDamage(1000);
  rt.StepFrames(5);
  ASSERT_NE(engine::GameObject::Find("OwnBarracks"), nullptr) << "still standing in the slow motion";
  EXPECT_EQ(engine::GameObject::Find("Debris"), nullptr) << "nothing flies out of it yet";
  // The building is looked up again on each pass because a kept pointer would dangle once it is
  // removed. Stopping on that very frame matters too, since a fixed long wait could outlast the
  // debris checked next. The limit of 300 ends the loop if the building never goes.
  for (int i = 0; i < 300 && engine::GameObject::Find("OwnBarracks"); ++i) rt.Step();
  ASSERT_EQ(engine::GameObject::Find("OwnBarracks"), nullptr);
  engine::GameObject* left = engine::GameObject::Find("Debris");
  ASSERT_NE(left, nullptr) << "left as it goes";
  auto pieces = left->GetComponentsInChildren<engine::MeshRenderer>();
  ASSERT_FALSE(pieces.empty());
  // This barracks is checked by its blue channel and the rival one by its red, so debris in the
  // other side's colour would not match.
  EXPECT_FLOAT_EQ(pieces[0]->materials[0].color.b, 0xe5 / 255.0f) << "in its own colour";
}

TEST_F(DestructionTest, TheHealthBarFollowsHitsWithAFlashAndGoesWithTheBuilding) {
  rt.StepFrames(2);
  auto* bar = Get<HealthBar>("RivalBarracks/HealthBar");
  auto* fill = Get<engine::Image>("RivalBarracks/HealthBar/Look/Fill");
  ASSERT_TRUE(bar && fill);
  EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f);

  Get<EnemyHealth>("RivalBarracks")->TakeDamage(75);
  rt.Step();
  // The drop of a quarter for 75 points means a full bar of 300: 225 / 300 = 0.75.
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.75f) << "against the most it has had";
  EXPECT_GT(bar->Flash(), 0.8f);
  // The fill's own green is 0.3, so a value above 0.8 can only come from the blend toward white.
  EXPECT_GT(fill->color.g, 0.8f) << "flashes toward white";
  rt.StepFrames(40);
  // Forty frames are two thirds of a second. The flash must reach zero exactly, so no trace of
  // white is left in the colour.
  EXPECT_EQ(bar->Flash(), 0.0f);
  EXPECT_NEAR(fill->color.g, 0.3f, 1e-4f) << "and back to its own colour";

  Get<EnemyHealth>("RivalBarracks")->TakeDamage(1000);
  rt.StepFrames(3);
  EXPECT_EQ(engine::GameObject::Find("RivalBarracks"), nullptr) << "the bar goes with the building";
}

}  // namespace
