#pragma once
// Where the mixer's sound goes: a device, or nowhere.
//
// A device output pulls from the mixer on its own audio thread. The silent
// output is for headless runs and machines without a device: it moves the
// mixer on by the frame's real time on the game thread, so sounds end, loop
// and wait out their delays exactly as they would on a device.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class AudioMixer;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual int SampleRate() const = 0;  ///< [Hz]
  virtual bool HasDevice() const = 0;
  // Starts feeding `mixer`, which must outlive the output (or Stop).
  virtual void Start(AudioMixer* mixer) = 0;
  virtual void Stop() = 0;
  // Once a frame on the game thread, with the frame's unscaled step.
  virtual void Update(double seconds) = 0;
};

struct AudioDeviceDef {
  int sampleRate = 48000;   ///< [Hz] asked for; the device may choose another
  int bufferFrames = 1024;  ///< [frames] [power of two] device buffer, ~21 ms at 48 kHz
};

std::unique_ptr<AudioOutput> MakeSilentAudioOutput(int sampleRate);

// Opens a playback device: null on failure with `error` set to one tagged
// line. The window platform provides one (engine/platform/sdl); the engine
// itself never touches a device.
using AudioDeviceOpener =
    std::function<std::unique_ptr<AudioOutput>(const AudioDeviceDef& def, std::string& error)>;

}  // namespace engine
