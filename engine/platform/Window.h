#pragma once
/// The game's window: an SDL2 window with an OpenGL 3.3 core context (or OpenGL ES 3.0 on
/// phones and when asked), vsync, a fullscreen switch and a landscape orientation. It pumps the
/// platform's events: quit and resize are handled here, then every event goes to
/// `PlatformEvents::Dispatch`. Headless runs never open one.
///
/// With SDL_VIDEODRIVER=offscreen the window is an EGL surface with no display server (tests,
/// screenshots on build machines); everything else behaves the same.
#include <string>

namespace engine {

/// Which OpenGL flavour the context speaks; shaders are written once for both.
enum class GraphicsApi { OpenGL33Core, OpenGLES30 };

class Window {
public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Opens the window with its GL context current on this thread. False (and `lastError()`)
  /// when the video system, the window or the context cannot be made. `hidden` keeps it off
  /// screen (tests); the drawable still renders.
  bool Open(const std::string& title, int width = 1280, int height = 720, bool hidden = false,
            GraphicsApi api = GraphicsApi::OpenGL33Core);
  /// Destroys the context and the window; safe to call when closed.
  void Close();
  bool IsOpen() const { return window_ != nullptr; }

  /// Polls every pending event: quit asks the engine to quit, size changes update the window's
  /// size and `Screen`, and each event is then dispatched to the platform listeners.
  void PumpEvents();
  /// Presents the frame drawn into the default framebuffer.
  void SwapBuffers();

  /// Size in window points (mouse coordinates).
  int width() const { return width_; }
  int height() const { return height_; }
  /// Size of the drawable in pixels (the framebuffer, what `Screen` reports).
  int drawableWidth() const { return drawableWidth_; }
  int drawableHeight() const { return drawableHeight_; }
  /// Resizes the window (in points), when not fullscreen.
  void SetSize(int width, int height);

  /// Switches between a desktop-sized borderless fullscreen and the windowed size.
  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  /// Waits for the display's refresh on swap (where the driver supports it).
  void SetVSync(bool on);
  bool vsync() const { return vsync_; }
  void SetTitle(const std::string& title);

  /// The API of the context that was made.
  GraphicsApi api() const { return api_; }
  /// True once a quit event arrived (the close button, Ctrl+C, the system).
  bool closeRequested() const { return closeRequested_; }
  const std::string& lastError() const { return error_; }

  /// The window that opened last and is still open (the renderer and debug tools find it here).
  static Window* main();

  /// Engine internals (renderer, debug overlay) reach the SDL window and the GL context here.
  void* nativeWindow() const { return window_; }
  void* nativeContext() const { return context_; }

private:
  void RefreshSize();

  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
  int width_ = 0, height_ = 0;
  int drawableWidth_ = 0, drawableHeight_ = 0;
  bool fullscreen_ = false;
  bool vsync_ = false;
  bool closeRequested_ = false;
  bool videoInited_ = false;
  GraphicsApi api_ = GraphicsApi::OpenGL33Core;
  std::string error_;
};

}  // namespace engine
