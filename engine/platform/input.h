#pragma once
// Input: the keyboard, pointer, touch and gamepad state the game reads, and
// the feed the platform (or a test, or the autoplayer) writes it through.
//
// Feeding and reading are split by the frame: feed calls land in a pending
// set at any time (the SDL platform polls between frames); at frame step 1
// BeginFrame() turns what arrived since the last frame into this frame's
// "went down" and "went up", which then last exactly one frame. A key that
// goes down and up again between two frames reports both, so a quick tap is
// never lost.
//
// Nothing here touches SDL: headless runs feed it the same way.
//
// Every feed call that changes something is also handed to a listener, if
// one is set: a replay file records them and plays them back through
// Input::Feed, so a replayed run reads exactly what the recorded one did.
//
// [SECTION] key codes
// [SECTION] screen
// [SECTION] feed calls
// [SECTION] Input
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

// [SECTION] key codes
// clang-format off
enum class KeyCode : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Backspace, Tab, Delete,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  // Gamepad buttons, so the game can read them like keys.
  JoystickButton0, JoystickButton1, JoystickButton2, JoystickButton3,
  JoystickButtonStart, JoystickButtonBack,
  kCount
};
// clang-format on

// [SECTION] screen
// The drawable size in pixels. The window platform sets it on open and on
// every resize; headless runs keep the portrait default.
class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  // Sizes below 1 are raised to 1, so screen maths never divides by zero.
  static void SetSize(int width, int height);
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;
  // True while the window platform has a window open. Headless code asks here
  // (it never links the window platform itself).
  static bool windowOpen() { return windowOpen_; }
  static void SetWindowOpen(bool open) { windowOpen_ = open; }

 private:
  static inline int width_ = kDefaultWidth;
  static inline int height_ = kDefaultHeight;
  static inline bool windowOpen_ = false;
};

enum class PointerKind { Mouse, Touch };

// [SECTION] feed calls
// One feed call, as a listener hears it and Input::Feed makes it again.
struct InputFeed {
  enum class Kind : uint8_t {
    Key,               // code: KeyCode, down
    MouseButton,       // code: button, down
    Pointer,           // value: position, down, pointer
    PointerPosition,   // value: position
    GamepadStick,      // value: the stick after its dead zone
    GamepadConnected,  // down: connected
    ReleaseAll,
    Focus,  // down: focused (the window gained focus or was restored)
    kCount
  };
  Kind kind = Kind::Key;
  int code = 0;
  bool down = false;
  PointerKind pointer = PointerKind::Mouse;
  Vec2 value{0};
};

// [SECTION] Input
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0};       ///< [px] origin bottom-left
  Vec2 deltaPosition{0};  ///< [px] since the last frame
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // [SECTION] reading (the game)
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();

  // Buttons 0 (left, and the primary touch), 1 (right), 2 (middle).
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // [px] origin bottom-left, z always 0.
  static Vec3 mousePosition();

  // Touches held (or ended) this frame; at most one, the primary pointer.
  static int touchCount();
  // The primary touch; a default touch when there is none.
  static Touch GetTouch(int index);

  // "Mouse X", "Mouse Y": pointer motion this frame, pixels × 0.1.
  // "Horizontal", "Vertical": WASD and arrows, merged with the gamepad's left
  // stick (the larger of the two wins). GetAxisRaw gives -1, 0 or 1 for keys
  // and the stick as it is; GetAxis eases the keys in and out at 3 per second
  // of real time (snapping through zero on a reversal). Unknown names give 0.
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);

  // The gamepad's left stick, -1..1 per axis, +y up, inside the dead zone 0.
  static Vec2 gamepadStick();
  static bool gamepadConnected();

  // [SECTION] feeding (the platform, tests, the autoplayer)
  // Turns the input that arrived since the last frame into this frame's.
  // The runtime calls it at frame step 1; feeds may come at any time.
  static void BeginFrame();
  static void SetKey(KeyCode key, bool down);
  static void SetMouseButton(int button, bool down);
  // The primary pointer: its position and whether it is pressed. Drives
  // button 0, and touchCount for a touch.
  static void SetPointer(Vec2 position, bool down, PointerKind kind = PointerKind::Mouse);
  // Moves the pointer without changing its buttons.
  static void SetPointerPosition(Vec2 position);
  static void SetGamepadStick(Vec2 value);
  static void SetGamepadConnected(bool connected);
  // Releases everything at once (focus lost): keys held before are not held
  // after, and their went-up shows on the next frame.
  static void ReleaseAll();
  // The window lost (false) or gained focus, or was minimised or restored:
  // on a loss everything held is released first, then the running runtime's
  // application pause follows the focus.
  static void SetFocus(bool focused);
  // Back to nothing held, no history (tests, a new runtime). The listener and
  // the mute below are kept: a campaign reset in the middle of a recorded run
  // must not end its recording.
  static void Reset();

  // [SECTION] recording and replaying
  // Hears every feed call that changes something (the same stick value or a
  // key already held is not repeated), with its value as stored: a position
  // that is not finite is dropped, a stick already through its dead zone.
  // Null stops it.
  using FeedListener = std::function<void(const InputFeed&)>;
  static void SetFeedListener(FeedListener listener);
  // Makes one feed call again, as it was heard. It passes the mute.
  static void Feed(const InputFeed& feed);
  // While muted, every other feed call is dropped: a windowed replay is
  // played by its file, not by whoever sits at the window.
  static void SetLiveFeedMuted(bool muted);

  static constexpr float kMouseAxisScale = 0.1f;
  static constexpr float kAxisSensitivity = 3.0f;  ///< [1/s] key axis ease rate
  static constexpr float kStickDeadZone = 0.19f;   ///< [0..1]
};

// Name of a key as the scene files and logs spell it ("A", "Space", "F11").
std::string_view KeyCodeName(KeyCode key);

}  // namespace engine
