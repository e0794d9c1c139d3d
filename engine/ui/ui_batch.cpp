/*
 * Flattens a scene's active canvases into one shared mesh and records which run of draw commands
 * belongs to each. Build starts from empty and passes twice over the sorted roots; AddCanvas on
 * its own appends to what is already there.
 */
#include "engine/ui/ui_batch.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_tree.h"

namespace engine {

void UiBatch::Clear() {
  mesh_.Clear();
  canvases_.clear();
  graphics_ = 0;
}

void UiBatch::AddCanvas(const Canvas& canvas) {
  UiCanvasDraw d;
  d.canvas = &canvas;
  d.world = canvas.renderMode == CanvasRenderMode::WorldSpace;
  d.scaleFactor = canvas.scaleFactor();
  if (d.world) d.model = canvas.transform()->localToWorldMatrix();
  // Otherwise the first graphic could merge into the previous canvas's last command and fall
  // outside the range counted from firstCommand.
  mesh_.BreakBatch();
  d.firstCommand = static_cast<uint32_t>(mesh_.commands().size());
  ForEachGraphic(canvas, [&](Graphic& g, const RectPlacement& p) {
    g.Populate(mesh_, p);
    ++graphics_;
  });
  d.commandCount = static_cast<uint32_t>(mesh_.commands().size()) - d.firstCommand;
  if (d.commandCount > 0) canvases_.push_back(d);
}

void UiBatch::Build(Scene& scene) {
  Clear();
  auto* reg = scene.FindSystem<CanvasRegistry>();
  if (!reg) return;
  reg->SortedRoots(order_);
  for (const Canvas* c : order_)
    if (c->isActiveAndEnabled() && c->renderMode == CanvasRenderMode::WorldSpace) AddCanvas(*c);
  for (const Canvas* c : order_)
    if (c->isActiveAndEnabled() && c->renderMode != CanvasRenderMode::WorldSpace) AddCanvas(*c);
}

}  // namespace engine
