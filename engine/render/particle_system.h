#pragma once
// ParticleSystem: muzzle flashes, explosions, the reforging sparks. Simulated
// at frame step 7 (after the animators) with the scaled frame time, headless
// too, so game code and tests can read its state; the renderer draws the
// live particles as camera-facing billboards.
//
// One cycle lasts `duration` seconds: `burstCount` particles leave at its
// start and `rateOverTime` per second during it. A looping system starts a
// new cycle at the end of each one; a one-shot stops emitting and stays
// "playing" until its last particle has died. Switching the object off
// clears it; with playOnAwake it starts again when switched back on.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct Particle {
  Vec3 position{0};    ///< [m] world space
  Vec3 velocity{0};    ///< [m/s]
  float age = 0;       ///< [s]
  float lifetime = 1;  ///< [s] [>0]
  float size = 1;      ///< [m] at birth
  Color color;         ///< at birth
};

class ParticleSystem : public Component {
 public:
  ParticleSystem() = default;
  ~ParticleSystem() override;

  // Designer fields.
  float duration = 5.0f;  ///< [s] [>0] one cycle
  bool loop = true;
  bool playOnAwake = true;
  float startLifetime = 5.0f;  ///< [s] [>0]
  float startSpeed = 5.0f;     ///< [m/s] along the emission direction
  float startSize = 1.0f;      ///< [m] [>=0]
  Color startColor{1, 1, 1, 1};
  float rateOverTime = 10.0f;    ///< [1/s] [>=0]
  int burstCount = 0;            ///< [>=0] at the start of each cycle
  int maxParticles = 1000;       ///< [>=0] live particles at most
  float coneAngle = 25.0f;       ///< [deg] [0..180] spread around the object's forward
  float gravityModifier = 0.0f;  ///< times 9.81 m/s^2 downwards
  bool fadeOut = true;           ///< alpha falls to 0 over a particle's life
  float endSizeScale = 1.0f;     ///< [>=0] size at death relative to birth

  void Play();
  // Stops emitting; live particles finish their lives unless `clear`.
  void Stop(bool clear = false);
  void Pause();
  void Clear();
  // Emits `count` particles now (within maxParticles).
  void Emit(int count);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const { return playing_ && emitting_ && !paused_; }
  // Not playing and no particle alive.
  bool isStopped() const { return !playing_ && particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return cycleTime_; }
  const std::vector<Particle>& particles() const { return particles_; }

  // One step of `dt` game seconds; the frame loop calls it, tests may too.
  void Simulate(float dt);

  // A particle's colour and size at its current age.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

 private:
  void OnLifecycleEnable() override;
  void OnLifecycleDisable() override;
  void OnLifecycleDestroy() override;
  void EmitOne();
  float NextUnit();  // [0, 1)

  std::vector<Particle> particles_;
  float cycleTime_ = 0;
  float emitDebt_ = 0;  // fractional particles owed by the rate
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
  bool listed_ = false;
  bool burstDone_ = false;
  uint64_t rng_ = 0;
};

}  // namespace engine
