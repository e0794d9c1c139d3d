#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/anim/animator_state.h"

namespace {

// A district's worth of characters: each frame every one of them drives its
// walk floats (damped), its run and combat flags, and is stepped once.
void BM_AnimatorFrame(benchmark::State& state) {
  auto load =
      engine::AnimatorController::Load(std::string(TURF_SOURCE_DIR) + "/assets/anim/people.json");
  if (!load.controller) {
    state.SkipWithError(load.error.c_str());
    return;
  }
  const int count = static_cast<int>(state.range(0));
  std::vector<engine::AnimatorState> animators;
  animators.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    animators.emplace_back(load.controller);
    animators.back().SetSpeed(0.9f + 0.35f * static_cast<float>(i % 7) / 7.0f);
  }
  const int isRunning = engine::AnimatorState::StringToHash("IsRunning");
  const int isCombat = engine::AnimatorState::StringToHash("IsCombat");
  const int velocityX = engine::AnimatorState::StringToHash("VelocityX");
  const int velocityZ = engine::AnimatorState::StringToHash("VelocityZ");
  const int isDead = engine::AnimatorState::StringToHash("IsDead");
  constexpr float kDt = 1.0f / 60.0f;

  int frame = 0;
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      engine::AnimatorState& a = animators[static_cast<size_t>(i)];
      // Staggered phases so that transitions keep happening somewhere every frame.
      const int phase = (frame + i * 13) % 240;
      a.SetBool(isRunning, phase < 120);
      a.SetBool(isCombat, phase >= 90 && phase < 180);
      a.SetFloat(velocityZ, phase < 120 ? 1.0f : 0.0f, 0.1f, kDt);
      a.SetFloat(velocityX, phase >= 90 && phase < 180 ? -0.5f : 0.0f, 0.1f, kDt);
      if (phase == 200) a.SetTrigger(isDead);
      if (phase == 239) a.Reset();  // the body switched off and reused
      a.Update(kDt);
    }
    ++frame;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AnimatorFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
