#pragma once
/// A temporary slow motion of the whole game (a hard hit, the end of a level), timed in real time.
#include "engine/core/GameObject.h"

class CamSlowMotionDelay : public engine::Behaviour {
  COMPONENT(CamSlowMotionDelay, engine::Behaviour)
public:
  float slowMotionTimeScale = 0.2f;  ///< time scale while slowed [Limit: >= 0]
  FIELDS(slowMotionTimeScale)

  /// Slows the game for `duration` real seconds, replacing a running slow motion.
  void StartSlowMotionDelay(float duration);
  OPERATIONS(StartSlowMotionDelay)

  /// The time scale of the "GameSettings" resource, or 1 when it cannot be loaded.
  static float SettingsTimeScale();

private:
  engine::Routine SlowMotion(float duration);
};
