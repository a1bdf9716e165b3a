#include "streetfight/KeyboardInput.h"

#include "engine/core/GamePause.h"
#include "engine/input/Input.h"

using namespace engine;

REGISTER_COMPONENT(KeyboardInput)

namespace {
struct Binding {
  const char* action;
  KeyCode key;
  const char* pad;
};
const Binding kBindings[] = {
    {"Punch", KeyCode::J, "X"},  {"Kick", KeyCode::K, "Y"},       {"Jump", KeyCode::Space, "A"},
    {"Defend", KeyCode::L, "RB"}, {"Run", KeyCode::LeftShift, "LB"},
};
const std::string kActions[] = {"Punch", "Kick", "Jump", "Defend", "Run"};
// Direction keys also press the menus' navigation actions.
struct NavKey {
  KeyCode key, alt;
  int action;
};
const std::string kNavActions[] = {"Left", "Right", "Up", "Down"};
const NavKey kNavKeys[] = {{KeyCode::LeftArrow, KeyCode::A, 0},
                           {KeyCode::RightArrow, KeyCode::D, 1},
                           {KeyCode::UpArrow, KeyCode::W, 2},
                           {KeyCode::DownArrow, KeyCode::S, 3}};
}  // namespace

void KeyboardInput::Awake() {
  if (!inputmanager) inputmanager = GetComponent<InputManager>();
}

Vector2 KeyboardInput::ReadDirection() const {
  float x = 0, y = 0;
  if (Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A)) x -= 1;
  if (Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D)) x += 1;
  if (Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::W)) y += 1;
  if (Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::S)) y -= 1;
  Vector2 stick(Input::GetAxisRaw("LeftAnalogHorizontal"), Input::GetAxisRaw("LeftAnalogVertical"));
  // The stick counts only when the keys give no net direction. A stick at (0.8, 0.2) with a 0.3
  // dead zone snaps to (1, 0); (0.5, 0.5) becomes (1, 1) and is then scaled to about (0.71, 0.71).
  if (x == 0 && y == 0 && glm::length(stick) >= stickDeadZone) {
    x = std::fabs(stick.x) >= stickDeadZone ? (stick.x > 0 ? 1.0f : -1.0f) : 0.0f;
    y = std::fabs(stick.y) >= stickDeadZone ? (stick.y > 0 ? 1.0f : -1.0f) : 0.0f;
  }
  Vector2 d(x, y);
  float len = glm::length(d);
  return len > 0 ? d / len : d;
}

void KeyboardInput::Update() {
  if (!inputmanager || GamePause::paused()) return;  // a paused fight takes no moves
  Vector2 dir = ReadDirection();
  // Held keys report their direction every frame, as a polled keyboard does (the facing follows
  // the direction of the previous event, so a single event would leave the fighter unturned).
  if (dir != lastDir_ || dir != Vector2(0.0f)) {
    // A new horizontal press counts towards a double tap of that side.
    if (dir.x != 0 && dir.x != lastDir_.x)
      doubleTap_ = inputmanager->DetectDoubleTap(dir.x > 0 ? "Right" : "Left");
    if (dir.x == 0) doubleTap_ = false;
    lastDir_ = dir;
    InputManager::DirectionEvent(dir, doubleTap_);
  }
  for (size_t i = 0; i < std::size(kBindings); ++i) {
    const Binding& b = kBindings[i];
    bool down = Input::GetKeyDown(b.key) || Input::GetButtonDown(b.pad);
    bool up = Input::GetKeyUp(b.key) || Input::GetButtonUp(b.pad);
    if (down) inputmanager->OnTouchScreenInputEvent(kActions[i], BUTTONSTATE::PRESS);
    if (up) inputmanager->OnTouchScreenInputEvent(kActions[i], BUTTONSTATE::RELEASE);
  }
  for (const NavKey& n : kNavKeys)
    if (Input::GetKeyDown(n.key) || Input::GetKeyDown(n.alt))
      inputmanager->OnTouchScreenInputEvent(kNavActions[n.action], BUTTONSTATE::PRESS);
}
