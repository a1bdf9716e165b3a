#pragma once
/// The game's own pause (the pause panel, the back key, the game leaving the foreground during a
/// level): while it holds, the frame loop runs game time at 0 whatever `Time::timeScale` says, so
/// physics steps, animators on game time, routines waiting game seconds and delayed calls all
/// stop where they are, and resume exactly there. Real time runs on: `Update`, routines waiting
/// real seconds, animators on unscaled time, the ad overlays and the pacing bars.
/// `Time::timeScale` keeps the value game code gave it (a slow motion resumes as slow).
/// Sound is not touched here: the caller holds the level's sounds (AudioListener::pause).

namespace engine {

class GamePause {
public:
  static bool paused() { return paused_; }
  /// Holds (true) or releases (false) game time; repeated calls change nothing.
  static void Set(bool paused) { paused_ = paused; }
  /// The scale the frame loop applies to game time: 0 while paused, else Time::timeScale.
  static float EffectiveTimeScale();

private:
  static inline bool paused_ = false;
};

}  // namespace engine
