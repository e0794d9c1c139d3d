#pragma once
// The sound card: SDL's audio subsystem alone (no window needed). The app
// hands OpenSdlAudioOutput to AudioSystemDef::openDevice on windowed runs;
// headless builds never link it.
#include <memory>
#include <string>

#include "engine/audio/audio_output.h"

namespace engine {

// Opens the default playback device. Null on failure (no driver, no device),
// with `error` set to one tagged line.
std::unique_ptr<AudioOutput> OpenSdlAudioOutput(const AudioDeviceDef& def, std::string& error);

}  // namespace engine
