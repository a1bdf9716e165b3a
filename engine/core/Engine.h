#pragma once
/// The frame loop: one function, named phases, capped physics steps, destruction last.
#include <vector>

namespace engine {

/// Points of the frame where the other engine libraries plug in.
enum class FrameHook {
  PlatformEvents,   // 1. input, window, pause/resume, the main-thread queue
  SceneActivation,  // 2. pending scene loads become the active scene
  FixedAnimators,   // 3b. animators in physics mode
  PhysicsStep,      // 3c. the physics world steps
  PhysicsCallbacks, // 3d. trigger and collision callbacks
  Animators,        // 6. animators in normal mode
  Render,           // 8. draw
  FrameEnd,         // 11. after destruction: preference commits, traces
};

class Engine {
public:
  using HookFn = void (*)();
  /// Registers a function for a point of the frame; each is called once per frame (or step).
  static void AddHook(FrameHook where, HookFn fn);
  static void RemoveHook(FrameHook where, HookFn fn);

  /// Runs one frame of `unscaledDelta` seconds (cut to Time::maximumDeltaTime).
  static void Frame(float unscaledDelta);
  /// Most physics steps one frame may run; the rest of the time is dropped.
  static inline int maxFixedStepsPerFrame = 20;
  /// Number of physics steps the last frame ran.
  static int lastFixedSteps();

  /// Fresh time, routines, objects and scenes (tests and new runs); hooks stay.
  static void Reset();
  /// Calls OnApplicationQuit everywhere and sets quitRequested.
  static void Quit();
  static inline bool quitRequested = false;
};

}  // namespace engine
