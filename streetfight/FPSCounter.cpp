/*
 * Decides once, at start, whether the display stays: without settings, or with the option off, it
 * destroys its own object. Otherwise a routine repeatedly counts the frames between two readings
 * and writes the rate to the label.
 */
#include "streetfight/FPSCounter.h"

#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "streetfight/GameSettings.h"

using namespace engine;

REGISTER_COMPONENT(FPSCounter)

void FPSCounter::Start() {
  text = Ref<Text>(GetComponent<Text>());
  auto settings = GameSettings::Load();
  if (settings && settings->showFPSCounter) {
    if (text) text->SetEnabled(true);
    StartRoutine(FPS());
  } else {
    World::Destroy(gameObject());
  }
}

Routine FPSCounter::FPS() {
  int lastFrame = Time::frameCount;
  float lastTime = Time::realtimeSinceStartup;
  for (;;) {
    co_await Wait::Seconds(frequency);
    float elapsed = Time::realtimeSinceStartup - lastTime;
    int frames = Time::frameCount - lastFrame;
    // 30 frames in 0.5 s give 60; dividing by measured real time keeps the rate right when time
    // scaling stretches the wait.
    FramesPerSec = elapsed > 0.0f ? int(std::lround(float(frames) / elapsed)) : 0;
    if (text) text->text = "FPS:" + std::to_string(FramesPerSec);
    lastFrame = Time::frameCount;
    lastTime = Time::realtimeSinceStartup;
  }
}
