#pragma once
// The screen a windowed run ends on when its content cannot be loaded: the
// fault's line (file, object, field) in plain text, so a player who started
// the game from a menu sees why it stops instead of an empty world.
#include <string>

namespace engine {

class Runtime;
class WindowPlatform;

// Replaces the active scene with the fault screen and runs it until the
// window is closed, a key, button or touch goes down, or `maxSeconds` of
// real time have passed (negative: no limit). Needs an open window.
void ShowFaultScreen(WindowPlatform& window, Runtime& runtime, const std::string& line,
                     double maxSeconds);

}  // namespace engine
