#include "app/Windowed.h"

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/nav/NavMesh.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"

namespace app {

namespace {
engine::Window g_window;
}

std::string PlatformPrefsFolder() {
  char* p = SDL_GetPrefPath("Brawler", "Brawler");
  if (!p) return "";
  std::string s(p);
  // SDL allocated this string, so it is released with SDL_free, and only after s holds a copy.
  SDL_free(p);
  return s;
}

bool WindowedLoop::Open(const Options& o, std::string& error) {
  // Big blocks (frame buffers, textures and meshes in the driver, decoded content) get their own
  // mappings and go back to the system when freed. Left to itself the C library raises this
  // limit after the first big free, and from then on such blocks stay in the heap for good.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  if (!g_window.Open("Brawler", o.width, o.height)) {
    error = "brawler: cannot open a window (" + g_window.lastError() +
            "); run with --headless, or set SDL_VIDEODRIVER=offscreen";
    return false;
  }
  if (o.fullscreen) g_window.SetFullscreen(true);
  g_window.SetVSync(true);
  if (!engine::Renderer::Start(g_window)) {
    error = "brawler: the renderer cannot start on " + engine::Renderer::glDescription();
    g_window.Close();
    return false;
  }
  // The scene's resolution: the "RenderScale" preference fixes it (0.25..1); otherwise the
  // renderer picks it from its frame times, except in fixed-frame-time runs (screenshots, set
  // lengths), which draw at full resolution so their pictures repeat.
  const bool fixed = !o.screenshotFile.empty() || o.frames || o.seconds;
  float scale = engine::Prefs::GetFloat("RenderScale", 0.0f);
  if (!(scale >= 0.0f && scale <= 1.0f)) {
    engine::Debug::LogWarning("RenderScale " + std::to_string(scale) + " is outside 0..1; choosing the scale instead");
    scale = 0.0f;
  }
  engine::Renderer::SetRenderScale(scale > 0.0f ? scale : (fixed ? 1.0f : 0.0f));
  // Navigation meshes build off the main thread in real-time play and are kept beside the
  // preferences, so the next run loads them.
  std::string folder = o.prefsDir.empty() ? PlatformPrefsFolder() : o.prefsDir;
  if (!folder.empty()) engine::NavMesh::SetCacheFolder((std::filesystem::path(folder) / "navmesh-cache").string());
  engine::NavMesh::SetBuildInBackground(!fixed);
  open_ = true;
  return true;
}

int WindowedLoop::Run(const Options& o, const std::function<void(double)>& beforeFrame,
                      const std::function<void()>& afterFrame) {
  using Clock = std::chrono::steady_clock;
  // A screenshot or a fixed length runs on the fixed frame time, so the picture repeats.
  const bool fixed = !o.screenshotFile.empty() || o.frames || o.seconds;
  long limit = o.frames ? *o.frames : (o.seconds ? long(*o.seconds / o.dt + 0.5) : -1);
  long shotFrame = o.screenshotFile.empty() ? -1 : std::max(0L, long(o.screenshotAt / o.dt + 0.5) - 1);
  double t = 0.0;
  auto last = Clock::now();
  long sinceLoad = 0;
  auto loaded = engine::SceneManager::sceneLoaded.AddListener([&sinceLoad](engine::Scene*) { sinceLoad = 0; });
  struct Unlisten {
    engine::ListenerId id;
    ~Unlisten() { engine::SceneManager::sceneLoaded.RemoveListener(id); }
  } unlisten{loaded};
  for (long i = 0; !engine::Engine::quitRequested && !g_window.closeRequested(); ++i) {
    if (limit >= 0 && i >= limit) break;
    double dt = o.dt;
    if (!fixed) {
      auto now = Clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
      if (dt <= 0.0) dt = 1e-4;
    }
    g_window.PumpEvents();
    t += dt;
    beforeFrame(t);
    engine::Engine::Frame(float(dt));
    afterFrame();
    // A scene load leaves freed memory behind (parsed content, shader compiles on its first
    // frames): hand it back to the system once the new scene has drawn for a while.
    ++sinceLoad;
    if (sinceLoad == 10 || sinceLoad == 90) malloc_trim(0);
    if (i == shotFrame) {
      bool ok = engine::Renderer::SaveScreenshot(o.screenshotFile);
      if (ok) engine::Debug::Log("Screenshot written to " + o.screenshotFile);
      return ok ? 0 : 1;
    }
    // Without vsync (offscreen), keep to the target frame rate in real-time play.
    if (!fixed) {
      int fps = engine::Application::targetFrameRate > 0 ? engine::Application::targetFrameRate : 60;
      auto budget = std::chrono::duration<double>(1.0 / fps);
      auto spent = Clock::now() - last;
      if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
  }
  return 0;
}

void WindowedLoop::Close() {
  if (!open_) return;
  engine::Renderer::Stop();
  g_window.Close();
  open_ = false;
}

}  // namespace app
