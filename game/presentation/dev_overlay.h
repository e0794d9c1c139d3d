#pragma once
// DevOverlay: two keys for whoever looks into a slow or odd frame.
//   F3   shows or hides a panel with the frame time (the mean of the last
//        quarter second, and the worst frame in it), the 3D pass's draw calls
//        and the scene's object count;
//   F12  saves the last drawn frame as screenshot-NNN.png in the data
//        directory (windowed runs; headless ones log that there is no frame).
// Both work without --dev: they change nothing in the game, write only into
// the data directory, and a player who reports a slow phone needs them.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}

class DevOverlay : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> panel;  ///< shown while the overlay is on; hidden at start
  engine::Ref<engine::Text> text;         ///< the figures
  float refreshSeconds = 0.25f;           ///< [s] [>0] how often the figures are rewritten

  bool Shown() const { return shown_; }
  // The figures as the panel shows them (tests).
  const std::string& Figures() const { return figures_; }
  // The file the last screenshot went to; empty when none was written.
  const std::string& LastScreenshot() const { return lastShot_; }

  // The next free screenshot-NNN.png in `dir`.
  static std::string NextScreenshotPath(const std::string& dir);

  const char* TypeName() const override { return "DevOverlay"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Toggle();
  void Screenshot();
  void Refresh();

  bool shown_ = false;
  float windowSeconds_ = 0;
  float worstSeconds_ = 0;
  int windowFrames_ = 0;
  std::string figures_;
  std::string lastShot_;
};
