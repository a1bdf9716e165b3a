/*
 * Lowers the global time scale for a span of real time, then sets it to the value from the
 * settings resource, not the one found at the start.
 */
#include "streetfight/CamSlowMotionDelay.h"

#include "engine/content/Assets.h"
#include "engine/core/Time.h"
#include "streetfight/GameSettings.h"

using namespace engine;

REGISTER_COMPONENT(CamSlowMotionDelay)

float CamSlowMotionDelay::SettingsTimeScale() {
  if (Resources::Find("GameSettings").empty()) return 1.0f;
  auto settings = Resources::Load<GameSettings>("GameSettings");
  return settings ? settings->timeScale : 1.0f;
}

void CamSlowMotionDelay::StartSlowMotionDelay(float duration) {
  // The old routine would otherwise restore the time scale in the middle of the new slow motion.
  StopAllRoutines();
  StartRoutine(SlowMotion(duration));
}

Routine CamSlowMotionDelay::SlowMotion(float duration) {
  Time::timeScale = slowMotionTimeScale;
  // Scaled time would stretch the wait: at scale 0.2, 0.2 s would last 1 s.
  float start = Time::realtimeSinceStartup;
  while (Time::realtimeSinceStartup < start + duration) co_await Wait::NextFrame();
  Time::timeScale = SettingsTimeScale();
}
