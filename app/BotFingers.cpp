/*
 * Keeps a small record for each bot finger and turns presses, moves and lifts into injected
 * touches, reporting each one to the recorder if set. A finger is lifted where it was last put, so
 * its position is stored with it. BeginFrame has to come before the frame's presses, because it
 * ends earlier taps and frees their fingers.
 */
#include "app/BotFingers.h"

#include <string>

#include "app/InputInjection.h"
#include "engine/core/Debug.h"
#include "engine/input/Screen.h"
#include "engine/ui/EventSystem.h"

namespace app {

using namespace engine;

namespace {
// Touch ids of the bot's fingers (scripted touches use 0..99).
constexpr int kFirstId = 60;
// Reference-canvas pixels the stick thumb moves from the centre: past the knob's reach.
constexpr float kStickPush = 120.0f;

}  // namespace

void BotFingers::Inject(int f, const char* phase, float x, float y) {
  std::string error;
  if (!InjectTouch(kFirstId + f, phase, x, y, error)) Debug::LogError("bot: " + error);
  if (recorder_) recorder_(kFirstId + f, phase, x, y);
}

// Scales the screen point to the 1920x1080 reference that Inject takes: in a 1280x720 window, x
// 640 becomes 960. On false x and y stay unset, so callers must check the result first.
bool BotFingers::CentreOf(GameObject* go, float& x, float& y) {
  Vector2 at;
  if (!go || !go->activeInHierarchy() || !EventSystem::ScreenPointOf(go, at)) return false;
  x = at.x * 1920.0f / float(Screen::width);
  y = at.y * 1080.0f / float(Screen::height);
  return true;
}

void BotFingers::Press(int f, float x, float y) {
  Finger& g = fingers_[size_t(f)];
  g.down = true;
  g.x = x;
  g.y = y;
  Inject(f, "down", x, y);
}

void BotFingers::Move(int f, float x, float y) {
  Finger& g = fingers_[size_t(f)];
  g.x = x;
  g.y = y;
  Inject(f, "move", x, y);
}

void BotFingers::Lift(int f) {
  Finger& g = fingers_[size_t(f)];
  // A finger that is up sends no second "up", which lets LiftAll and Stick call this freely.
  if (!g.down) return;
  Inject(f, "up", g.x, g.y);
  g = Finger{};
}

void BotFingers::BeginFrame() {
  for (int f = 0; f < kFingers; ++f)
    if (fingers_[size_t(f)].tap) Lift(f);
}

bool BotFingers::Tap(GameObject* go, int f) {
  float x, y;
  if (!Valid(f) || fingers_[size_t(f)].down || !CentreOf(go, x, y)) return false;
  Press(f, x, y);
  fingers_[size_t(f)].tap = true;
  return true;
}

void BotFingers::Hold(GameObject* go, int f, bool down) {
  if (!Valid(f)) return;
  if (!down) {
    Lift(f);
    return;
  }
  float x, y;
  if (!fingers_[size_t(f)].down && CentreOf(go, x, y)) Press(f, x, y);
}

void BotFingers::Stick(GameObject* go, int f, Vector2 dir) {
  if (!Valid(f)) return;
  Finger& g = fingers_[size_t(f)];
  if (dir.x == 0.0f && dir.y == 0.0f) {
    Lift(f);
    return;
  }
  float cx, cy;
  if (!CentreOf(go, cx, cy)) {
    Lift(f);
    return;
  }
  if (!g.down) {
    Press(f, cx, cy);  // a press on the centre is no push; the push follows next frame
    return;
  }
  // The push alternates between 121 and 120 pixels. From a centre of (300, 800) with dir (0, 1)
  // the first move goes to (300, 679): y is subtracted because reference y grows downwards.
  g.jiggle ^= 1;
  float push = kStickPush + float(g.jiggle);
  Move(f, cx + dir.x * push, cy - dir.y * push);
}

void BotFingers::LiftAll() {
  for (int f = 0; f < kFingers; ++f) Lift(f);
}

}  // namespace app
