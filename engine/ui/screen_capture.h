#pragma once
// ScreenCapture: what the window platform lends headless code for the
// developer overlay: a way to save the last drawn frame as a PNG, and the draw
// calls of the last 3D pass. Without a window the hook is unset, Capture says
// so and the count stays 0.
#include <functional>
#include <string>

namespace engine {

class ScreenCapture {
 public:
  // Saves the last frame to `path`; false (with the platform's own error line)
  // when it cannot.
  using Hook = std::function<bool(const std::string& path)>;

  static void SetHook(Hook hook) { hook_ = std::move(hook); }
  static bool Available() { return static_cast<bool>(hook_); }
  static bool Capture(const std::string& path) { return hook_ ? hook_(path) : false; }

  static int drawCalls() { return drawCalls_; }
  static void SetDrawCalls(int calls) { drawCalls_ = calls; }

 private:
  static inline Hook hook_;
  static inline int drawCalls_ = 0;
};

}  // namespace engine
