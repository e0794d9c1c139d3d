#pragma once
// The libraries under the window platform print their own lines on standard
// error when a machine has no sound card or display ("ALSA lib pcm.c:...
// Unknown PCM default", "XDG_RUNTIME_DIR is invalid..."), ahead of ours that
// say the same thing plainly ("sounds run silent", "no display available").
// QuietLibraryNoise turns theirs off where the library lets us; ours stay.
namespace engine {

// Call once at start-up, before SDL starts its video or audio. Leaves alone
// whatever the player chose by environment (SDL_VIDEODRIVER).
void QuietLibraryNoise();

}  // namespace engine
