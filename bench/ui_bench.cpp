/*
 * Measures the interface on a generated HUD: rebuilding its batch while texts and rings change,
 * and finding what lies under a pointer. Both benchmarks build the same Hud, whose constructor
 * loads a font first and leaves ok false if that fails, so they must check ok before using the
 * scene. The Hud keeps pointers to the labels and rings so that the batch benchmark can alter them
 * between builds.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_batch.h"

namespace {

// A busy level HUD: 200 elements in panels of four (a backdrop, an icon, a
// progress ring and a counter label), the counters' texts changing on
// `changing` of them every frame, as money and soldier counts do.
struct Hud {
  engine::Runtime rt;
  std::vector<engine::Text*> labels;
  std::vector<engine::Image*> rings;
  bool ok = false;

  Hud() {
    std::string error;
    auto font =
        engine::Font::Load(std::string(TURF_SOURCE_DIR) + "/assets/fonts/DejaVuSans.ttf", error);
    if (!font) return;
    auto* cg = engine::GameObject::Create("HUD");
    cg->AddComponent<engine::RectTransform>();
    cg->AddComponent<engine::Canvas>();
    cg->AddComponent<engine::CanvasScaler>();
    auto place = [](engine::GameObject* g, engine::Vec2 pos, engine::Vec2 size) {
      auto* rect = g->AddComponent<engine::RectTransform>();
      // With anchors and pivot all at the lower left corner, pos is the offset from the parent's
      // corner and sizeDelta is the plain size.
      rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
      rect->anchoredPosition = pos;
      rect->sizeDelta = size;
    };
    for (int p = 0; p < 50; ++p) {
      // Five columns, filled row by row; p / 5 is an integer division. Panel 7 is in column 2 of
      // row 1, at (420, 190).
      const engine::Vec2 at{static_cast<float>((p % 5) * 210), static_cast<float>((p / 5) * 190)};
      auto* panel = engine::GameObject::Create("Panel", cg->transform());
      place(panel, at, {200, 180});
      panel->AddComponent<engine::Image>()->color = {0, 0, 0, 0.4f};
      auto* icon = engine::GameObject::Create("Icon", panel->transform());
      place(icon, {10, 100}, {70, 70});
      icon->AddComponent<engine::Image>()->color = {1, 0.8f, 0.2f, 1};
      auto* ring = engine::GameObject::Create("Ring", panel->transform());
      place(ring, {110, 100}, {70, 70});
      auto* img = ring->AddComponent<engine::Image>();
      img->type = engine::Image::Type::Filled;
      img->fillAmount = 0.3f;
      rings.push_back(img);
      auto* label = engine::GameObject::Create("Count", panel->transform());
      place(label, {10, 10}, {180, 80});
      auto* text = label->AddComponent<engine::Text>();
      text->font = font;
      text->fontSize = 36;
      text->alignment = engine::TextAnchor::MiddleCenter;
      text->text = "$" + std::to_string(1000 + p);
      labels.push_back(text);
    }
    ok = true;
  }
};

void BM_UiHudLayoutAndBatch(benchmark::State& state) {
  Hud hud;
  if (!hud.ok) {
    state.SkipWithError("DejaVuSans.ttf did not load");
    return;
  }
  const auto changing = static_cast<size_t>(state.range(0));
  engine::UiBatch batch;
  int frame = 0;
  for (auto _ : state) {
    // The second test caps the argument at the 50 labels there are. The number moves by 7 each
    // frame, so a label's text differs from the one before: label 4 shows $25 on frame 3 and $32
    // on frame 4.
    for (size_t i = 0; i < changing && i < hud.labels.size(); ++i)
      hud.labels[i]->text = "$" + std::to_string(frame * 7 + static_cast<int>(i));
    // All the rings move whatever the argument is, so even the run with 0 changing texts has new
    // geometry to build. Ring 30 on frame 80 gets 110 % 100 = 10, a fill of 0.1.
    for (size_t i = 0; i < hud.rings.size(); ++i)
      hud.rings[i]->fillAmount = static_cast<float>((frame + static_cast<int>(i)) % 100) / 100.0f;
    batch.Build(*hud.rt.activeScene());
    benchmark::DoNotOptimize(batch.mesh().vertices().data());
    ++frame;
  }
  // These counts describe the last batch built, not an average over the run.
  state.counters["elements"] = static_cast<double>(batch.graphicCount());
  state.counters["draws"] = static_cast<double>(batch.mesh().commands().size());
  state.counters["vertices"] = static_cast<double>(batch.mesh().vertices().size());
}
BENCHMARK(BM_UiHudLayoutAndBatch)->Arg(0)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_UiPointerRaycast(benchmark::State& state) {
  Hud hud;
  if (!hud.ok) {
    state.SkipWithError("DejaVuSans.ttf did not load");
    return;
  }
  std::vector<engine::Graphic*> hits;
  float x = 0;
  for (auto _ : state) {
    engine::EventSystem::RaycastAll(*hud.rt.activeScene(), {x, 300}, hits);
    benchmark::DoNotOptimize(hits.data());
    // Sweeps the pointer to the right in steps of 7 so that the queries differ: 539 goes on to
    // 546, which is past 540 and returns to 0.
    x = x > 540 ? 0 : x + 7;
  }
}
BENCHMARK(BM_UiPointerRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace
