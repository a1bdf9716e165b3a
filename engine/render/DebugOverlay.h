#pragma once
/// The developer overlay (Dear ImGui), over the frame on desktop windows: frames per second,
/// time per frame phase, and an inspector of the scene's objects and their declared fields,
/// editable in place. F1 or three fingers on the screen at once show and hide it. Screenshots
/// never include it.
///
/// Phase times are taken at the frame's hook points (engine/core/Engine.h), so each span also
/// holds whatever other hooks run at its edges: a guide, not a profiler.
namespace engine {

class Window;
class GameObject;

/// Milliseconds the last frame spent in each stretch of the frame loop.
struct FramePhaseTimes {
  float frame = 0;         ///< frame end to frame end
  float events = 0;        ///< platform events to scene activation
  float update = 0;        ///< starts, physics steps, Update, routines, delayed calls
  float physics = 0;       ///< of which: the physics steps and their callbacks
  float lateUpdate = 0;    ///< animators and LateUpdate
  float render = 0;        ///< the renderer's drawing
  float present = 0;       ///< waiting for the swap
  float endOfFrame = 0;    ///< end-of-frame routines, destruction, frame-end hooks
};

class DebugOverlay {
public:
  /// Sets Dear ImGui up on the window (desktop OpenGL only); false when it cannot.
  static bool Start(Window& window);
  static void Stop();
  static bool started();

  static bool visible();
  static void SetVisible(bool on);
  static void Toggle() { SetVisible(!visible()); }

  /// Draws the overlay into the back buffer when visible (the renderer calls it before it
  /// presents the frame).
  static void Draw();
  /// Called by the renderer around its drawing and presenting, for the phase times.
  static void MarkRenderTimes(double renderMs, double presentMs);
  static const FramePhaseTimes& lastFrame();

  /// The object the inspector shows (nullptr: none).
  static GameObject* selected();
  static void Select(GameObject* go);
};

}  // namespace engine
