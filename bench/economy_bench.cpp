/*
 * Times one engine frame while fighters walk among conquerable buildings and the HUD follows a
 * wallet that changes every frame. The set-up builds everything once; the timed loop then moves
 * the fighters, writes the wallet and steps the runtime, in that order, so the step works on this
 * frame's values. One frame counter drives both the paths and the money, so the motion repeats
 * from run to run without random numbers.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/combat/team.h"
#include "game/economy/conquest.h"
#include "game/economy/economy_displays.h"
#include "game/economy/money_manager.h"

namespace {

// A district's economy frame: `range(0)` conquerable buildings, each with its
// zone sampled on one frame in five, a hundred fighters of four sides walking
// through them, and the money labels rewritten every frame.
void BM_EconomyFrame(benchmark::State& state) {
  engine::Runtime rt;
  const int buildings = static_cast<int>(state.range(0));
  for (int b = 0; b < buildings; ++b) {
    engine::GameObject* g = engine::GameObject::Create("Bank");
    // Six to a row, with the spacing equal to the scale set below: b = 7 stands at (12, 0, 12).
    g->transform()->SetPosition(engine::Vec3(12.0f * (b % 6), 0, 12.0f * (b / 6)));
    g->transform()->SetLocalScale(engine::Vec3(12, 4, 12));
    auto* bank = g->AddComponent<ConquerBuildingController>();
    // One mask per side, each with a single layer bit, so the index in the list is the side's
    // number.
    for (int side = 0; side < 4; ++side)
      bank->playerLayer.push_back(engine::LayerMask(1u << team::SideLayer(side)));
    bank->colors.assign(5, engine::Color{1});
    bank->fillableImage.Reset(engine::GameObject::Create("Bar")->AddComponent<engine::Image>());
  }
  std::vector<engine::GameObject*> fighters;
  for (int i = 0; i < 100; ++i) {
    engine::GameObject* f = engine::GameObject::Create("Fighter");
    f->SetLayer(team::SideLayer(i % 4));
    f->AddComponent<engine::BoxCollider>();
    fighters.push_back(f);
  }
  auto* wallet = engine::GameObject::Create("Leader")->AddComponent<MoneyManager>();
  auto* shower = engine::GameObject::Create("Hud")->AddComponent<MoneyShower>();
  shower->moneyText.Reset(engine::GameObject::Create("M")->AddComponent<engine::Text>());
  shower->mettallText.Reset(engine::GameObject::Create("T")->AddComponent<engine::Text>());
  shower->_moneyManager.Reset(wallet);
  int frame = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < fighters.size(); ++i) {
      // Each fighter runs 37 frames ahead of the one before, which spreads them along the path: at
      // frame 0 fighter 2 has t = 0.74.
      const float t = 0.01f * static_cast<float>(frame + static_cast<int>(i) * 37);
      // Keeps x within 0 to 72 and z within 0 to 24.
      fighters[i]->transform()->SetPosition(
          engine::Vec3(36 + 36 * std::sin(t), 0, 12 + 12 * std::cos(0.7f * t)));
    }
    wallet->SetCountOfMoney(frame);
    rt.Step();
    ++frame;
  }
  // Counts buildings, not fighters, though the fixed cost of moving a hundred fighters is in the
  // time as well.
  state.SetItemsProcessed(state.iterations() * buildings);
}
BENCHMARK(BM_EconomyFrame)->Arg(6)->Arg(24)->Unit(benchmark::kMicrosecond);

}  // namespace
