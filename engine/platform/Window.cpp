/*
 * Runs the life of an SDL window and its OpenGL context, from opening through event pumping to
 * teardown. Open builds in stages (video system, window, context), and each stage that fails goes
 * through Close, which can undo a half-finished opening. RefreshSize passes the drawable size on
 * to Screen, so it follows opening, resizing and fullscreen switches. The file-wide g_main points
 * to the window whose Open last succeeded and is cleared when that window closes.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/PlatformEvents.h"
#include "engine/input/Screen.h"

namespace engine {
namespace {
Window* g_main = nullptr;

SDL_Window* Sdl(void* w) { return static_cast<SDL_Window*>(w); }

// Must run before SDL_CreateWindow, since SDL uses these framebuffer attributes when it creates
// the window as well as the context.
void RequestContext(GraphicsApi api) {
  // Attributes outlast a window, so without the reset the forward-compatible flag from a desktop
  // context would carry over into a later ES request.
  SDL_GL_ResetAttributes();
  if (api == GraphicsApi::OpenGLES30) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  }
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}
}  // namespace

Window::~Window() { Close(); }

Window* Window::main() { return g_main; }

bool Window::Open(const std::string& title, int width, int height, bool hidden, GraphicsApi api) {
  Close();
  error_.clear();
  closeRequested_ = false;
  // Phones hold the game sideways; desktops ignore the hint.
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = std::string("Cannot start the video system: ") + SDL_GetError();
    return false;
  }
  // Set at once, so that Close balances this SDL_InitSubSystem with exactly one SDL_QuitSubSystem
  // even if a later step fails.
  videoInited_ = true;
  RequestContext(api);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  // A zero or negative size falls back to 1280 by 720, each side on its own.
  SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width > 0 ? width : 1280, height > 0 ? height : 720, flags);
  if (!w) {
    error_ = std::string("Cannot open a window: ") + SDL_GetError();
    // Close leaves error_ alone, so the message built above survives the cleanup.
    Close();
    return false;
  }
  window_ = w;
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    error_ = std::string("Cannot make an OpenGL ") + (api == GraphicsApi::OpenGLES30 ? "ES 3.0" : "3.3 core") +
             " context: " + SDL_GetError();
    Close();
    return false;
  }
  context_ = ctx;
  api_ = api;
  SDL_GL_MakeCurrent(w, ctx);
  // Needs context_ set and current, because SDL applies the swap interval to the current context.
  SetVSync(true);
  RefreshSize();
  g_main = this;
  return true;
}

void Window::Close() {
  if (g_main == this) g_main = nullptr;
  // Teardown runs in reverse order of creation: context, window, then video system. Members are
  // nulled afterwards, so a second call does nothing.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(Sdl(window_));
  context_ = nullptr;
  window_ = nullptr;
  fullscreen_ = false;
  if (videoInited_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoInited_ = false;
}

void Window::RefreshSize() {
  if (!window_) return;
  SDL_GetWindowSize(Sdl(window_), &width_, &height_);
  SDL_GL_GetDrawableSize(Sdl(window_), &drawableWidth_, &drawableHeight_);
  // The last argument is pixels per window point: 2560 pixels across 1280 points gives 2.0.
  Screen::SetSize(drawableWidth_, drawableHeight_, width_ > 0 ? float(drawableWidth_) / float(width_) : 1.0f);
}

void Window::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      closeRequested_ = true;
      Engine::Quit();
    } else if (e.type == SDL_WINDOWEVENT && window_ && e.window.windowID == SDL_GetWindowID(Sdl(window_)) &&
               (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)) {
      // Refreshing before the dispatch below lets listeners read the new size from Screen.
      RefreshSize();
    }
    PlatformEvents::Dispatch(e);
  }
}

void Window::SwapBuffers() {
  if (window_) SDL_GL_SwapWindow(Sdl(window_));
}

void Window::SetSize(int width, int height) {
  if (!window_ || fullscreen_ || width <= 0 || height <= 0) return;
  SDL_SetWindowSize(Sdl(window_), width, height);
  RefreshSize();
}

void Window::SetFullscreen(bool on) {
  if (!window_ || on == fullscreen_) return;
  // The flag changes only when SDL reports success, so a refused switch can be tried again.
  if (SDL_SetWindowFullscreen(Sdl(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
  RefreshSize();
}

// Records the outcome and not the request: vsync_ ends false if both intervals are refused.
void Window::SetVSync(bool on) {
  if (!context_) return;
  // Adaptive sync first, plain vsync if the driver refuses it.
  if (on)
    vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  else
    vsync_ = SDL_GL_SetSwapInterval(0) != 0;
}

void Window::SetTitle(const std::string& title) {
  if (window_) SDL_SetWindowTitle(Sdl(window_), title.c_str());
}

}  // namespace engine
