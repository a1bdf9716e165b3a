#pragma once
/// Frame time as game code reads it. Written only by the frame loop (and by game code for
/// `timeScale` and `fixedDeltaTime`).

namespace engine {

struct Time {
  /// Scaled seconds of the current frame (inside a physics step: the fixed step).
  static inline float deltaTime = 0.0f;
  /// Unscaled seconds of the current frame.
  static inline float unscaledDeltaTime = 0.0f;
  /// Seconds per physics step; may be changed while running (e.g. 1/50 or 1/60).
  static inline float fixedDeltaTime = 0.02f;
  /// Scale of game time; 0 pauses physics and scaled waits. [Limit: >= 0]
  static inline float timeScale = 1.0f;
  /// Longest scaled frame the loop accepts; longer frames are cut to this.
  static inline float maximumDeltaTime = 1.0f / 3.0f;
  /// Scaled seconds since start (physics steps see the fixed-step clock).
  static inline float time = 0.0f;
  static inline float fixedTime = 0.0f;
  static inline float unscaledTime = 0.0f;
  /// Real seconds since start; in the headless runner the sum of frame times, so runs repeat.
  static inline float realtimeSinceStartup = 0.0f;
  static inline int frameCount = 0;
  /// True while physics steps run.
  static inline bool inFixedTimeStep = false;

  /// Double-precision clocks the engine's waits compare against.
  static inline double timeD = 0.0;
  static inline double unscaledTimeD = 0.0;
  static inline double fixedTimeD = 0.0;

  /// Back to the start state (tests, fresh runs).
  static void Reset();
};

}  // namespace engine
