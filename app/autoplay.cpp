#include "app/autoplay.h"

#include <array>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "flow/game_state/ui_manager.h"

namespace {

// Frames a person takes to read a screen before tapping, and to play a level.
constexpr int kReadFrames = 45;
constexpr int kPlayFrames = 240;

// The buttons it knows, in the order it prefers them when several show (an
// ad's card covers everything, so its close button comes first).
constexpr std::array<const char*, 6> kButtons = {"AdCloseButton", "AcceptButton",
                                                 "PlayLevel1Button", "PlayButton", "NextButton",
                                                 "RestartButton"};

struct Autoplay {
  bool installed = false;
  const engine::Scene* scene = nullptr;
  std::string seen;      // the button on screen
  int seenFrames = 0;    // how long it has been on screen
  int releaseIn = -1;    // frames until the finger lifts
  engine::Vec2 fingerAt{0};
  int playFrames = 0;    // frames of play in this level
  int levelsPlayed = 0;  // ends won and lost in turn
  engine::KeyCode keyHeld = engine::KeyCode::None;
};

Autoplay& State() {
  static Autoplay a;
  return a;
}

engine::Button* FindShownButton(engine::Scene& scene, std::string& name) {
  for (const char* wanted : kButtons) {
    engine::Button* found = nullptr;
    scene.ForEachObject([&](engine::GameObject* g) {
      if (g->name() != wanted || !g->activeInHierarchy()) return true;
      engine::Button* b = g->GetComponent<engine::Button>();
      if (b && b->isActiveAndEnabled() && b->IsInteractable()) found = b;
      return found == nullptr;
    });
    if (found) {
      name = wanted;
      return found;
    }
  }
  return nullptr;
}

// The button's centre in screen pixels, where a finger would land.
bool ScreenPoint(engine::Button& button, engine::Vec2& out) {
  auto* rect = button.gameObject()->GetComponent<engine::RectTransform>();
  if (!rect) return false;
  engine::Canvas* canvas = rect->FindCanvas();
  if (!canvas) return false;
  out = rect->CanvasRect().center() * canvas->scaleFactor();
  return true;
}

void Frame(engine::Runtime& rt) {
  Autoplay& a = State();
  if (!a.installed) return;
  engine::Scene* scene = rt.activeScene();
  if (!scene) return;
  if (scene != a.scene) {
    a.scene = scene;
    a.seen.clear();
    a.seenFrames = 0;
    a.playFrames = 0;
  }

  // Lift what was pressed last time first: a tap is down on one frame, up on a later one.
  if (a.keyHeld != engine::KeyCode::None) {
    engine::Input::SetKey(a.keyHeld, false);
    a.keyHeld = engine::KeyCode::None;
  }
  if (a.releaseIn >= 0) {
    if (a.releaseIn-- == 0) engine::Input::SetPointer(a.fingerAt, false, engine::PointerKind::Touch);
    return;
  }

  if (UIManager::currentState == GameState::Game && scene->buildIndex() >= 2) {
    if (++a.playFrames == kPlayFrames) {
      const bool win = a.levelsPlayed++ % 2 == 0;
      a.keyHeld = win ? engine::KeyCode::F9 : engine::KeyCode::F10;
      engine::Log(std::string("AUTOPLAY: ending the level with ") + (win ? "F9" : "F10"));
      engine::Input::SetKey(a.keyHeld, true);
    }
  }

  std::string name;
  engine::Button* button = FindShownButton(*scene, name);
  if (!button) {
    a.seen.clear();
    a.seenFrames = 0;
    return;
  }
  if (name != a.seen) {
    a.seen = name;
    a.seenFrames = 0;
  }
  if (++a.seenFrames < kReadFrames) return;
  engine::Vec2 at;
  if (!ScreenPoint(*button, at)) return;
  engine::Log("AUTOPLAY: tapping " + name);
  a.fingerAt = at;
  engine::Input::SetPointer(at, true, engine::PointerKind::Touch);
  a.releaseIn = 2;
  a.seenFrames = 0;
}

// Just after the frame's input is read: a tap fed here lands on the next frame, like a real one.
const bool kHook = engine::RegisterFrameHook(engine::FramePhase::Input, -100, Frame);

}  // namespace

void InstallAutoplay() {
  State() = Autoplay{};
  State().installed = true;
  engine::Log("AUTOPLAY: on");
}

bool AutoplayInstalled() { return State().installed; }
