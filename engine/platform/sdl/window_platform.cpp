/*
 * Owns the SDL window, its OpenGL context and the renderer, and links them to the engine's Input
 * and Screen state. In each frame PollEvents feeds input, the runtime's Render phase reaches
 * RenderScene through a hook, and Present shows the finished frame, waits for the frame rate and
 * measures the time the next step gets. Screenshot reads that same frame. The hook and Rumble find
 * the window through one global pointer, so a single window can be open at a time. Close undoes
 * Open and also cleans up after an Open that stopped halfway.
 */
#include "engine/platform/sdl/window_platform.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/device.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/render_order.h"
#include "engine/render/renderer.h"
#include "engine/ui/screen_capture.h"

#include <stb/stb_image_write.h>  // compiled in engine/platform/stb_image_impl.cpp

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// The open window, or null. Open sets it once the renderer has started, and Close clears it only
// for the window that set it.
WindowPlatform* g_current = nullptr;

// [SECTION] key map
KeyCode MapKey(SDL_Keycode k) {
  // SDL numbers letters, digits and F1 to F12 in unbroken runs, so an offset is enough: SDLK_d
  // lies 3 past SDLK_a and gives KeyCode::A + 3. The matching KeyCode entries must stay
  // consecutive and in the same order.
  if (k >= SDLK_a && k <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    default:
      // PollEvents does not filter this out, so Input::SetKey is also called with None for keys
      // that have no mapping.
      return KeyCode::None;
  }
}

KeyCode MapPadButton(uint8_t b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return KeyCode::JoystickButton0;
    case SDL_CONTROLLER_BUTTON_B:
      return KeyCode::JoystickButton1;
    case SDL_CONTROLLER_BUTTON_X:
      return KeyCode::JoystickButton2;
    case SDL_CONTROLLER_BUTTON_Y:
      return KeyCode::JoystickButton3;
    case SDL_CONTROLLER_BUTTON_START:
      return KeyCode::JoystickButtonStart;
    case SDL_CONTROLLER_BUTTON_BACK:
      return KeyCode::JoystickButtonBack;
    // The d-pad walks like the arrows.
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return KeyCode::UpArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return KeyCode::DownArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return KeyCode::LeftArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return KeyCode::RightArrow;
    default:
      return KeyCode::None;
  }
}

// The raw range is lopsided: -32768 / 32767 falls just below -1, and the clamp brings it back to
// exactly -1.
float AxisValue(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

// [SECTION] state
struct WindowPlatform::Impl {
  // Null while closed; the other methods test this before they touch SDL or GL.
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // One gamepad at a time; further ones are ignored while this is set.
  SDL_GameController* pad = nullptr;
  bool gles = false;
  bool fullscreen = false;
  // Set once Open holds SDL's subsystems, so that Close gives them back exactly once.
  bool sdlStarted = false;
  // The rate Present falls back to when Device names none; zero or less means no limiter.
  int targetFps = -1;
  GlRenderer renderer;
  DrawList drawList;
  // Stays true from the first RenderScene until Close. It tells Present and Screenshot whether the
  // renderer holds a picture at all.
  bool frameDrawn = false;
  Clock::time_point lastPresent{};
  Clock::time_point nextDeadline{};
  // Starts at a plausible 1/60 s because the first step runs before Present has measured anything.
  float lastFrameSeconds = 1.0f / 60.0f;
  Vec2 stick{0};

  void UpdateScreenSize() {
    int w = 0, h = 0;
    // The drawable size can exceed the window size on a high-DPI display; rendering and input both
    // work in drawable pixels.
    SDL_GL_GetDrawableSize(window, &w, &h);
    Screen::SetSize(w, h);
  }
  // Window points to drawable pixels, origin bottom-left.
  Vec2 ToPixels(int x, int y) const {
    // With an 800x600 window and a 1600x1200 drawable, the point (100, 50) becomes (200, 1100):
    // both axes scale by 2 and y is flipped. The floor of 1 keeps a zero size from dividing by
    // zero.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    float sx = static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, ww));
    float sy = static_cast<float>(Screen::height()) / static_cast<float>(std::max(1, wh));
    return {static_cast<float>(x) * sx,
            static_cast<float>(Screen::height()) - static_cast<float>(y) * sy};
  }
  void OpenPad(int index) {
    // Takes a device index, not an instance id. The test for an open pad also absorbs a pad
    // reported twice, by the loop in Open and again by SDL's added event.
    if (pad || !SDL_IsGameController(index)) return;
    pad = SDL_GameControllerOpen(index);
    if (pad) {
      Input::SetGamepadConnected(true);
      Log(std::string("INPUT: gamepad \"") +
          EscapeForLog(SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?") +
          "\" connected");
    }
  }
  void ClosePad() {
    if (!pad) return;
    SDL_GameControllerClose(pad);
    pad = nullptr;
    stick = Vec2(0);
    Input::SetGamepadConnected(false);
  }
};

WindowPlatform::WindowPlatform() : impl_(std::make_unique<Impl>()) {}
WindowPlatform::~WindowPlatform() { Close(); }

WindowPlatform* WindowPlatform::Current() { return g_current; }

bool WindowPlatform::DisplayAvailable() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // Probes by really starting the video subsystem, and shuts it down again below so that the
  // answer leaves nothing running.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // SDL falls back to drivers that draw nowhere (offscreen, dummy) when there
  // is no display; a player would see nothing, so those count as no display
  // unless someone asked for them by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  bool nowhere = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
                            SDL_strcmp(driver, "evdev") == 0);
  bool available = !nowhere || (asked && *asked);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return available;
}

bool WindowPlatform::IsOpen() const { return impl_->window != nullptr; }

bool WindowPlatform::Open(const WindowOptions& options, std::string* error) {
  Impl& s = *impl_;
  auto fail = [&](const std::string& why) {
    LogError("WINDOW: " + why);
    if (error) *error = why;
    // Releases whatever Open had acquired by then; the message was copied into a string first, so
    // SDL's error buffer may change.
    Close();
    return false;
  };
  // A second Open on an open window succeeds and ignores the new options.
  if (s.window) return true;
  if (g_current && g_current != this) return fail("a window is already open");
  // If starting all three fails, video alone is tried, so a machine without gamepad or haptic
  // support still gets a window.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0 &&
      SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("no display: ") + SDL_GetError());
  s.sdlStarted = true;

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  const int w = std::max(1, options.width), h = std::max(1, options.height);

  // OpenGL 3.3 core first; OpenGL ES 3.0 (the same shaders) when that fails.
  struct Attempt {
    int profile, major, minor;
    bool gles;
  };
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false},
                              {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
  std::string lastError;
  for (const Attempt& a : attempts) {
    // Clears what the previous attempt set, so the ES try does not inherit the core profile's
    // values.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // SDL reads the GL attributes when it creates the window, so they are set before this call and
    // each attempt needs a new window.
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!s.window) {
      lastError = SDL_GetError();
      continue;
    }
    s.context = SDL_GL_CreateContext(s.window);
    if (s.context) {
      s.gles = a.gles;
      break;
    }
    // Saved before the window is destroyed, since a later SDL call may replace the error text.
    lastError = SDL_GetError();
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
  }
  if (!s.window || !s.context)
    return fail("cannot create an OpenGL 3.3 core or ES 3.0 context: " + lastError);
  SDL_GL_MakeCurrent(s.window, s.context);

  std::string why;
  if (!s.renderer.Init(why)) return fail("renderer start failed: " + why);

  s.targetFps = options.targetFrameRate > 0 ? options.targetFrameRate : Device::TargetFrameRate();
  // With a target rate the limiter paces frames; vsync would fight it.
  if (s.targetFps > 0) {
    SDL_GL_SetSwapInterval(0);
  } else if (SDL_GL_SetSwapInterval(-1) != 0) {
    // Interval -1 asks for adaptive vsync, which swaps a late frame at once instead of waiting for
    // another refresh. Drivers that lack it return an error and get plain vsync.
    SDL_GL_SetSwapInterval(1);
  }
  s.UpdateScreenSize();
  // From here on the render hook can find this window. Every failure above returns earlier, so
  // Close then leaves the shared Screen and ScreenCapture state alone.
  g_current = this;
  Screen::SetWindowOpen(true);
  // The developer overlay's screenshot key reaches the frame through here.
  ScreenCapture::SetHook([this](const std::string& path) { return Screenshot(path); });
  if (options.fullscreen) SetFullscreen(true);
  for (int i = 0; i < SDL_NumJoysticks(); ++i) s.OpenPad(i);
  // The clock starts after the slow setup, which would otherwise count as part of the first
  // frame's time.
  s.lastPresent = Clock::now();
  s.nextDeadline = s.lastPresent;

  // The 3D pass joins frame step 11 once per process; it draws only while a
  // window is open.
  static const bool hooked =
      RegisterFrameHook(FramePhase::Render, kRenderOrderScene, [](Runtime& rt) {
        // Looks the window up on each call instead of capturing it, because the hook is registered
        // once and outlives any single window.
        if (WindowPlatform* open = WindowPlatform::Current(); open && open->IsOpen())
          open->RenderScene(rt);
      });
  (void)hooked;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  Log(std::string("WINDOW: ") + std::to_string(Screen::width()) + "x" +
      std::to_string(Screen::height()) + " px, " + (version ? version : "unknown GL"));
  return true;
}

// The order matters: the renderer's GL objects need a current context to be freed, and the context
// goes before its window. Each part is tested first, so this also works after a partial Open or a
// second time.
void WindowPlatform::Close() {
  Impl& s = *impl_;
  if (s.context) {
    SDL_GL_MakeCurrent(s.window, s.context);
    s.renderer.Shutdown();
    SDL_GL_DeleteContext(s.context);
    s.context = nullptr;
  }
  s.ClosePad();
  if (s.window) {
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
  }
  if (s.sdlStarted) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
    s.sdlStarted = false;
  }
  // A reopened window starts with a plain clear until its first scene is drawn.
  s.frameDrawn = false;
  // A failed Open on a second object also ends here and must not detach the window that is really
  // open.
  if (g_current == this) {
    g_current = nullptr;
    Screen::SetWindowOpen(false);
    ScreenCapture::SetHook(nullptr);
    ScreenCapture::SetDrawCalls(0);
  }
}

// [SECTION] events
void WindowPlatform::PollEvents(Runtime& runtime) {
  Impl& s = *impl_;
  if (!s.window) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // Only a request: the window stays open until its owner closes it.
        runtime.RequestQuit();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            // Through the input feed, so a recorded run keeps its pauses.
            Input::SetFocus(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            Input::SetFocus(true);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            s.UpdateScreenSize();
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        // Repeats are skipped, or holding F11 would keep flipping the mode. The key still reaches
        // Input below as an ordinary key.
        if (down && !e.key.repeat && e.key.keysym.sym == SDLK_F11) SetFullscreen(!s.fullscreen);
        if (!e.key.repeat) Input::SetKey(MapKey(e.key.keysym.sym), down);
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches come as fingers
        Input::SetPointerPosition(s.ToPixels(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // SDL also makes up mouse events from touches; taking both would count one tap twice.
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const Vec2 p = s.ToPixels(e.button.x, e.button.y);
        if (e.button.button == SDL_BUTTON_LEFT)
          Input::SetPointer(p, down, PointerKind::Mouse);
        else if (e.button.button == SDL_BUTTON_RIGHT)
          Input::SetMouseButton(1, down);
        else if (e.button.button == SDL_BUTTON_MIDDLE)
          Input::SetMouseButton(2, down);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // The first finger is the primary pointer; normalised, origin top-left.
        const Vec2 p(e.tfinger.x * static_cast<float>(Screen::width()),
                     (1.0f - e.tfinger.y) * static_cast<float>(Screen::height()));
        // Down and motion both report a pressed pointer and only the lift releases it. A finger at
        // a quarter of the height from the top of a 1000 pixel screen gives y = 750.
        Input::SetPointer(p, e.type != SDL_FINGERUP, PointerKind::Touch);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // An added event carries a device index, while the removed event below carries an instance
        // id, so the two cannot be compared directly.
        s.OpenPad(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (s.pad &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.pad)) == e.cdevice.which)
          s.ClosePad();
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) s.stick.x = AxisValue(e.caxis.value);
        // SDL's stick y grows downwards, so it is negated to make up positive. An event carries
        // one axis; the stored stick keeps the other.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) s.stick.y = -AxisValue(e.caxis.value);
        Input::SetGamepadStick(s.stick);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        Input::SetKey(MapPadButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      default:
        break;
    }
  }
}

// [SECTION] drawing
void WindowPlatform::RenderScene(Runtime& runtime) {
  Impl& s = *impl_;
  if (!s.window || !s.renderer.initialized()) return;
  SDL_GL_MakeCurrent(s.window, s.context);
  const int w = Screen::width(), h = Screen::height();
  Scene* scene = runtime.activeScene();
  // May be null; the cameras are then drawn against the empty system below.
  RenderSystem* sys = scene ? scene->FindSystem<RenderSystem>() : nullptr;
  const std::vector<Camera*> cameras = Camera::allCameras();
  if (cameras.empty()) {
    // With no camera the frame still gets cleared, in a default Camera's background colour, so no
    // old picture remains.
    s.renderer.ClearOnly(Camera{}.backgroundColor, w, h);
  } else {
    static RenderSystem empty;
    DrawListOptions opt;
    const ShadowQuality q = Device::GetShadowQuality();
    // Any setting but Disable allows shadows; soft ones need All.
    opt.shadowsAllowed = q != ShadowQuality::Disable;
    opt.softShadowsAllowed = q == ShadowQuality::All;
    // By depth: a camera on part of the screen (the shop's preview) draws
    // over the ones under it; only the first clears what none covers.
    int drawCalls = 0;
    for (size_t i = 0; i < cameras.size(); ++i) {
      // One draw list is reused for every camera, so each must be rendered before the next is
      // built.
      BuildDrawList(sys ? *sys : empty, *cameras[i], opt, s.drawList);
      if (i == 0) {
        // A first camera smaller than the frame leaves a border, so the whole frame is cleared
        // first. In a 1280x720 frame, a rectangle of exactly that size at 0, 0 skips this.
        if (!(cameras[0]->pixelRect() == PixelRect{0, 0, w, h}))
          s.renderer.ClearOnly(cameras[0]->backgroundColor, w, h);
        s.renderer.Render(s.drawList, w, h, cameras[0]->pixelRect());
      } else {
        s.renderer.Render(s.drawList, w, h, cameras[i]->pixelRect());
      }
      // Read after each camera's pass and summed, so the reported figure covers the whole frame.
      drawCalls += s.renderer.drawCalls();
    }
    ScreenCapture::SetDrawCalls(drawCalls);
  }
  if (cameras.empty()) ScreenCapture::SetDrawCalls(s.renderer.drawCalls());
  s.frameDrawn = true;
}

void WindowPlatform::Present() {
  Impl& s = *impl_;
  if (!s.window) return;
  SDL_GL_MakeCurrent(s.window, s.context);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(s.window, &w, &h);
  if (s.frameDrawn) {
    s.renderer.BlitToScreen(w, h);
  } else {
    // Nothing has been drawn since Open, so the window itself is cleared to a plain colour instead
    // of showing undefined contents.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.62f, 0.80f, 0.95f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  SDL_GL_SwapWindow(s.window);
  // Makes the renderer's own frame the target again, since the clear above leaves the window's
  // framebuffer bound.
  s.renderer.BindFrame();

  // Frame limiter: sleep to the next deadline; a late frame moves the
  // deadline rather than racing to catch up.
  const int fps = Device::TargetFrameRate() > 0 ? Device::TargetFrameRate() : s.targetFps;
  // Device's rate is read on every frame and wins over the one chosen in Open, so a change takes
  // effect at once.
  auto now = Clock::now();
  if (fps > 0) {
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    // At 50 fps the period is 20 ms. A frame done 5 ms after the last deadline sleeps 15 ms; one
    // done 30 ms after it has missed the new deadline by 10 ms, so the deadline becomes now and
    // there is no sleep.
    s.nextDeadline += period;
    if (s.nextDeadline < now) s.nextDeadline = now;
    std::this_thread::sleep_until(s.nextDeadline);
    now = Clock::now();
  }
  // Measured from one Present to the next with the sleep included, so it is the real time between
  // frames.
  s.lastFrameSeconds = std::chrono::duration<float>(now - s.lastPresent).count();
  s.lastPresent = now;
}

bool WindowPlatform::Screenshot(const std::string& path) {
  Impl& s = *impl_;
  if (!s.window || !s.frameDrawn) {
    LogError("WINDOW: no frame to screenshot into " + EscapeForLog(path, 200));
    return false;
  }
  SDL_GL_MakeCurrent(s.window, s.context);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!s.renderer.ReadFrame(rgba, w, h)) {
    LogError("WINDOW: cannot read the frame for " + EscapeForLog(path, 200));
    return false;
  }
  // Four bytes per pixel, rows packed without padding, hence a stride of w * 4. A result of zero
  // means the file was not written.
  if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
    LogError("WINDOW: cannot write screenshot " + EscapeForLog(path, 200));
    return false;
  }
  Log("WINDOW: screenshot " + EscapeForLog(path, 200) + " (" + std::to_string(w) + "x" +
      std::to_string(h) + ")");
  return true;
}

void WindowPlatform::SetFullscreen(bool fullscreen) {
  Impl& s = *impl_;
  if (!s.window) return;
  // Desktop fullscreen keeps the monitor's current mode. The flag follows only a successful
  // switch, so the next F11 toggles from the real state.
  if (SDL_SetWindowFullscreen(s.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    s.fullscreen = fullscreen;
  // Done here without waiting for SDL's resize event, so code that runs before the next poll
  // already sees the new size.
  s.UpdateScreenSize();
}

bool WindowPlatform::fullscreen() const { return impl_->fullscreen; }
int WindowPlatform::drawableWidth() const { return Screen::width(); }
int WindowPlatform::drawableHeight() const { return Screen::height(); }
float WindowPlatform::lastFrameSeconds() const { return impl_->lastFrameSeconds; }
int WindowPlatform::drawCalls() const { return impl_->renderer.drawCalls(); }

bool WindowPlatform::Rumble(float lowFrequency, float highFrequency, int milliseconds) {
  WindowPlatform* w = g_current;
  if (!w || !w->impl_->pad || milliseconds <= 0) return false;
  auto strength = [](float v) {
    // Non-finite input counts as 0, infinity included, because converting a NaN to an integer is
    // undefined. A strength of 0.5 becomes 32767.
    return static_cast<Uint16>(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 65535.0f);
  };
  // SDL returns an error for a pad that cannot rumble, which the caller sees as false.
  return SDL_GameControllerRumble(w->impl_->pad, strength(lowFrequency), strength(highFrequency),
                                  static_cast<Uint32>(milliseconds)) == 0;
}

}  // namespace engine
