#pragma once
// The game's one mixer and its output, and the clip cache.
//
// The app opens it once at start-up (windowed: the device when there is
// one; headless or without a device: the silent output) and calls Update once a
// frame with the unscaled step; sounds follow real time, so music plays on
// while the settings panel holds the game at time scale 0. Until Open is
// called a silent mixer stands in, so tests and tools need no set-up.
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_output.h"

namespace engine {

struct AudioSystemDef {
  bool headless = false;         ///< never touch a device
  AudioDeviceDef device{};       ///< what to ask the device for
  int silentSampleRate = 48000;  ///< [Hz] mixer rate without a device
  int maxVoices = 64;            ///< [1..4096]
  // How to open the device when not headless (the app passes the window
  // platform's); none means the silent output.
  AudioDeviceOpener openDevice{};
};

class AudioSystem {
 public:
  // Replaces the current mixer and output (stopping every voice) and carries
  // the master volume and pause over. Returns true when a device was opened; a
  // failed device is one info line and the silent output.
  static bool Open(const AudioSystemDef& def);
  // Back to the silent stand-in.
  static void Close();
  static bool HasDevice();
  static int SampleRate();

  // Once a frame on the game thread.
  static void Update(float unscaledDeltaTime);

  static AudioMixer& Mixer();

  // Relative clip paths are read from here; when unset, from the current
  // asset database's folder, else the working directory.
  static void SetClipRoot(std::string directory);
  // Loads a clip once and shares it. A clip that fails to load logs one error
  // line the first time and returns null every time.
  static AudioClipPtr LoadClip(std::string_view path);
  static void UnloadClips();
};

}  // namespace engine
