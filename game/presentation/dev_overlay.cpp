/*
 * Polls two keys each frame, one to toggle a panel of frame figures and one to save a screenshot.
 * While the panel is shown, Update gathers frame times into a window; Refresh turns them into text
 * and empties the window, so a reading covers only the frames since the last one. Screenshots work
 * whether or not the panel is shown.
 */
#include "game/presentation/dev_overlay.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/assets/field_codec.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/ui/screen_capture.h"
#include "engine/ui/text.h"

TURF_REGISTER_COMPONENT(DevOverlay, "DevOverlay", engine::Behaviour) {
  t.Field("panel", &DevOverlay::panel)
      .Field("text", &DevOverlay::text)
      .Field("refreshSeconds", &DevOverlay::refreshSeconds, {0.01, 60});  ///< [s] [0.01..60]
}

// Takes the lowest free number from 1 to 99999, so gaps are filled: with 001 and 003 present the
// answer is 002. An empty string means no name was found.
std::string DevOverlay::NextScreenshotPath(const std::string& dir) {
  namespace fs = std::filesystem;
  for (int i = 1; i < 100000; ++i) {
    fs::path p = fs::path(dir) / fmt::format("screenshot-{:03}.png", i);
    std::error_code ec;
    // A failed check also returns false, so the name counts as free only when ec is clear as well.
    if (!fs::exists(p, ec) && !ec) return p.string();
  }
  return {};
}

void DevOverlay::Start() {
  if (engine::GameObject* p = panel.get()) p->SetActive(false);
}

void DevOverlay::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::F3)) Toggle();
  if (engine::Input::GetKeyDown(engine::KeyCode::F12)) Screenshot();
  if (!shown_) return;
  // Real time: the figures mean the machine's frame, paused game or not.
  const float dt = engine::Time::unscaledDeltaTime();
  windowSeconds_ += dt;
  worstSeconds_ = std::max(worstSeconds_, dt);
  ++windowFrames_;
  if (windowSeconds_ >= std::max(refreshSeconds, 0.01f)) Refresh();
}

void DevOverlay::Toggle() {
  shown_ = !shown_;
  if (engine::GameObject* p = panel.get()) p->SetActive(shown_);
  // Starts a new window, so time from before the panel was hidden is not mixed in. The first
  // figures after opening therefore read 0.0 ms.
  windowSeconds_ = worstSeconds_ = 0;
  windowFrames_ = 0;
  if (shown_) Refresh();
}

void DevOverlay::Refresh() {
  // Ten frames in 0.25 s give 25.0 ms. The zero case occurs when Toggle refreshes an empty window.
  const float mean = windowFrames_ > 0 ? windowSeconds_ / static_cast<float>(windowFrames_) : 0;
  const engine::Scene* scene = gameObject()->scene();
  figures_ = fmt::format("FRAME {:.1f} ms (worst {:.1f})\nDRAW CALLS {}\nOBJECTS {}", mean * 1000,
                         worstSeconds_ * 1000, engine::ScreenCapture::drawCalls(),
                         scene ? scene->objectCount() : 0);
  if (engine::Text* t = text.get()) t->SetText(figures_);
  windowSeconds_ = worstSeconds_ = 0;
  windowFrames_ = 0;
}

void DevOverlay::Screenshot() {
  // Cleared first, so a failed attempt reports no file instead of the previous shot.
  lastShot_.clear();
  if (!engine::ScreenCapture::Available()) {
    engine::LogWarning("DEV: no window, so no frame to save as a screenshot");
    return;
  }
  const auto& prefsFile = engine::Prefs::Current().FilePath();
  if (prefsFile.empty()) {
    engine::LogWarning("DEV: no data directory to save a screenshot into");
    return;
  }
  const std::string path = NextScreenshotPath(prefsFile.parent_path().string());
  if (path.empty()) {
    engine::LogWarning("DEV: the data directory holds too many screenshots already");
    return;
  }
  if (engine::ScreenCapture::Capture(path)) lastShot_ = path;
}
