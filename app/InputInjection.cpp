/*
 * Feeds keys, pad input, touches, focus changes and network state into the engine as if a device
 * had sent them. Calls that can be given a bad name, phase, id or path return false and fill in
 * error; the rest return nothing. Touches come either as raw ids with reference coordinates, or as
 * taps on an object's path, which draw their ids from a separate range and must be ended with
 * InjectTapUp.
 */
#include "app/InputInjection.h"

#include <SDL.h>

#include "app/ObjectPaths.h"
#include "engine/core/PlatformEvents.h"
#include "engine/platform/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/EventSystem.h"

namespace app {

using namespace engine;

namespace {
// Scripted fingers for taps use ids no real finger gets.
int g_nextTapFinger = 100;
// Each tap's id and screen point while it is down, so that the release lands where the press did
// even if the object has since moved or gone.
std::vector<std::pair<int, Vector2>> g_tapsDown;

// Each axis is scaled on its own: in a 1280x720 window (960, 540) becomes (640, 360).
Vector2 FromReference(float x, float y) {
  return {x * float(Screen::width) / 1920.0f, y * float(Screen::height) / 1080.0f};
}
}  // namespace

bool InjectKey(const std::string& name, bool down, std::string& error) {
  if (Input::InjectKey(name, down)) return true;
  error = "unknown key \"" + name + "\"";
  return false;
}

bool InjectPadButton(const std::string& name, bool down, std::string& error) {
  // "Connection": the pad plugged in (down) or pulled out (up).
  if (name == "Connection") {
    Input::InjectPadConnection(down);
    return true;
  }
  if (Input::InjectPadButton(name, down)) return true;
  error = "unknown gamepad button \"" + name + "\"";
  return false;
}

bool InjectAxis(const std::string& name, float value, std::string& error) {
  if (Input::InjectPadAxis(name, value)) return true;
  error = "unknown gamepad axis \"" + name + "\"";
  return false;
}

bool InjectTouch(int id, const std::string& phase, float x, float y, std::string& error) {
  TouchPhase p;
  if (phase == "down") p = TouchPhase::Began;
  else if (phase == "move") p = TouchPhase::Moved;
  else if (phase == "up") p = TouchPhase::Ended;
  else {
    error = "touch phase must be down, move or up, got \"" + phase + "\"";
    return false;
  }
  // Ids from 100 up belong to InjectTapDown, so a raw touch cannot collide with a tap that is
  // still down.
  if (id < 0 || id >= 100) {
    error = "touch ids are 0..99";
    return false;
  }
  Input::InjectTouch(id, p, FromReference(x, y));
  return true;
}

bool InjectTapDown(const std::string& path, int& id, std::string& error) {
  GameObject* go = FindByPath(path);
  if (!go) {
    error = "tap: no object at " + path;
    return false;
  }
  Vector2 at;
  if (!go->activeInHierarchy() || !EventSystem::ScreenPointOf(go, at)) {
    error = "tap: " + path + " is not an active user-interface object";
    return false;
  }
  id = g_nextTapFinger++;
  // Ids run from 100 to 1000 and then start again.
  if (g_nextTapFinger > 1000) g_nextTapFinger = 100;
  Input::InjectTouch(id, TouchPhase::Began, at);
  g_tapsDown.emplace_back(id, at);
  return true;
}

// An id that is not down is ignored, so a second release sends nothing.
void InjectTapUp(int id) {
  for (size_t i = 0; i < g_tapsDown.size(); ++i)
    if (g_tapsDown[i].first == id) {
      Input::InjectTouch(id, TouchPhase::Ended, g_tapsDown[i].second);
      g_tapsDown.erase(g_tapsDown.begin() + long(i));
      return;
    }
}

void InjectFocus(bool focused) {
  // The braces zero the event, so fields not set here are not left with random contents.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  PlatformEvents::Dispatch(e);  // the window's own path
}

void InjectNetwork(bool online) { Application::SetOffline(!online); }

}  // namespace app
