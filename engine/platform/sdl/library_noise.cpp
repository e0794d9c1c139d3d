#include "engine/platform/sdl/library_noise.h"

#include <dlfcn.h>

#include <SDL.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>

namespace engine {
namespace {

// ALSA's error handler: file, line, function, error number, then printf-style.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetHandler = int (*)(AlsaErrorHandler);

void DropAlsaLine(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  // SDL opens libasound itself when its audio starts; opening the same library
  // first and giving it a handler that drops its lines reaches that copy too.
  // The handle is kept for the whole run so the handler stays valid.
  static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;  // no ALSA here: nothing to quiet
  auto set = reinterpret_cast<AlsaSetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(&DropAlsaLine);
}

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

void QuietWayland() {
  if (Set("SDL_VIDEODRIVER") || Set("WAYLAND_DISPLAY")) return;
  // With neither WAYLAND_DISPLAY nor a runtime folder there is no Wayland
  // socket to find, and the library says so on standard error before SDL
  // moves on to X11. Ask SDL not to try it; a Wayland session sets
  // WAYLAND_DISPLAY and is not touched.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  if (runtime && *runtime && std::filesystem::is_directory(runtime, ec)) return;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen,dummy");
}

}  // namespace

void QuietLibraryNoise() {
  QuietAlsa();
  QuietWayland();
}

}  // namespace engine
