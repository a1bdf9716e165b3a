#pragma once
/// Draws the frame: every enabled camera in order of depth (clear, shadowed opaque meshes, the
/// sky where they left it showing, transparent meshes back to front, particles), then the user
/// interface's draw list on top, then the debug overlay when it is shown. Started once a window
/// is open; headless runs never start it (visibility and particles run without it, so the game
/// behaves the same).
///
///   engine::Window window;
///   window.Open("Brawler");
///   engine::Renderer::Start(window);    // draws and swaps at the frame's render step from now on
///   ...
///   engine::Renderer::SaveScreenshot("shot.png");
///   engine::Renderer::Stop();
#include <string>

namespace engine {

class Window;
class Texture2D;

/// What the last frame drew.
struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;       ///< all passes
  int triangles = 0;       ///< all passes
  int shadowCasters = 0;   ///< meshes drawn into the shadow map
  int shadowResolution = 0;  ///< texels per side of the shadow map drawn (0: no shadows)
  int meshesDrawn = 0;     ///< meshes drawn by cameras (after culling)
  int particles = 0;
  int uiBatches = 0;       ///< draws the user interface pass made (consecutive batches merge)
  int glErrors = 0;        ///< GL errors seen at the end of the frame (should stay 0)
  int uiAtlasHeight = 0;   ///< texel rows of the user interface's atlas (it grows as it fills)
  float renderScale = 1;   ///< the scene's resolution over the window's
};

class Renderer {
public:
  /// Makes the GL resources in the window's context and starts drawing at FrameHook::Render.
  /// False (with an error line in the log) when the context cannot run the renderer.
  static bool Start(Window& window);
  /// Frees the GL resources (the context must still exist) and stops drawing.
  static void Stop();
  static bool started();

  /// Draws the current state of the scene and the user interface into the window's back
  /// buffer, without presenting it (the frame step draws, adds the debug overlay and swaps;
  /// captures and screenshots never show the overlay).
  static void RenderFrame();
  /// Draws as RenderFrame and reads the result back: RGBA8, rows top to bottom.
  static bool Capture(Texture2D& out);
  /// Draws as RenderFrame and writes the picture as a PNG; false with an error line on failure.
  static bool SaveScreenshot(const std::string& path);

  static const RenderStats& stats();

  /// The 3D scene's resolution as a fraction of the window's, 0.25..1 (the user interface is
  /// always drawn at the window's): a value fixes it; 0 lets the renderer choose from how long
  /// its frames take, down to half when drawing would not fit the frame rate. Starts at 1 (the game's
  /// windowed loop turns the choice on).
  static void SetRenderScale(float scale);
  /// The scale the next frame is drawn at.
  static float renderScale();
  static bool automaticRenderScale();
  /// The context's OpenGL version and renderer strings ("4.5 (Core Profile) Mesa ...").
  static std::string glDescription();
};

}  // namespace engine
