#pragma once
// FrameDrawing: whether frames run their render step (11). Off, a frame skips
// it and nothing is drawn; every other step runs as ever, so the game plays
// frame for frame the same. A run that only wants pictures at a few moments
// (the screenshots script) draws just before them. On by default.
namespace engine {

class FrameDrawing {
 public:
  static void SetEnabled(bool on) { enabled_ = on; }
  static bool enabled() { return enabled_; }

 private:
  static inline bool enabled_ = true;
};

}  // namespace engine
