/*
 * Times a single tween step over a fixed number of endless tweens. The second argument picks the
 * load: 0 drives plain floats through getter and setter lambdas, 1 drives transforms with a mix of
 * moves, spins, jumps and shakes. One runtime step before the timed loop lets the tweens start, so
 * the figure covers running ones.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/runtime.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"

namespace {

// 10,000 running tweens in one frame: fades and volumes through setters, and
// the decoration that moves in a busy district (banknotes flying to zones,
// bobbing and spinning pick-ups, jumping money, shaking captions).
void BM_TweenStep(benchmark::State& state) {
  engine::Runtime rt;
  const int count = static_cast<int>(state.range(0));
  const bool transforms = state.range(1) != 0;
  std::vector<float> values(static_cast<size_t>(count), 0.0f);
  std::vector<engine::GameObject*> objects;
  for (int i = 0; i < count; ++i) {
    if (!transforms) {
      // The lambdas keep this pointer, so the vector is sized up front and must not grow while
      // tweens run.
      float* v = &values[static_cast<size_t>(i)];
      engine::TweenFloat(
          nullptr, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 5.0f + (i % 7))
          .SetLoops(-1, engine::LoopType::Yoyo)
          .SetEase(engine::Ease::InOutSine);
      continue;
    }
    // Four tweens in a row share one object, so 10,000 tweens use 2,500 objects. Index 0 creates
    // the first, which is why back() below is never called on an empty list.
    if (i % 4 == 0) objects.push_back(engine::GameObject::Create("piece"));
    engine::Transform* t = objects.back()->transform();
    switch (i % 4) {
      case 0:
        engine::TweenMove(t, engine::Vec3(10, 0, 10), 4).SetLoops(-1, engine::LoopType::Yoyo);
        break;
      case 1:
        engine::TweenRotate(t, engine::Vec3(0, 360, 0), 5, engine::RotateMode::FastBeyond360)
            .SetRelative()
            .SetLoops(-1)
            .SetEase(engine::Ease::Linear);
        break;
      case 2:
        engine::TweenJump(t, engine::Vec3(3, 0, 3), 2, 1, 1).SetLoops(-1, engine::LoopType::Yoyo);
        break;
      default:
        engine::TweenShakeScale(t, 2, engine::Vec3(0.75f, 0.35f, 0), 6, 65).SetLoops(-1);
        break;
    }
  }
  rt.Step();  // start values taken
  for (auto _ : state) {
    engine::StepTweens(1.0f / 60, 1.0f / 60);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenStep)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->ArgNames({"tweens", "transforms"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
