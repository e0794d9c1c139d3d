/*
 * Builds a small UI scene showing one fault message, then runs its own frame loop until something
 * ends it. The scene holds a canvas with a full-size backdrop and three labels. Each pass polls
 * the window, steps the runtime and presents, the order that puts fresh input into the step and
 * the step's picture on screen.
 */
#include "engine/platform/sdl/fault_screen.h"

#include <chrono>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/input.h"
#include "engine/platform/sdl/window_platform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

RectTransform* Fill(GameObject* g, Vec2 inset) {
  auto* rect = g->AddComponent<RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  // Stretched anchors make the size relative to the parent: an inset of 60 by 120 gives -120 by
  // -240, half of it for each side.
  rect->sizeDelta = -2.0f * inset;
  return rect;
}

Text* Label(Transform* parent, const char* name, std::string text, int size, TextAnchor align) {
  auto* g = GameObject::Create(name, parent);
  Fill(g, {60, 120});
  auto* label = g->AddComponent<Text>();
  label->text = std::move(text);
  label->fontSize = size;
  label->alignment = align;
  label->color = {1, 1, 1, 1};
  return label;
}

}  // namespace

void ShowFaultScreen(WindowPlatform& window, Runtime& rt, const std::string& line,
                     double maxSeconds) {
  // Without an open window or a new scene it returns at once and shows nothing.
  if (!window.IsOpen() || !rt.NewScene("Fault")) return;
  auto* root = GameObject::Create("Fault");
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>();
  root->AddComponent<CanvasScaler>();
  auto* back = GameObject::Create("Back", root->transform());
  Fill(back, {0, 0});
  back->AddComponent<Image>()->color = {0.12f, 0.1f, 0.14f, 1};
  Label(root->transform(), "Title", "The game cannot go on", 64, TextAnchor::UpperCenter);
  Label(root->transform(), "Fault", line, 40, TextAnchor::MiddleCenter);
  Label(root->transform(), "Hint", "Press any key to quit", 40, TextAnchor::LowerCenter);

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  while (!rt.quitRequested()) {
    window.PollEvents(rt);
    rt.Step(window.lastFrameSeconds());
    window.Present();
    if (Input::anyKeyDown() || Input::GetMouseButtonDown(0) || Input::touchCount() > 0) break;
    const double shown = std::chrono::duration<double>(Clock::now() - start).count();
    // Checked after Present, so a limit of 0 still shows one frame.
    if (maxSeconds >= 0 && shown >= maxSeconds) break;
  }
}

}  // namespace engine
