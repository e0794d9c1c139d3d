/*
 * Turns input events, which can arrive several times between frames, into a view that stays fixed
 * for a whole frame. The setters update live state and mark presses and releases as pending;
 * BeginFrame, run by a frame hook, moves them into the frame view that the key, button, pointer
 * and touch queries read. The stick is the exception and is read live. Accepted events are also
 * told to an optional listener, and Feed plays such records back through the same setters, even
 * while live input is muted.
 */
#include "engine/platform/input.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"

namespace engine {
namespace {

constexpr int kKeyCount = static_cast<int>(KeyCode::kCount);
constexpr int kButtonCount = 3;

// Keys and the three pointer buttons share one bit set each: keys first, then
// the buttons, so the frame turnover treats them alike.
constexpr int kSlots = kKeyCount + kButtonCount;
using Bits = std::bitset<kSlots>;

// Setters write the live and pending members, and BeginFrame carries them into the frame members.
// Writing a frame member from a setter would let a query change its answer halfway through a
// frame.
struct State {
  // Live: what is held right now, as the feed last said.
  Bits held;
  // Arrived since the last frame.
  Bits pendingDown, pendingUp;
  // This frame's view.
  Bits frameHeld, frameDown, frameUp;

  Vec2 pointer{0};
  Vec2 framePointer{0};
  Vec2 lastFramePointer{0};
  Vec2 pointerDelta{0};
  PointerKind kind = PointerKind::Mouse;
  bool touchActive = false;  // a touch is held (live)
  bool touchEnded = false;   // a touch ended since the last frame
  bool touchBegan = false;   // a touch began since the last frame
  bool frameTouch = false;   // this frame counts a touch
  TouchPhase touchPhase = TouchPhase::Began;
  bool pointerSeen = false;

  Vec2 stick{0};
  bool gamepad = false;

  // Eased key axes.
  float horizontal = 0, vertical = 0;
};

State& S() {
  static State s;
  return s;
}

// Maps a key to its bit. None and values outside the enum give -1, which FeedSlot ignores and
// FrameBit reads as not held.
int Slot(KeyCode key) {
  int k = static_cast<int>(key);
  return (k > 0 && k < kKeyCount) ? k : -1;
}
int ButtonSlot(int button) {
  return (button >= 0 && button < kButtonCount) ? kKeyCount + button : -1;
}

// False when it changes nothing (the key is held already).
bool FeedSlot(int slot, bool down) {
  if (slot < 0) return false;
  State& s = S();
  // A held key may be reported down again and again; dropping the repeats keeps GetKeyDown to one
  // frame per press and keeps them away from the listener.
  if (s.held.test(static_cast<size_t>(slot)) == down) return false;
  s.held.set(static_cast<size_t>(slot), down);
  (down ? s.pendingDown : s.pendingUp).set(static_cast<size_t>(slot));
  return true;
}

// Outside State: Input::Reset (a campaign reset, mid-run) keeps them.
struct FeedHooks {
  Input::FeedListener listener;
  bool muted = false;
  bool replaying = false;  // inside Input::Feed
};

FeedHooks& Hooks() {
  static FeedHooks h;
  return h;
}

// Muting stops the live setters only: Feed sets replaying around its call, so recorded input still
// passes through the same functions.
bool Dropped() {
  const FeedHooks& h = Hooks();
  return h.muted && !h.replaying;
}

void Tell(const InputFeed& feed) {
  if (const auto& listener = Hooks().listener) listener(feed);
}

// Uses FeedSlot, not the public setters, so the listener gets one ReleaseAll or Focus record
// instead of one per key. The pending bits still let the game see each release next frame. The
// pointer position and the gamepad connection stay as they are.
void ReleaseEverything() {
  State& s = S();
  for (int i = 0; i < kSlots; ++i)
    if (s.held.test(static_cast<size_t>(i))) FeedSlot(i, false);
  if (s.touchActive) {
    s.touchActive = false;
    s.touchEnded = true;
  }
  s.stick = Vec2(0);
}

bool FrameBit(const Bits& bits, int slot) {
  return slot >= 0 && bits.test(static_cast<size_t>(slot));
}

// Opposite keys cancel: A with D gives 0, while A with LeftArrow gives -1, not -2. It reads the
// frame view, so a tap that came and went between two frames does not move the axis.
float KeyAxisRaw(KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
  float v = 0;
  if (Input::GetKey(pos1) || Input::GetKey(pos2)) v += 1;
  if (Input::GetKey(neg1) || Input::GetKey(neg2)) v -= 1;
  return v;
}

float HorizontalKeys() {
  return KeyAxisRaw(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow);
}
float VerticalKeys() {
  return KeyAxisRaw(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow);
}

// Eases `value` toward `target` the way a digital axis does: a reversal snaps
// through zero first, so a change of direction answers at once.
float Ease(float value, float target, float dt) {
  // With value 0.6 and target -1, value becomes 0 and then takes its first step below zero. A
  // target of 0 does not snap, so a released key glides back at the same rate.
  if (target != 0 && value != 0 && (target > 0) != (value > 0)) value = 0;
  return math::MoveTowards(value, target, Input::kAxisSensitivity * dt);
}

// The larger deflection wins and a tie goes to the keys: keys 0.2 and stick -0.7 give -0.7. The
// two are not added, so the result stays within the range of its inputs.
float MergeStick(float keys, float stick) {
  return std::abs(stick) > std::abs(keys) ? stick : keys;
}

// Only the initialiser matters: it registers BeginFrame during static start-up. Nothing reads the
// constant itself.
[[maybe_unused]] const bool kInputHook =
    RegisterFrameHook(FramePhase::Input, -1000, [](Runtime&) { Input::BeginFrame(); });

TURF_STATIC_RESET({ Input::Reset(); });

}  // namespace

// A size of 0 by 0 is stored as 1 by 1, so code that divides by the width or height afterwards
// does not meet zero.
void Screen::SetSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

bool Input::GetKey(KeyCode key) { return FrameBit(S().frameHeld, Slot(key)); }
bool Input::GetKeyDown(KeyCode key) { return FrameBit(S().frameDown, Slot(key)); }
bool Input::GetKeyUp(KeyCode key) { return FrameBit(S().frameUp, Slot(key)); }

// Pointer buttons count too, as they share the bit set. Looking at frameDown as well catches a tap
// released before the frame began, which frameHeld no longer shows.
bool Input::anyKey() {
  const State& s = S();
  return s.frameHeld.any() || s.frameDown.any();
}
bool Input::anyKeyDown() { return S().frameDown.any(); }

bool Input::GetMouseButton(int button) { return FrameBit(S().frameHeld, ButtonSlot(button)); }
bool Input::GetMouseButtonDown(int button) { return FrameBit(S().frameDown, ButtonSlot(button)); }
bool Input::GetMouseButtonUp(int button) { return FrameBit(S().frameUp, ButtonSlot(button)); }

Vec3 Input::mousePosition() { return Vec3(S().framePointer, 0.0f); }

int Input::touchCount() { return S().frameTouch ? 1 : 0; }

// Only index 0 can hold a touch. Another index, or a frame without a touch, gets a default Touch,
// so check touchCount first.
Touch Input::GetTouch(int index) {
  const State& s = S();
  Touch t;
  if (index != 0 || !s.frameTouch) return t;
  t.position = s.framePointer;
  t.deltaPosition = s.pointerDelta;
  t.phase = s.touchPhase;
  return t;
}

// Unknown names give 0. The mouse axes are the frame's pointer movement times a fixed scale, so
// unlike the key axes they are not confined to -1 to 1.
float Input::GetAxisRaw(std::string_view name) {
  const State& s = S();
  if (name == "Horizontal") return MergeStick(HorizontalKeys(), s.stick.x);
  if (name == "Vertical") return MergeStick(VerticalKeys(), s.stick.y);
  if (name == "Mouse X") return s.pointerDelta.x * kMouseAxisScale;
  if (name == "Mouse Y") return s.pointerDelta.y * kMouseAxisScale;
  return 0;
}

float Input::GetAxis(std::string_view name) {
  const State& s = S();
  if (name == "Horizontal") return MergeStick(s.horizontal, s.stick.x);
  if (name == "Vertical") return MergeStick(s.vertical, s.stick.y);
  return GetAxisRaw(name);
}

Vec2 Input::gamepadStick() { return S().stick; }
bool Input::gamepadConnected() { return S().gamepad; }

// Meant to run once per frame, before the game reads input. A second call in the same frame would
// replace the pressed and released sets with the emptied pending ones, and taps would vanish.
void Input::BeginFrame() {
  State& s = S();
  // A press and release that both came since the last frame read as held for
  // neither, but down and up both show, so the tap still counts.
  s.frameDown = s.pendingDown;
  s.frameUp = s.pendingUp;
  s.frameHeld = s.held;
  s.pendingDown.reset();
  s.pendingUp.reset();

  // The old frame position has to be saved before it is overwritten, or the delta would come out
  // as zero.
  s.lastFramePointer = s.framePointer;
  s.framePointer = s.pointer;
  s.pointerDelta = s.pointerSeen ? s.framePointer - s.lastFramePointer : Vec2(0);
  s.pointerSeen = true;

  // Touch phases: a touch that began and ended between two frames shows once
  // as begun and then once as ended, so neither end is lost.
  s.frameTouch = true;
  if (s.touchBegan) {
    s.touchPhase = TouchPhase::Began;
    s.touchBegan = false;
    // For a touch that is already over, this makes the next frame take the Ended branch. For one
    // still held it clears the flag, so an end left by the touch before it is not shown against
    // the new one.
    s.touchEnded = !s.touchActive;
  } else if (s.touchEnded) {
    s.touchPhase = TouchPhase::Ended;
    s.touchEnded = false;
  } else if (s.touchActive) {
    s.touchPhase = glm::length(s.pointerDelta) > 0 ? TouchPhase::Moved : TouchPhase::Stationary;
  } else {
    s.frameTouch = false;
  }

  // Key axes ease with the real step of the frame that just ended.
  const float dt = Time::unscaledDeltaTime();
  // Comes after frameHeld was replaced above, because the key helpers read it through GetKey.
  s.horizontal = Ease(s.horizontal, HorizontalKeys(), dt);
  s.vertical = Ease(s.vertical, VerticalKeys(), dt);
}

void Input::SetKey(KeyCode key, bool down) {
  if (Dropped()) return;
  if (FeedSlot(Slot(key), down))
    Tell({.kind = InputFeed::Kind::Key, .code = static_cast<int>(key), .down = down});
}

void Input::SetMouseButton(int button, bool down) {
  if (Dropped()) return;
  if (FeedSlot(ButtonSlot(button), down))
    Tell({.kind = InputFeed::Kind::MouseButton, .code = button, .down = down});
}

void Input::SetPointer(Vec2 position, bool down, PointerKind kind) {
  if (Dropped()) return;
  State& s = S();
  // A position that is not finite falls back to the last one instead of ending the call, so a
  // release that arrives with it is not lost.
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) position = s.pointer;
  s.pointer = position;
  s.kind = kind;
  if (kind == PointerKind::Touch) {
    if (down && !s.touchActive) s.touchBegan = true;
    if (!down && s.touchActive) s.touchEnded = true;
    s.touchActive = down;
  }
  FeedSlot(ButtonSlot(0), down);
  Tell({.kind = InputFeed::Kind::Pointer, .down = down, .pointer = kind, .value = position});
}

void Input::SetPointerPosition(Vec2 position) {
  if (Dropped()) return;
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
  if (S().pointer == position) return;
  S().pointer = position;
  Tell({.kind = InputFeed::Kind::PointerPosition, .value = position});
}

void Input::SetGamepadStick(Vec2 value) {
  if (Dropped()) return;
  if (!std::isfinite(value.x) || !std::isfinite(value.y)) value = Vec2(0);
  // Each component is limited by itself, so a corner such as (1, 1) keeps its length of about
  // 1.41. The dead zone then looks at the length, so a small tilt is zeroed as a whole and not per
  // axis.
  value = glm::clamp(value, Vec2(-1), Vec2(1));
  if (glm::length(value) < kStickDeadZone) value = Vec2(0);
  // The autoplayer pushes the stick every frame; only a change is worth telling.
  if (S().stick == value) return;
  S().stick = value;
  Tell({.kind = InputFeed::Kind::GamepadStick, .value = value});
}

void Input::SetGamepadConnected(bool connected) {
  if (Dropped()) return;
  State& s = S();
  // The stick can be pushed with no gamepad connected, so a repeated disconnect is still let
  // through when there is a deflection to clear.
  if (s.gamepad == connected && (connected || s.stick == Vec2(0))) return;
  s.gamepad = connected;
  if (!connected) s.stick = Vec2(0);
  Tell({.kind = InputFeed::Kind::GamepadConnected, .down = connected});
}

void Input::ReleaseAll() {
  if (Dropped()) return;
  ReleaseEverything();
  Tell({.kind = InputFeed::Kind::ReleaseAll});
}

void Input::SetFocus(bool focused) {
  if (Dropped()) return;
  // Keys held while the window goes away are never seen going up.
  if (!focused) ReleaseEverything();
  Tell({.kind = InputFeed::Kind::Focus, .down = focused});
  if (Runtime* rt = Runtime::Current()) rt->SetApplicationPaused(!focused);
}

void Input::SetFeedListener(FeedListener listener) { Hooks().listener = std::move(listener); }

// Muting does not release what is held: a key that is down stays down, because its live release is
// dropped too. Call ReleaseAll first if that matters.
void Input::SetLiveFeedMuted(bool muted) { Hooks().muted = muted; }

void Input::Feed(const InputFeed& feed) {
  FeedHooks& h = Hooks();
  // The earlier value is restored at the end, so a listener that calls Feed during a replay does
  // not switch replaying off for the outer call.
  const bool was = h.replaying;
  h.replaying = true;
  switch (feed.kind) {
    case InputFeed::Kind::Key: SetKey(static_cast<KeyCode>(feed.code), feed.down); break;
    case InputFeed::Kind::MouseButton: SetMouseButton(feed.code, feed.down); break;
    case InputFeed::Kind::Pointer: SetPointer(feed.value, feed.down, feed.pointer); break;
    case InputFeed::Kind::PointerPosition: SetPointerPosition(feed.value); break;
    case InputFeed::Kind::GamepadStick: SetGamepadStick(feed.value); break;
    case InputFeed::Kind::GamepadConnected: SetGamepadConnected(feed.down); break;
    case InputFeed::Kind::ReleaseAll: ReleaseAll(); break;
    case InputFeed::Kind::Focus: SetFocus(feed.down); break;
    case InputFeed::Kind::kCount: break;
  }
  h.replaying = was;
}

// Forgets held keys without marking them as released, so no GetKeyUp follows; ReleaseAll is the
// call that produces releases.
void Input::Reset() { S() = State{}; }

std::string_view KeyCodeName(KeyCode key) {
  // Indexed by the enum's value, so the names must keep the order of KeyCode, and a new key needs
  // its name at the same position. A name too many does not compile, but a name too few does: it
  // leaves a null pointer at the end, which must not become a string_view.
  static constexpr std::array<const char*, kKeyCount> kNames = {"None",
                                                                "A",
                                                                "B",
                                                                "C",
                                                                "D",
                                                                "E",
                                                                "F",
                                                                "G",
                                                                "H",
                                                                "I",
                                                                "J",
                                                                "K",
                                                                "L",
                                                                "M",
                                                                "N",
                                                                "O",
                                                                "P",
                                                                "Q",
                                                                "R",
                                                                "S",
                                                                "T",
                                                                "U",
                                                                "V",
                                                                "W",
                                                                "X",
                                                                "Y",
                                                                "Z",
                                                                "Alpha0",
                                                                "Alpha1",
                                                                "Alpha2",
                                                                "Alpha3",
                                                                "Alpha4",
                                                                "Alpha5",
                                                                "Alpha6",
                                                                "Alpha7",
                                                                "Alpha8",
                                                                "Alpha9",
                                                                "Space",
                                                                "Return",
                                                                "Escape",
                                                                "Backspace",
                                                                "Tab",
                                                                "Delete",
                                                                "LeftShift",
                                                                "RightShift",
                                                                "LeftControl",
                                                                "RightControl",
                                                                "LeftAlt",
                                                                "RightAlt",
                                                                "UpArrow",
                                                                "DownArrow",
                                                                "LeftArrow",
                                                                "RightArrow",
                                                                "F1",
                                                                "F2",
                                                                "F3",
                                                                "F4",
                                                                "F5",
                                                                "F6",
                                                                "F7",
                                                                "F8",
                                                                "F9",
                                                                "F10",
                                                                "F11",
                                                                "F12",
                                                                "JoystickButton0",
                                                                "JoystickButton1",
                                                                "JoystickButton2",
                                                                "JoystickButton3",
                                                                "JoystickButtonStart",
                                                                "JoystickButtonBack"};
  int k = static_cast<int>(key);
  return (k >= 0 && k < kKeyCount) ? kNames[static_cast<size_t>(k)] : "None";
}

}  // namespace engine
