// turf: the game's entry point. Picks the windowed or headless platform,
// loads the project tables, and runs the frame loop.
#include "app/game_app.h"
#include "app/options.h"
#include "engine/platform/sdl/library_noise.h"

int main(int argc, char** argv) {
  GameOptions options;
  if (auto exit = ParseOptions(argc, argv, options)) return *exit;
  // Only a windowed run starts SDL's video and sound.
  if (!options.headless) engine::QuietLibraryNoise();
  return RunGame(options);
}
