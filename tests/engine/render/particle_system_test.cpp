/*
 * Runs particle systems through a Runtime in fixed frames and counts what is alive after each
 * stretch. Expected counts follow from burst size, rate and lifetime at 60 frames a second. The
 * tests also tell apart the states a system can be in: emitting, playing, paused, and stopped,
 * which needs the last particle to be gone.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

using namespace engine;

namespace {

class ParticleSystemTest : public ::testing::Test {
 protected:
  // The object is switched off while the fields are set, because a system starts playing as soon
  // as it becomes active. Configured on a live object, it would start with its default values.
  ParticleSystem* Make(bool loop, float duration, float lifetime, int burst, float rate) {
    GameObject* g = GameObject::Create("Fx");
    g->SetActive(false);
    auto* p = g->AddComponent<ParticleSystem>();
    p->loop = loop;
    p->duration = duration;
    p->startLifetime = lifetime;
    p->burstCount = burst;
    p->rateOverTime = rate;
    g->SetActive(true);
    return p;
  }
  Runtime rt;  // 1/60 s frames
};

}  // namespace

TEST_F(ParticleSystemTest, OneShotBurstPlaysUntilItsLastParticleDies) {
  ParticleSystem* p = Make(false, 0.5f, 1.0f, 12, 0);
  EXPECT_TRUE(p->isPlaying());
  rt.Step();
  EXPECT_EQ(p->particleCount(), 12);
  // Emission ends with the duration, but the system plays on while particles live.
  rt.StepFrames(40);
  // 41 frames are about 0.68 s: past the duration of 0.5 s but short of the 1 s lifetime. The 25
  // frames after that bring it to 1.1 s, when all twelve have died.
  EXPECT_FALSE(p->isEmitting());
  EXPECT_TRUE(p->isPlaying());
  EXPECT_EQ(p->particleCount(), 12);
  rt.StepFrames(25);
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_TRUE(p->isStopped());
  // Play starts it over.
  p->Play();
  rt.Step();
  EXPECT_EQ(p->particleCount(), 12);
}

TEST_F(ParticleSystemTest, RateEmitsPerSecondAndLoopsRestartTheBurst) {
  ParticleSystem* p = Make(true, 1.0f, 10.0f, 5, 30);
  rt.StepFrames(60);  // one cycle: the burst and about 30 more
  // Burst 5 plus 30 a second gives 35 after one cycle and 70 after two. The 10 s lifetime keeps
  // deaths out of the count, and the tolerance of 1 allows for rounding at the cycle's edge.
  EXPECT_NEAR(p->particleCount(), 35, 1);
  rt.StepFrames(60);  // the second cycle's burst too
  EXPECT_NEAR(p->particleCount(), 70, 1);
  EXPECT_TRUE(p->isPlaying());
}

TEST_F(ParticleSystemTest, StopKeepsLiveParticlesUnlessCleared) {
  ParticleSystem* p = Make(true, 1.0f, 2.0f, 10, 0);
  rt.Step();
  p->Stop();
  EXPECT_FALSE(p->isPlaying());
  // Stop ends emission at once, but the system does not count as stopped while particles live.
  EXPECT_FALSE(p->isStopped());
  rt.Step();
  EXPECT_EQ(p->particleCount(), 10);
  p->Stop(true);
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_TRUE(p->isStopped());
  // Two seconds cover two loop cycles, so a system still emitting would have burst again.
  rt.StepFrames(120);
  EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
  ParticleSystem* p = Make(true, 1.0f, 5.0f, 500, 0);
  // Can still be set after Make, because the burst of 500 is not emitted until the first step.
  p->maxParticles = 20;
  rt.Step();
  EXPECT_EQ(p->particleCount(), 20);
}

TEST_F(ParticleSystemTest, StandsStillAtTimeScaleZero) {
  ParticleSystem* p = Make(false, 1.0f, 0.5f, 3, 0);
  rt.Step();
  const Vec3 before = p->particles()[0].position;
  Time::SetTimeScale(0);
  rt.StepFrames(120);
  // The time scale is static, so it is restored before the ASSERT, which would leave the test
  // early on failure. At normal speed, 120 frames would be four lifetimes.
  Time::SetTimeScale(1);
  ASSERT_EQ(p->particleCount(), 3);
  EXPECT_EQ(p->particles()[0].position, before);
}

TEST_F(ParticleSystemTest, SwitchingOffClearsAndPlayOnAwakeRestarts) {
  ParticleSystem* p = Make(true, 1.0f, 5.0f, 4, 0);
  rt.Step();
  p->gameObject()->SetActive(false);
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->isPlaying());
  rt.Step();
  p->gameObject()->SetActive(true);
  EXPECT_TRUE(p->isPlaying());
  rt.Step();
  EXPECT_EQ(p->particleCount(), 4);
}

TEST_F(ParticleSystemTest, ParticlesLeaveAlongForwardWithinTheCone) {
  ParticleSystem* p = Make(false, 1.0f, 5.0f, 50, 0);
  p->coneAngle = 10.0f;
  p->startSpeed = 2.0f;
  p->transform()->SetEulerAngles({0, 90, 0});  // forward is +X
  // Make has already started the system, so it is cleared and played again with the new cone,
  // speed and direction in place.
  p->Clear();
  p->Play();
  rt.Step();
  ASSERT_EQ(p->particleCount(), 50);
  for (const Particle& q : p->particles()) {
    EXPECT_NEAR(glm::length(q.velocity), 2.0f, 1e-4f);
    // Velocity along +X divided by the speed is the cosine of the angle to forward. The limit of
    // 10.5 degrees leaves half a degree of slack over the cone.
    EXPECT_GT(q.velocity.x / 2.0f, std::cos(10.5f * math::kDeg2Rad));
  }
  // Fading: colour alpha falls with age.
  rt.Step();
  const Particle& q = p->particles()[0];
  EXPECT_LT(p->ColorOf(q).a, 1.0f);
}

TEST_F(ParticleSystemTest, PauseHoldsAndPlayResumes) {
  ParticleSystem* p = Make(true, 1.0f, 5.0f, 0, 60);
  rt.StepFrames(10);
  const int n = p->particleCount();
  p->Pause();
  EXPECT_TRUE(p->isPaused());
  rt.StepFrames(10);
  // At 60 a second, ten more frames would add about ten particles. None die within the test, so an
  // equal count means that time stood still.
  EXPECT_EQ(p->particleCount(), n);
  p->Play();
  rt.StepFrames(10);
  EXPECT_GT(p->particleCount(), n);
}
