#include "app/Windowed.h"

#include <SDL.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace app {

std::string PlatformPrefsFolder() {
  char* p = SDL_GetPrefPath("Brawler", "Brawler");
  if (!p) return "";
  std::string s(p);
  SDL_free(p);
  return s;
}

// The window and renderer arrive with the platform layer; until then the game runs headless
// at real speed and says so.
bool WindowedLoop::Open(const Options&, std::string&) {
  engine::Debug::LogWarning("No window in this build yet: running headless");
  open_ = true;
  return true;
}

int WindowedLoop::Run(const Options& o, const std::function<void(double)>& beforeFrame,
                      const std::function<void()>& afterFrame) {
  const double dt = 1.0 / 60.0;
  long frames = o.frames ? *o.frames : (o.seconds ? long(*o.seconds / dt) : 600);
  for (long i = 0; i < frames && !engine::Engine::quitRequested; ++i) {
    beforeFrame(double(i + 1) * dt);
    engine::Engine::Frame(float(dt));
    afterFrame();
  }
  return 0;
}

void WindowedLoop::Close() { open_ = false; }

}  // namespace app
