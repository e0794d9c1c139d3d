#pragma once
// The windowed platform: an SDL2 window with an OpenGL context, events into
// engine::Input and the runtime, the 3D pass as a frame hook, present with a
// frame limiter, screenshots and gamepad rumble.
//
// This header pulls in neither SDL nor GL, but it belongs to the window
// library (turf_engine_window): only the app and the window tests include it.
// Headless code asks engine::Screen whether a window is open.
//
// The app's loop:
//   WindowPlatform window;
//   if (!window.Open(options, &error)) ...            // one clear error line
//   while (!rt.quitRequested()) { window.PollEvents(rt); rt.Step(dt); window.Present(); }
//   window.Screenshot(path);  window.Close();
// rt.Step draws at frame step 11 (the hook is live only while a window is
// open); Present shows the frame, then waits out the target frame rate.
#include <memory>
#include <string>

namespace engine {

class Runtime;

struct WindowOptions {
  std::string title = "turf";
  int width = 540;   ///< [pt] [>0] portrait by default
  int height = 960;  ///< [pt] [>0]
  bool resizable = true;
  bool fullscreen = false;
  bool highDpi = true;
  bool hidden = false;  ///< tests: a window that is never shown
  // Frames per second; -1 takes Device::TargetFrameRate(). Above 0, vsync is
  // off and Present() limits the rate itself.
  int targetFrameRate = -1;
};

class WindowPlatform {
 public:
  WindowPlatform();
  ~WindowPlatform();  // closes the window if it is still open
  WindowPlatform(const WindowPlatform&) = delete;
  WindowPlatform& operator=(const WindowPlatform&) = delete;

  // True when SDL's video subsystem can start (a display is there).
  static bool DisplayAvailable();

  // Opens the window and its GL context. False with the reason in `error`
  // (also logged as one line); the platform is then closed and harmless.
  bool Open(const WindowOptions& options, std::string* error = nullptr);
  bool IsOpen() const;
  void Close();

  // Events since the last call: input, focus (application pause), resizes,
  // F11 full screen, gamepads, quit (runtime.RequestQuit()).
  void PollEvents(Runtime& runtime);
  // Shows the frame drawn at step 11 and limits the frame rate.
  void Present();
  // The last drawn frame as a PNG. False (with one error line) when there is
  // no frame or the file cannot be written.
  bool Screenshot(const std::string& path);

  void SetFullscreen(bool fullscreen);
  bool fullscreen() const;
  // [px] drawable size (differs from the window's size on high-DPI screens).
  int drawableWidth() const;
  int drawableHeight() const;
  // The real seconds the last frame took, for Runtime::Step(realStep).
  float lastFrameSeconds() const;
  // Draw calls of the last 3D pass.
  int drawCalls() const;

  // The open window, if any (the render hook and the haptics reach it here).
  static WindowPlatform* Current();
  // Rumbles the first gamepad; false when there is none or it cannot rumble.
  // Strengths 0..1.
  static bool Rumble(float lowFrequency, float highFrequency, int milliseconds);

  // Draws the active scene now (the frame hook calls it).
  void RenderScene(Runtime& runtime);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
