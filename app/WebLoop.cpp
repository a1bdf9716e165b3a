// The browser's loop: one engine frame per browser frame, preferences kept in the page's
// IndexedDB, and a few read-only calls the page and its tests use to find things on screen.
// Built instead of Windowed.cpp for the browser (see app/CMakeLists.txt).
#include <emscripten.h>

#include <SDL.h>

#include <string>

#include "app/ObjectPaths.h"
#include "app/Windowed.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"

namespace app {

namespace {
engine::Window g_window;

// What the browser's frame callback needs; kept off main's stack, which the browser abandons.
struct Loop {
  std::function<void(double)> beforeFrame;
  std::function<void()> afterFrame;
  double t = 0.0;
  double last = 0.0;
  unsigned long long commits = 0;
};
Loop* g_loop = nullptr;

void Frame(void*) {
  Loop& l = *g_loop;
  double now = emscripten_get_now() / 1000.0;
  double dt = l.last > 0.0 ? now - l.last : 1.0 / 60.0;
  l.last = now;
  if (dt <= 0.0) dt = 1e-4;
  if (dt > 0.25) dt = 0.25;  // a tab that was in the background does not jump ahead
  g_window.PumpEvents();
  l.t += dt;
  l.beforeFrame(l.t);
  engine::Engine::Frame(float(dt));
  l.afterFrame();
  // After each commit the page copies the store into IndexedDB, so a closed tab loses nothing.
  unsigned long long commits = engine::Prefs::CommitCount();
  if (commits != l.commits) {
    l.commits = commits;
    EM_ASM({ if (Module.brawlerSyncPrefs) Module.brawlerSyncPrefs(); });
  }
}
}  // namespace

std::string PlatformPrefsFolder() { return "/prefs"; }

bool WindowedLoop::Open(const Options& o, std::string& error) {
  (void)o;
  int w = EM_ASM_INT({ return Math.round(window.innerWidth); });
  int h = EM_ASM_INT({ return Math.round(window.innerHeight); });
  if (!g_window.Open("Brawler", w > 0 ? w : 1280, h > 0 ? h : 720, false, engine::GraphicsApi::OpenGLES30)) {
    error = "brawler: cannot open a WebGL 2 context (" + g_window.lastError() + ")";
    return false;
  }
  if (!engine::Renderer::Start(g_window)) {
    error = "brawler: the renderer cannot start on " + engine::Renderer::glDescription();
    g_window.Close();
    return false;
  }
  open_ = true;
  return true;
}

int WindowedLoop::Run(const Options& o, const std::function<void(double)>& beforeFrame,
                      const std::function<void()>& afterFrame) {
  (void)o;
  g_loop = new Loop{beforeFrame, afterFrame};
  EM_ASM({ if (Module.brawlerStarted) Module.brawlerStarted(); });
  // Never returns: the browser calls Frame once per display frame from here on.
  emscripten_set_main_loop_arg(&Frame, nullptr, 0, 1);
  return 0;
}

void WindowedLoop::Close() {
  if (!open_) return;
  engine::Renderer::Stop();
  g_window.Close();
  open_ = false;
}

}  // namespace app

// For the page and its tests: where a user-interface object is, and what a watch reads.
extern "C" {

/// "x y width height" of the screen (drawable pixels) and the centre of the UI object at
/// `path` as "x y", or "" when it is absent or not on screen.
EMSCRIPTEN_KEEPALIVE const char* brawler_ui_point(const char* path) {
  static std::string out;
  out.clear();
  engine::GameObject* go = app::FindByPath(path ? path : "");
  engine::Vector2 at;
  if (go && go->activeInHierarchy() && engine::EventSystem::ScreenPointOf(go, at))
    out = std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(engine::Screen::width) + " " +
          std::to_string(engine::Screen::height);
  return out.c_str();
}

/// The value of a watch expression (as `--watch` takes it), as JSON text.
EMSCRIPTEN_KEEPALIVE const char* brawler_watch(const char* expr) {
  static std::string out;
  out = app::EvaluateWatch(expr ? expr : "").dump();
  return out.c_str();
}

/// A stored preference as JSON text ("null" when the key is missing).
EMSCRIPTEN_KEEPALIVE const char* brawler_pref(const char* key) {
  static std::string out;
  auto all = engine::Prefs::ToJson();
  auto it = all.find(key ? key : "");
  out = it == all.end() ? "null" : it->dump();
  return out.c_str();
}

}  // extern "C"
