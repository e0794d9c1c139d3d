#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
// The most particles one frame may owe, so a frame after a long stall does
// not flood the system.
constexpr float kMaxDebt = 1000.0f;

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Effects draw their own random numbers, so adding a muzzle flash never
// changes what the game's seeded generator gives the gameplay.
uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

ParticleSystem::~ParticleSystem() {
  if (listed_)
    if (RenderSystem* s = RenderSystem::Of(*this)) s->Remove(this);
}

void ParticleSystem::OnLifecycleEnable() {
  if (!listed_)
    if (RenderSystem* s = RenderSystem::Of(*this)) {
      s->Add(this);
      listed_ = true;
    }
  if (rng_ == 0) rng_ = GetInstanceID() * 0x2545F4914F6CDD1Dull + 1;
  if (playOnAwake) Play();
}

void ParticleSystem::OnLifecycleDisable() {
  Stop(true);
  if (listed_)
    if (RenderSystem* s = RenderSystem::Of(*this)) s->Remove(this);
  listed_ = false;
}

void ParticleSystem::OnLifecycleDestroy() { Clear(); }

float ParticleSystem::NextUnit() {
  return static_cast<float>(SplitMix(rng_) >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::Play() {
  if (paused_) {
    paused_ = false;
    return;
  }
  if (playing_ && emitting_) return;  // already running: carry on
  playing_ = true;
  emitting_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  burstDone_ = false;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  emitting_ = false;
  paused_ = false;
  if (clear) Clear();
}

void ParticleSystem::Pause() {
  if (playing_) paused_ = true;
}

void ParticleSystem::Clear() {
  particles_.clear();
  emitDebt_ = 0;
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
  Particle p;
  // A direction inside the cone around the object's forward.
  float cone = std::clamp(Finite(coneAngle, 0), 0.0f, 180.0f) * math::kDeg2Rad;
  float cosMax = std::cos(cone);
  float z = 1.0f - NextUnit() * (1.0f - cosMax);
  float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  float phi = NextUnit() * 2.0f * math::kPi;
  Vec3 local(r * std::cos(phi), r * std::sin(phi), z);
  const Transform* t = transform();
  p.position = t ? t->position() : Vec3(0);
  Vec3 dir = t ? t->rotation() * local : local;
  p.velocity = dir * Finite(startSpeed, 0);
  p.lifetime = std::max(1e-3f, Finite(startLifetime, 1));
  p.size = std::max(0.0f, Finite(startSize, 1));
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (!std::isfinite(dt) || dt <= 0 || paused_) return;
  // Age and move what lives; the dead go, order kept for a stable draw.
  const Vec3 g(0, -kGravity * Finite(gravityModifier, 0), 0);
  size_t keep = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    particles_[keep++] = p;
  }
  particles_.resize(keep);

  if (!playing_) return;
  if (emitting_) {
    const float cycle = std::max(1e-3f, Finite(duration, 1));
    float left = dt;
    // A long step may cross several cycles of a looping system.
    while (left > 0 && emitting_) {
      if (!burstDone_) {
        Emit(std::max(0, burstCount));
        burstDone_ = true;
      }
      float step = std::min(left, cycle - cycleTime_);
      emitDebt_ = std::min(kMaxDebt, emitDebt_ + std::max(0.0f, Finite(rateOverTime, 0)) * step);
      int n = static_cast<int>(emitDebt_);
      emitDebt_ -= static_cast<float>(n);
      Emit(n);
      cycleTime_ += step;
      left -= step;
      if (cycleTime_ >= cycle - 1e-6f) {
        if (loop) {
          cycleTime_ = 0;
          burstDone_ = false;
        } else {
          cycleTime_ = cycle;
          emitting_ = false;
        }
      }
    }
  }
  // A one-shot plays until its last particle has gone.
  if (!emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  Color c = p.color;
  if (fadeOut) c.a *= std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f);
  return c;
}

float ParticleSystem::SizeOf(const Particle& p) const {
  float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return p.size * math::LerpUnclamped(1.0f, std::max(0.0f, endSizeScale), t);
}

// Steps every live particle system of the active scene after the animators.
[[maybe_unused]] static const bool kParticleStepRegistered =
    RegisterFrameHook(FramePhase::Animation, 50, [](Runtime& runtime) {
      Scene* scene = runtime.activeScene();
      RenderSystem* s = scene ? scene->FindSystem<RenderSystem>() : nullptr;
      if (!s) return;
      const float dt = Time::deltaTime();
      // A system's Simulate never adds or removes systems, so the list holds.
      for (ParticleSystem* p : s->particleSystems()) p->Simulate(dt);
    });

TURF_REGISTER_COMPONENT(ParticleSystem, "ParticleSystem", Component) {
  t.Field("duration", &ParticleSystem::duration)
      .Field("loop", &ParticleSystem::loop)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("burstCount", &ParticleSystem::burstCount)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("coneAngle", &ParticleSystem::coneAngle)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("fadeOut", &ParticleSystem::fadeOut)
      .Field("endSizeScale", &ParticleSystem::endSizeScale);
}

}  // namespace engine
