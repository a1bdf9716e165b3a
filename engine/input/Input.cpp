/*
 * Collects keyboard, mouse, touch and gamepad events as they arrive and turns them once a frame
 * into a snapshot that game code reads. SDL events and the Inject calls change live state through
 * shared apply functions, which also record press and release edges in pending arrays. NewFrame
 * copies live and pending state to the published side, clears what was pending, then evaluates the
 * named axes from what it just published. Key, axis, touch and mouse reads look at the published
 * side, so their answers agree until the next NewFrame. Everything sits in one State object
 * without locking, so events, NewFrame and reads must share a thread.
 */
#include "engine/input/Input.h"

// Index
// - State: keys, the real mouse, fingers, gamepads, the map's entries and name groups
// - SDL <-> key code tables
// - Applying events (one function per device; SDL events and injections both end here)
// - NewFrame: publishing one frame's input
// - Reads
// - Injection

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/PlatformEvents.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/input/VirtualInput.h"

namespace engine {
namespace {

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

constexpr int kMaxFingers = 16;
constexpr SDL_TouchID kInjectedTouchDevice = -1000;  // touches from InjectTouch keep their finger id
constexpr SDL_TouchID kMouseTouchDevice = -1001;     // the mouse acting as a finger
// Slot n gets the id -100 - n, so slot 2 is -102. SDL's own instance ids are not negative, so a
// real pad cannot match one of these.
constexpr SDL_JoystickID kInjectedPadBase = -100;    // instance ids of pads that only exist in injections

// One touch from press to release. The slot stays used after the finger lifts, until
// PublishTouches has reported the end; only then can another finger take it.
struct Finger {
  bool used = false;
  int id = 0;
  SDL_TouchID device = 0;
  SDL_FingerID sdlFinger = 0;
  // pos is live, start is where the finger came down, and published is the position last reported,
  // from which the next deltaPosition is measured.
  Vector2 pos{0.0f}, start{0.0f}, published{0.0f};
  bool began = false, ended = false, canceled = false;
  // Chosen once, in FingerDown. When the primary finger lifts, a finger still on the screen does
  // not take the role over.
  bool primary = false;  // drives the simulated mouse
};

// A gamepad slot. Its index in State::pads is the pad number that game code uses, so a pad keeps
// its slot while it is connected.
struct Pad {
  bool used = false;
  SDL_JoystickID instance = 0;
  // Owned by the slot: PadRemoved and Input::Reset close it. It stays null for pads made by
  // injection or by an event that came before the device was added.
  SDL_GameController* controller = nullptr;
  float axes[kPadAxisCount] = {};
  float published[kPadAxisCount] = {};
  bool buttons[kJoystickButtons] = {};
};

// The result for one InputAxis of the map. value persists between frames because key axes ease
// from the previous value.
struct EntryState {
  float value = 0.0f;
  float raw = 0.0f;
  bool held = false, down = false, up = false;
};

// Entries of the map that share a name, for example keys and a stick both called "Horizontal".
// Reads by name see the merged result that PublishAxes writes here.
struct Group {
  std::string name;
  // Indices into State::axes and State::entries, which run in parallel. They hold only until the
  // map changes, when BuildGroups makes them anew.
  std::vector<size_t> entries;
  float value = 0.0f, raw = 0.0f;
  bool held = false, down = false, up = false;
};

struct State {
  Input::Device lastDevice = Input::Device::Touch;
  // The pend counters grow as events arrive; NewFrame moves them to the pub counters and sets them
  // back to zero.
  int pendConnected = 0, pendDisconnected = 0, pubConnected = 0, pubDisconnected = 0;
  // keys: live state, edges since the last publish, published state
  bool held[kKeyCodeCount] = {};
  // Edges are kept apart from held so that a key pressed and released between two frames still
  // shows: that frame has down and up both true while held is false.
  bool pendDown[kKeyCodeCount] = {};
  bool pendUp[kKeyCodeCount] = {};
  bool pubHeld[kKeyCodeCount] = {};
  bool pubDown[kKeyCodeCount] = {};
  bool pubUp[kKeyCodeCount] = {};
  bool pubAnyHeld = false, pubAnyDown = false;

  // mouseLive collects motion, wheel and edges between frames; mousePub is the copy that reads
  // return.
  MouseDevice mouseLive, mousePub;
  Vector2 pointerPos{0.0f};  // mouse position including the simulation by touches
  Vector2 pointerPosPub{0.0f};

  Finger fingers[kMaxFingers];
  // Only the first touchCount elements belong to the current frame; the rest are leftovers from
  // earlier ones.
  Touch touches[kMaxFingers];
  int touchCount = 0;

  Pad pads[Input::kMaxPads];

  std::vector<InputAxis> axes;
  std::vector<EntryState> entries;
  std::vector<Group> groups;
};

// The state is a local static, built on first use, because g_installed already needs it while the
// program's globals are being initialized.
State& S() {
  static State s;
  return s;
}

// Must run after each change to s.axes, since entries and group indices depend on its size and
// order. Smoothed values restart at zero. Groups keep the order in which their names first appear.
void BuildGroups(State& s) {
  s.groups.clear();
  s.entries.assign(s.axes.size(), EntryState{});
  for (size_t i = 0; i < s.axes.size(); ++i) {
    Group* g = nullptr;
    for (auto& x : s.groups)
      if (x.name == s.axes[i].name) g = &x;
    if (!g) {
      s.groups.push_back(Group{});
      // Taken again after push_back, which may move the vector's elements; g is not carried over
      // to the next axis for the same reason.
      g = &s.groups.back();
      g->name = s.axes[i].name;
    }
    g->entries.push_back(i);
  }
}

// A linear search with an exact, case-sensitive match; null when the map has no such name. The
// pointer is good until BuildGroups runs again.
const Group* FindGroup(std::string_view name) {
  for (const auto& g : S().groups)
    if (g.name == name) return &g;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// SDL <-> key code tables
// ---------------------------------------------------------------------------------------------

struct KeyPair {
  SDL_Keycode sdl;
  KeyCode key;
};

// Keys whose SDL code is not their key code (printable ASCII keys share their numbers).
constexpr KeyPair kKeyTable[] = {
    {SDLK_KP_0, KeyCode::Keypad0},
    {SDLK_KP_1, KeyCode::Keypad1},
    {SDLK_KP_2, KeyCode::Keypad2},
    {SDLK_KP_3, KeyCode::Keypad3},
    {SDLK_KP_4, KeyCode::Keypad4},
    {SDLK_KP_5, KeyCode::Keypad5},
    {SDLK_KP_6, KeyCode::Keypad6},
    {SDLK_KP_7, KeyCode::Keypad7},
    {SDLK_KP_8, KeyCode::Keypad8},
    {SDLK_KP_9, KeyCode::Keypad9},
    {SDLK_KP_PERIOD, KeyCode::KeypadPeriod},
    {SDLK_KP_DIVIDE, KeyCode::KeypadDivide},
    {SDLK_KP_MULTIPLY, KeyCode::KeypadMultiply},
    {SDLK_KP_MINUS, KeyCode::KeypadMinus},
    {SDLK_KP_PLUS, KeyCode::KeypadPlus},
    {SDLK_KP_ENTER, KeyCode::KeypadEnter},
    {SDLK_KP_EQUALS, KeyCode::KeypadEquals},
    {SDLK_UP, KeyCode::UpArrow},
    {SDLK_DOWN, KeyCode::DownArrow},
    {SDLK_RIGHT, KeyCode::RightArrow},
    {SDLK_LEFT, KeyCode::LeftArrow},
    {SDLK_INSERT, KeyCode::Insert},
    {SDLK_HOME, KeyCode::Home},
    {SDLK_END, KeyCode::End},
    {SDLK_PAGEUP, KeyCode::PageUp},
    {SDLK_PAGEDOWN, KeyCode::PageDown},
    {SDLK_F1, KeyCode::F1},
    {SDLK_F2, KeyCode::F2},
    {SDLK_F3, KeyCode::F3},
    {SDLK_F4, KeyCode::F4},
    {SDLK_F5, KeyCode::F5},
    {SDLK_F6, KeyCode::F6},
    {SDLK_F7, KeyCode::F7},
    {SDLK_F8, KeyCode::F8},
    {SDLK_F9, KeyCode::F9},
    {SDLK_F10, KeyCode::F10},
    {SDLK_F11, KeyCode::F11},
    {SDLK_F12, KeyCode::F12},
    {SDLK_F13, KeyCode::F13},
    {SDLK_F14, KeyCode::F14},
    {SDLK_F15, KeyCode::F15},
    {SDLK_NUMLOCKCLEAR, KeyCode::Numlock},
    {SDLK_CAPSLOCK, KeyCode::CapsLock},
    {SDLK_SCROLLLOCK, KeyCode::ScrollLock},
    {SDLK_RSHIFT, KeyCode::RightShift},
    {SDLK_LSHIFT, KeyCode::LeftShift},
    {SDLK_RCTRL, KeyCode::RightControl},
    {SDLK_LCTRL, KeyCode::LeftControl},
    {SDLK_RALT, KeyCode::RightAlt},
    {SDLK_LALT, KeyCode::LeftAlt},
    {SDLK_LGUI, KeyCode::LeftWindows},
    {SDLK_RGUI, KeyCode::RightWindows},
    {SDLK_MODE, KeyCode::AltGr},
    {SDLK_HELP, KeyCode::Help},
    {SDLK_PRINTSCREEN, KeyCode::Print},
    {SDLK_SYSREQ, KeyCode::SysReq},
    {SDLK_PAUSE, KeyCode::Pause},
    {SDLK_MENU, KeyCode::Menu},
    {SDLK_APPLICATION, KeyCode::Menu},
    {SDLK_CLEAR, KeyCode::Clear},
};

// Codes 8 to 127 pass straight through, except 'A' to 'Z': SDL reports letter keys by their
// lowercase codes. Anything else must be in kKeyTable or becomes None, which ApplyKey ignores.
KeyCode FromSdlKey(SDL_Keycode k) {
  if ((k >= 8 && k <= 127) && !(k >= 'A' && k <= 'Z')) return KeyCode(k);
  for (const KeyPair& p : kKeyTable)
    if (p.sdl == k) return p.key;
  return KeyCode::None;
}

// The reverse lookup returns the first match in kKeyTable, so KeyCode::Menu, which is listed
// twice, gives SDLK_MENU and not SDLK_APPLICATION.
SDL_Keycode ToSdlKey(KeyCode key) {
  int k = int(key);
  if (k >= 8 && k <= 127) return SDL_Keycode(k);
  for (const KeyPair& p : kKeyTable)
    if (p.key == key) return p.sdl;
  return SDLK_UNKNOWN;
}

// Gamepad button numbers (the n of JoystickButtonN) of SDL's controller buttons.
int PadButtonNumber(int sdlButton) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
      return 0;
    case SDL_CONTROLLER_BUTTON_B:
      return 1;
    case SDL_CONTROLLER_BUTTON_X:
      return 2;
    case SDL_CONTROLLER_BUTTON_Y:
      return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return 5;
    case SDL_CONTROLLER_BUTTON_BACK:
      return 6;
    case SDL_CONTROLLER_BUTTON_START:
      return 7;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return 9;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return 10;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return 11;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return 12;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return 13;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return 14;
    case SDL_CONTROLLER_BUTTON_MISC1:
      return 15;
    case SDL_CONTROLLER_BUTTON_PADDLE1:
      return 16;
    case SDL_CONTROLLER_BUTTON_PADDLE2:
      return 17;
    case SDL_CONTROLLER_BUTTON_PADDLE3:
      return 18;
    case SDL_CONTROLLER_BUTTON_PADDLE4:
      return 19;
    default:
      // PadButton drops -1, so controller buttons without a number have no effect.
      return -1;
  }
}

// Inverts PadButtonNumber by trying each SDL button, which keeps the switch above the single
// source of the numbering. Returns -1 for a number that no button has.
int SdlPadButton(int number) {
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
    if (PadButtonNumber(b) == number) return b;
  return -1;
}

// A button name accepted by InjectPadButton and the SDL button it stands for.
struct PadName {
  const char* name;
  int sdl;
};

// The names are matched exactly, including case. Other buttons, such as the paddles, have no name
// here and can be injected by key code instead.
constexpr PadName kPadButtons[] = {
    {"A", SDL_CONTROLLER_BUTTON_A},
    {"B", SDL_CONTROLLER_BUTTON_B},
    {"X", SDL_CONTROLLER_BUTTON_X},
    {"Y", SDL_CONTROLLER_BUTTON_Y},
    {"LB", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {"RB", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {"Back", SDL_CONTROLLER_BUTTON_BACK},
    {"Start", SDL_CONTROLLER_BUTTON_START},
    {"Guide", SDL_CONTROLLER_BUTTON_GUIDE},
    {"LeftStickClick", SDL_CONTROLLER_BUTTON_LEFTSTICK},
    {"RightStickClick", SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    {"DPadUp", SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"DPadDown", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"DPadLeft", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"DPadRight", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

// ---------------------------------------------------------------------------------------------
// Applying events
// ---------------------------------------------------------------------------------------------

void ApplyKey(int k, bool down) {
  // Keys, mouse buttons and pad buttons all end here, because they share one KeyCode index space.
  // Index 0 and values outside the arrays are ignored.
  State& s = S();
  if (k <= 0 || k >= kKeyCodeCount) return;
  // Only a real change of state leaves an edge, so a repeated press or a release without a press
  // does nothing. Callers rely on this: PadButton, for one, resends the combined button state each
  // time.
  if (down && !s.held[k]) {
    s.held[k] = true;
    s.pendDown[k] = true;
    // Mouse buttons count as the Touch device, so clicking does not switch lastDevice to
    // KeysOrPad.
    bool mouse = k >= int(KeyCode::Mouse0) && k <= int(KeyCode::Mouse6);
    s.lastDevice = mouse ? Input::Device::Touch : Input::Device::KeysOrPad;
  } else if (!down && s.held[k]) {
    s.held[k] = false;
    s.pendUp[k] = true;
  }
}

// Window points (origin top left) to screen pixels (origin bottom left).
Vector2 FromWindowPoints(float x, float y) {
  float ppp = Screen::pixelsPerPoint;
  // With 2 pixels per point and a height of 1000, the window point (10, 100) becomes the pixel
  // (20, 800).
  return {x * ppp, float(Screen::height) - y * ppp};
}

// The inverse of FromWindowPoints, used by injections to express the current mouse position in the
// units an SDL mouse event carries.
Vector2 ToWindowPoints(Vector2 screen) {
  float ppp = Screen::pixelsPerPoint;
  return {screen.x / ppp, (float(Screen::height) - screen.y) / ppp};
}

// ---- fingers ----

Finger* FindFinger(SDL_TouchID device, SDL_FingerID f) {
  // Skips fingers that have ended but are not yet published. If the same SDL finger comes down
  // again in that gap, it starts a new touch and leaves the old one's end intact.
  for (Finger& x : S().fingers)
    if (x.used && !x.ended && x.device == device && x.sdlFinger == f) return &x;
  return nullptr;
}

// Counts ended fingers too, since their id still has to appear in one more published touch.
bool FingerIdInUse(int id) {
  for (const Finger& x : S().fingers)
    if (x.used && x.id == id) return true;
  return false;
}

// Ended fingers do not count here, so a new touch can drive the simulated mouse right after the
// last one lifts.
bool OtherFingerActive(const Finger* self) {
  for (const Finger& x : S().fingers)
    if (&x != self && x.used && !x.ended) return true;
  return false;
}

// requestedId is honoured when it is not negative and still free; otherwise the finger gets the
// lowest free id. With ids 0 and 2 in use, the new one gets 1.
void FingerDown(SDL_TouchID device, SDL_FingerID f, Vector2 pos, int requestedId) {
  State& s = S();
  s.lastDevice = Input::Device::Touch;
  // A second down for a finger that is already down only moves it; its id, start and phase stay as
  // they were.
  if (Finger* x = FindFinger(device, f)) {
    x->pos = pos;
    return;
  }
  Finger* slot = nullptr;
  for (Finger& x : s.fingers)
    if (!x.used) {
      slot = &x;
      break;
    }
  // With all slots taken the touch is dropped, and its later move and up events find no finger and
  // are ignored too.
  if (!slot) return;  // more fingers than any screen reports
  int id = requestedId;
  if (id < 0 || FingerIdInUse(id)) {
    id = 0;
    while (FingerIdInUse(id)) ++id;
  }
  *slot = Finger{};
  slot->used = true;
  slot->id = id;
  slot->device = device;
  slot->sdlFinger = f;
  // All three start equal, so nothing counts as movement until the finger actually moves.
  slot->pos = slot->start = slot->published = pos;
  slot->began = true;
  // Only a finger that lands while no other is down becomes the simulated mouse. The mouse's own
  // finger is excluded because MouseButton has already set Mouse0 and the pointer.
  if (Input::simulateMouseWithTouches && device != kMouseTouchDevice && !OtherFingerActive(slot)) {
    slot->primary = true;
    s.pointerPos = pos;
    ApplyKey(int(KeyCode::Mouse0), true);
  }
}

// A move for an unknown finger is ignored rather than starting a touch. Several moves in one frame
// collapse into the last position.
void FingerMove(SDL_TouchID device, SDL_FingerID f, Vector2 pos) {
  Finger* x = FindFinger(device, f);
  if (!x) return;
  x->pos = pos;
  if (x->primary) S().pointerPos = pos;
}

void FingerUp(SDL_TouchID device, SDL_FingerID f, Vector2 pos, bool canceled) {
  Finger* x = FindFinger(device, f);
  if (!x) return;
  x->pos = pos;
  // The slot is only marked here. PublishTouches frees it after reporting the end, which may be
  // two frames away if the press has not been published yet.
  x->ended = true;
  x->canceled = canceled;
  if (x->primary) {
    S().pointerPos = pos;
    ApplyKey(int(KeyCode::Mouse0), false);
  }
}

Vector2 FingerPosition(const SDL_TouchFingerEvent& e) {
  // SDL gives finger positions as fractions of the window with y growing downwards. A y of 0.25 on
  // a height of 1000 becomes 750.
  return {e.x * float(Screen::width), float(Screen::height) - e.y * float(Screen::height)};
}

// ---- the mouse ----

void MouseButton(int index, bool down, Vector2 pos) {
  State& s = S();
  // The button event carries a position of its own, so the pointer is right even if no motion
  // event came first.
  s.mouseLive.present = true;
  s.mouseLive.position = pos;
  s.pointerPos = pos;
  ApplyKey(int(KeyCode::Mouse0) + index, down);
  // MouseDevice tracks only three buttons; the extra ones exist just as key codes.
  if (index < 3) {
    bool& held = s.mouseLive.held[index];
    // The edges compare against the old held value, so held must be updated after both tests.
    if (down && !held) s.mouseLive.down[index] = true;
    if (!down && held) s.mouseLive.up[index] = true;
    held = down;
  }
  // The mouse finger uses its own device id and SDL finger 0. It asks for touch id 0 and gets
  // another if a real finger holds that one.
  if (index == 0 && Input::simulateTouchWithMouse) {
    if (down)
      FingerDown(kMouseTouchDevice, 0, pos, 0);
    else
      FingerUp(kMouseTouchDevice, 0, pos, false);
  }
}

void MouseMove(Vector2 pos, Vector2 delta) {
  State& s = S();
  s.mouseLive.present = true;
  s.mouseLive.position = pos;
  // Summed, not replaced, as several motion events can arrive in one frame. NewFrame sets it back
  // to zero.
  s.mouseLive.delta += delta;
  s.pointerPos = pos;
  // FingerMove finds a finger only while the left button is down, so hovering produces no touch.
  if (Input::simulateTouchWithMouse) FingerMove(kMouseTouchDevice, 0, pos);
}

// ---- gamepads ----

Pad* PadFor(SDL_JoystickID instance, bool create) {
  // Looks for the instance among all slots before taking a free one, so a pad cannot end up in two
  // slots. Returns null when it is unknown and create is false, or when the slots are full.
  State& s = S();
  for (Pad& p : s.pads)
    if (p.used && p.instance == instance) return &p;
  if (!create) return nullptr;
  for (Pad& p : s.pads)
    if (!p.used) {
      p = Pad{};
      p.used = true;
      p.instance = instance;
      return &p;
    }
  return nullptr;
}

// p must point into State::pads, since the index comes from pointer subtraction.
int PadIndex(const Pad* p) { return int(p - S().pads); }

void PadButton(Pad& p, int number, bool down) {
  if (number < 0 || number >= kJoystickButtons) return;
  State& s = S();
  // Set before the loop below, which must already see this pad's new state.
  p.buttons[number] = down;
  ApplyKey(int(JoystickButton(number, PadIndex(&p))), down);
  // The button code without a pad number is held while at least one pad holds the button. If pads
  // 0 and 1 both hold button 0 and pad 0 lets go, JoystickButton0 stays held.
  bool any = false;
  for (const Pad& q : s.pads) any = any || (q.used && q.buttons[number]);
  ApplyKey(int(JoystickButton(number)), any);
  // The d-pad also reads as two axes.
  if (number >= 11 && number <= 14) {
    // Right minus left and up minus down, so opposite directions pressed together cancel to 0.
    p.axes[int(PadAxis::DPadX)] = float(p.buttons[14]) - float(p.buttons[13]);
    p.axes[int(PadAxis::DPadY)] = float(p.buttons[11]) - float(p.buttons[12]);
  }
}

void PadAxisMotion(Pad& p, int sdlAxis, int16_t value) {
  // The int16 range is lopsided: -32768 / 32767 falls just below -1, hence the clamp.
  float v = std::clamp(float(value) / 32767.0f, -1.0f, 1.0f);
  // Small readings do not count as use of the pad, so a stick resting slightly off centre leaves
  // lastDevice alone.
  if (std::fabs(v) > 0.5f) S().lastDevice = Input::Device::KeysOrPad;
  switch (sdlAxis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      p.axes[int(PadAxis::LeftX)] = v;
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      // The sign is flipped so that up is positive, matching DPadY.
      p.axes[int(PadAxis::LeftY)] = -v;
      break;  // SDL: down positive
    case SDL_CONTROLLER_AXIS_RIGHTX:
      p.axes[int(PadAxis::RightX)] = v;
      break;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      p.axes[int(PadAxis::RightY)] = -v;
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      p.axes[int(PadAxis::TriggerLeft)] = std::max(0.0f, v);
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      p.axes[int(PadAxis::TriggerRight)] = std::max(0.0f, v);
      break;
    default:
      break;
  }
}

void PadRemoved(Pad& p) {
  // Buttons are released through PadButton before the slot is cleared. Otherwise their key codes
  // would stay held with no pad left to release them.
  for (int b = 0; b < kJoystickButtons; ++b)
    if (p.buttons[b]) PadButton(p, b, false);
  if (p.controller) SDL_GameControllerClose(p.controller);
  // Also zeroes the published axes, so GetPadAxis reads 0 for this slot at once, without waiting
  // for NewFrame.
  p = Pad{};
}

// ---------------------------------------------------------------------------------------------
// NewFrame helpers
// ---------------------------------------------------------------------------------------------

void PublishTouches(State& s) {
  // Rebuilds the touch list from the finger slots, giving each used finger one phase per frame.
  s.touchCount = 0;
  float dt = Time::unscaledDeltaTime;
  for (Finger& f : s.fingers) {
    if (!f.used) continue;
    Touch& t = s.touches[s.touchCount++];
    t = Touch{};
    t.fingerId = f.id;
    t.position = f.pos;
    t.rawPosition = f.start;
    t.deltaTime = dt;
    // Began comes first so that a tap shorter than a frame still gives Began in one frame and
    // Ended or Canceled in the next.
    if (f.began) {
      t.phase = TouchPhase::Began;
      f.began = false;  // an end that came with it is published next frame
    } else if (f.ended) {
      t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      t.deltaPosition = f.pos - f.published;
      // Frees the slot and the touch id now that the end has been reported.
      f.used = false;
    } else {
      t.deltaPosition = f.pos - f.published;
      t.phase = t.deltaPosition != Vector2(0.0f) ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    // Also done for Began: movement between the press and its first publish is part of position
    // and must not turn up in the next frame's delta.
    f.published = f.pos;
  }
  // Ascending finger ids: the order game code sees does not depend on slot reuse.
  std::sort(s.touches, s.touches + s.touchCount,
            [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
}

float PadValue(const State& s, const InputAxis& a) {
  // An axis number outside the pad's range reads as centred.
  if (a.axis < 0 || a.axis >= kPadAxisCount) return 0.0f;
  float best = 0.0f;
  for (int i = 0; i < Input::kMaxPads; ++i) {
    // joyNum counts pads from 1, so 2 means slot 1. Zero or less takes whichever pad is pushed
    // furthest.
    if (!s.pads[i].used || (a.joyNum > 0 && a.joyNum != i + 1)) continue;
    float v = s.pads[i].published[a.axis];
    // Compares sizes but keeps the sign: 0.6 and -0.8 give -0.8. On a tie the lower slot wins.
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return best;
}

void UpdateEntry(const State& s, const InputAxis& a, EntryState& e, float dt) {
  // Stick axes have no press events, so their down and up edges come from comparing with last
  // frame's held. It must be read before e is overwritten.
  bool wasHeld = e.held;
  switch (a.type) {
    case AxisType::KeyOrMouseButton: {
      auto heldKey = [&](KeyCode k) { return k != KeyCode::None && s.pubHeld[int(k)]; };
      auto downKey = [&](KeyCode k) { return k != KeyCode::None && s.pubDown[int(k)]; };
      auto upKey = [&](KeyCode k) { return k != KeyCode::None && s.pubUp[int(k)]; };
      bool pos = heldKey(a.positiveButton) || heldKey(a.altPositiveButton);
      bool neg = heldKey(a.negativeButton) || heldKey(a.altNegativeButton);
      // Holding both directions gives 0, and the value then eases back by gravity as if no key
      // were held.
      float target = float(pos) - float(neg);
      if (a.invert) target = -target;
      e.raw = target;
      if (target != 0.0f) {
        // With snap, reversing direction starts again from 0 instead of easing through the old
        // side first.
        if (a.snap && e.value != 0.0f && (e.value > 0.0f) != (target > 0.0f)) e.value = 0.0f;
        // sensitivity is a speed per second: at 3 and a dt of 0.02 the value moves 0.06 a frame
        // and needs 17 frames to go from 0 to 1.
        e.value = Mathf::MoveTowards(e.value, target, a.sensitivity * dt);
      } else {
        e.value = Mathf::MoveTowards(e.value, 0.0f, a.gravity * dt);
      }
      // The button state follows the positive keys only; the negative keys move the axis but do
      // not count as the button.
      e.held = pos;
      e.down = downKey(a.positiveButton) || downKey(a.altPositiveButton);
      e.up = upKey(a.positiveButton) || upKey(a.altPositiveButton);
      return;
    }
    case AxisType::MouseMovement: {
      const MouseDevice& m = s.mousePub;
      // An axis that is neither X nor Y reads the vertical wheel. No dt is applied, because the
      // movement is already the total for this frame.
      float v = a.axis == int(MouseAxis::X) ? m.delta.x : a.axis == int(MouseAxis::Y) ? m.delta.y : m.scroll.y;
      v *= a.sensitivity;
      if (a.invert) v = -v;
      e.value = e.raw = v;
      e.held = e.down = e.up = false;
      return;
    }
    case AxisType::JoystickAxis: {
      float v = PadValue(s, a);
      float mag = std::fabs(v);
      // Rescales what lies beyond the dead zone so the output starts at 0 instead of jumping. With
      // dead 0.2, a reading of -0.6 gives -(0.4 / 0.8) = -0.5. The max avoids a division by zero
      // when dead is 1.
      v = mag < a.dead ? 0.0f : std::copysign((mag - a.dead) / std::max(1e-6f, 1.0f - a.dead), v);
      v *= a.sensitivity;
      if (a.invert) v = -v;
      e.value = e.raw = v;
      // A stick also acts as a button once its output, after sensitivity, reaches 0.5 in either
      // direction.
      e.held = std::fabs(v) >= 0.5f;
      e.down = e.held && !wasHeld;
      e.up = !e.held && wasHeld;
      return;
    }
  }
}

void PublishAxes(State& s) {
  float dt = Time::unscaledDeltaTime;
  // All entries are updated before the merge, so the groups combine values of the same frame.
  for (size_t i = 0; i < s.axes.size(); ++i) UpdateEntry(s, s.axes[i], s.entries[i], dt);
  for (Group& g : s.groups) {
    g.value = g.raw = 0.0f;
    g.held = g.down = g.up = false;
    for (size_t i : g.entries) {
      const EntryState& e = s.entries[i];
      const InputAxis& a = s.axes[i];
      float v = std::fabs(e.value) < a.dead ? 0.0f : e.value;
      // The strongest entry wins and values are not added, so a key and a stick pushed together do
      // not exceed the stronger of the two. Value and raw are picked separately and may come from
      // different entries.
      if (std::fabs(v) > std::fabs(g.value)) g.value = v;
      if (std::fabs(e.raw) > std::fabs(g.raw)) g.raw = e.raw;
      // Button states are combined with OR, so down can be true while another entry of the same
      // name was already held.
      g.held = g.held || e.held;
      g.down = g.down || e.down;
      g.up = g.up || e.up;
    }
  }
}

// Events from the window's pump. The first one opens SDL's gamepad support, so pads plugged in
// before or after start arrive as SDL_CONTROLLERDEVICEADDED on the next pumps.
void OnPlatformEvent(const SDL_Event& e) {
  static bool padsOpened = false;
  if (!padsOpened) {
    padsOpened = true;
    // The flag above is set before this call, so the setup runs at most once.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  Input::HandleEvent(e);
}

// Exists for its side effects: initializing it loads the default map and hooks the input into the
// event pump and the frame. The map and groups come first, so they are ready when the first event
// or frame arrives.
[[maybe_unused]] const bool g_installed = [] {
  S().axes = InputMap::Defaults();
  BuildGroups(S());
  PlatformEvents::AddListener(&OnPlatformEvent);
  Engine::AddHook(FrameHook::SceneActivation, &Input::NewFrame);
  return true;
}();

// Guards the array reads. Index 0 is refused, as in ApplyKey.
bool KeyIndex(KeyCode k) { return int(k) > 0 && int(k) < kKeyCodeCount; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------------------------

void Input::HandleEvent(const SDL_Event& e) {
  State& s = S();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Key repeat from the system is not a new press.
      if (e.key.repeat) return;
      ApplyKey(int(FromSdlKey(e.key.keysym.sym)), e.type == SDL_KEYDOWN);
      return;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a touch
      float ppp = Screen::pixelsPerPoint;
      MouseMove(FromWindowPoints(float(e.motion.x), float(e.motion.y)),
                Vector2(float(e.motion.xrel) * ppp, -float(e.motion.yrel) * ppp));
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      int index = -1;
      switch (e.button.button) {
        case SDL_BUTTON_LEFT:
          index = 0;
          break;
        case SDL_BUTTON_RIGHT:
          index = 1;
          break;
        case SDL_BUTTON_MIDDLE:
          index = 2;
          break;
        case SDL_BUTTON_X1:
          index = 3;
          break;
        case SDL_BUTTON_X2:
          index = 4;
          break;
        default:
          return;
      }
      MouseButton(index, e.type == SDL_MOUSEBUTTONDOWN, FromWindowPoints(float(e.button.x), float(e.button.y)));
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      // SDL marks a reversed wheel direction instead of correcting the numbers; the sign undoes
      // it.
      float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      s.mouseLive.present = true;
      s.mouseLive.scroll += Vector2(e.wheel.preciseX, e.wheel.preciseY) * sign;
      return;
    }
    case SDL_FINGERDOWN:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // SDL's copy of the mouse
      FingerDown(e.tfinger.touchId, e.tfinger.fingerId, FingerPosition(e.tfinger),
                 e.tfinger.touchId == kInjectedTouchDevice ? int(e.tfinger.fingerId) : -1);
      return;
    case SDL_FINGERMOTION:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      FingerMove(e.tfinger.touchId, e.tfinger.fingerId, FingerPosition(e.tfinger));
      return;
    case SDL_FINGERUP:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      FingerUp(e.tfinger.touchId, e.tfinger.fingerId, FingerPosition(e.tfinger), false);
      return;
    case SDL_CONTROLLERDEVICEADDED: {
      // For this event SDL's which is a device index, not the instance id the other pad events
      // carry, so the instance has to be read from the opened controller.
      SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
      if (!gc) return;
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
      Pad* p = PadFor(id, true);
      // A slot without a controller may already exist if another event of this pad came first; it
      // is then completed, not duplicated. SDL counts opens, so closing here gives back only the
      // extra one.
      if (!p || p->controller) {
        SDL_GameControllerClose(gc);  // already open, or no free slot
        return;
      }
      p->controller = gc;
      ++S().pendConnected;
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      if (Pad* p = PadFor(e.cdevice.which, false)) {
        PadRemoved(*p);
        ++S().pendDisconnected;
      }
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // Creates the slot when needed, so a button that arrives before its device event is not
      // lost.
      if (Pad* p = PadFor(e.cbutton.which, true))
        PadButton(*p, PadButtonNumber(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
      return;
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* p = PadFor(e.caxis.which, true)) PadAxisMotion(*p, e.caxis.axis, e.caxis.value);
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------------------------------------
// NewFrame
// ---------------------------------------------------------------------------------------------

void Input::NewFrame() {
  // The steps depend on their order: the axes read the keys, mouse and pad values published above
  // them, and the callback expects finished device state. Events applied after this call show up
  // in the next frame.
  State& s = S();
  // 1. Keys: the live state and the edges since the last frame become this frame's.
  std::memcpy(s.pubHeld, s.held, sizeof s.held);
  std::memcpy(s.pubDown, s.pendDown, sizeof s.pendDown);
  std::memcpy(s.pubUp, s.pendUp, sizeof s.pendUp);
  std::memset(s.pendDown, 0, sizeof s.pendDown);
  std::memset(s.pendUp, 0, sizeof s.pendUp);
  s.pubAnyHeld = s.pubAnyDown = false;
  for (int k = 1; k < kKeyCodeCount; ++k) {
    s.pubAnyHeld = s.pubAnyHeld || s.pubHeld[k];
    s.pubAnyDown = s.pubAnyDown || s.pubDown[k];
  }
  // 2. The mouse: motion and wheel summed since the last frame.
  s.mousePub = s.mouseLive;
  // Only the sums and edges are cleared. Position, held buttons and presence carry on until an
  // event changes them.
  s.mouseLive.delta = s.mouseLive.scroll = Vector2(0.0f);
  for (int i = 0; i < 3; ++i) s.mouseLive.down[i] = s.mouseLive.up[i] = false;
  s.pointerPosPub = s.pointerPos;
  // 3. Touches, with their phases.
  PublishTouches(s);
  // 4. Gamepad axes, pads plugged in and pulled out.
  for (Pad& p : s.pads) std::memcpy(p.published, p.axes, sizeof p.axes);
  s.pubConnected = std::exchange(s.pendConnected, 0);
  s.pubDisconnected = std::exchange(s.pendDisconnected, 0);
  // 5. The map's named axes and buttons (smoothing runs on unscaled time).
  PublishAxes(s);
  // 6. The user interface's pointer pass, which may press virtual buttons...
  if (onDevicesPublished) onDevicesPublished();
  // 7. ...and the virtual registry, so those presses count from this frame on.
  VirtualInput::NewFrame();
}

void Input::Reset() {
  State& s = S();
  // Must come before the state is destroyed, since State holds plain pointers and does not close
  // the controllers itself.
  for (Pad& p : s.pads)
    if (p.controller) SDL_GameControllerClose(p.controller);
  std::vector<InputAxis> axes = InputMap::Defaults();
  // Rebuilds the object in place, so references from S() keep pointing at a live State. Held keys,
  // touches and pads are all forgotten without release edges.
  s.~State();
  new (&s) State();
  s.axes = std::move(axes);
  BuildGroups(s);
  VirtualInput::Reset();
}

void Input::SetMap(std::vector<InputAxis> axes) {
  State& s = S();
  s.axes = std::move(axes);
  // Named axes read 0 and their buttons read released until the next NewFrame evaluates the new
  // map.
  BuildGroups(s);
}

const std::vector<InputAxis>& Input::map() { return S().axes; }

// ---------------------------------------------------------------------------------------------
// Reads
// ---------------------------------------------------------------------------------------------

bool Input::GetKey(KeyCode key) { return KeyIndex(key) && S().pubHeld[int(key)]; }
bool Input::GetKeyDown(KeyCode key) { return KeyIndex(key) && S().pubDown[int(key)]; }
bool Input::GetKeyUp(KeyCode key) { return KeyIndex(key) && S().pubUp[int(key)]; }

bool Input::GetKey(std::string_view name) {
  // k is read only after KeyCodeFromName has succeeded; an unknown name simply reads as not
  // pressed.
  KeyCode k;
  return KeyCodeFromName(name, k) && GetKey(k);
}
bool Input::GetKeyDown(std::string_view name) {
  KeyCode k;
  return KeyCodeFromName(name, k) && GetKeyDown(k);
}
bool Input::GetKeyUp(std::string_view name) {
  KeyCode k;
  return KeyCodeFromName(name, k) && GetKeyUp(k);
}

// Covers mouse and gamepad buttons as well, as they live in the same key array.
bool Input::anyKey() { return S().pubAnyHeld; }
bool Input::anyKeyDown() { return S().pubAnyDown; }

// An unknown name reads 0, the same as an axis at rest. IsNameDefined tells the two apart.
float Input::GetAxis(std::string_view name) {
  const Group* g = FindGroup(name);
  return g ? g->value : 0.0f;
}
float Input::GetAxisRaw(std::string_view name) {
  const Group* g = FindGroup(name);
  return g ? g->raw : 0.0f;
}
bool Input::GetButton(std::string_view name) {
  const Group* g = FindGroup(name);
  return g && g->held;
}
bool Input::GetButtonDown(std::string_view name) {
  const Group* g = FindGroup(name);
  return g && g->down;
}
bool Input::GetButtonUp(std::string_view name) {
  const Group* g = FindGroup(name);
  return g && g->up;
}

bool Input::IsNameDefined(std::string_view name, std::string* error) {
  if (FindGroup(name)) return true;
  // error may be null, and it is left untouched when the name exists.
  if (error) *error = "Input Button " + std::string(name) + " is not setup.";
  return false;
}

// Follows the finger too while touches simulate the mouse, unlike mouse(), which reports the real
// device.
Vector3 Input::mousePosition() { return Vector3(S().pointerPosPub, 0.0f); }
Vector2 Input::mouseScrollDelta() { return S().mousePub.scroll; }
bool Input::mousePresent() { return S().mousePub.present; }
// Buttons 0 to 6 map to Mouse0 to Mouse6; other numbers read as not pressed.
bool Input::GetMouseButton(int b) { return b >= 0 && b < 7 && GetKey(KeyCode(int(KeyCode::Mouse0) + b)); }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 7 && GetKeyDown(KeyCode(int(KeyCode::Mouse0) + b)); }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 7 && GetKeyUp(KeyCode(int(KeyCode::Mouse0) + b)); }
const MouseDevice& Input::mouse() { return S().mousePub; }

int Input::touchCount() { return S().touchCount; }
const Touch& Input::GetTouch(int index) {
  // An index out of range gets this shared empty touch, so the returned reference is valid in
  // either case.
  static const Touch none{};
  const State& s = S();
  return index >= 0 && index < s.touchCount ? s.touches[index] : none;
}
// A view into the state, not a copy: the next NewFrame overwrites it.
std::span<const Touch> Input::touches() { return {S().touches, size_t(S().touchCount)}; }

// Read live, so it can change between frames, as soon as an event is applied.
Input::Device Input::lastDevice() { return S().lastDevice; }
int Input::padsConnectedThisFrame() { return S().pubConnected; }
int Input::padsDisconnectedThisFrame() { return S().pubDisconnected; }
// Changes only the counters of the next frame; no pad slot is made or freed.
void Input::InjectPadConnection(bool connected) { ++(connected ? S().pendConnected : S().pendDisconnected); }

// Counts live slots, including those made by injection.
int Input::padCount() {
  int n = 0;
  for (const Pad& p : S().pads) n += p.used;
  return n;
}

// pad is a slot index from 0, unlike InputAxis::joyNum, which starts at 1.
float Input::GetPadAxis(int pad, PadAxis axis) {
  if (pad < 0 || pad >= kMaxPads || int(axis) < 0 || int(axis) >= kPadAxisCount) return 0.0f;
  return S().pads[pad].published[int(axis)];
}

// ---------------------------------------------------------------------------------------------
// Injection
// ---------------------------------------------------------------------------------------------

namespace {

SDL_JoystickID InjectedPad(int pad) {
  State& s = S();
  // Numbers out of range go to the nearest slot instead of failing.
  pad = std::clamp(pad, 0, Input::kMaxPads - 1);
  Pad& p = s.pads[pad];
  if (!p.used) {
    p = Pad{};
    p.used = true;
    p.instance = kInjectedPadBase - pad;
  }
  // If a real pad holds the slot, its own instance id is returned, so injected input acts on that
  // pad.
  return p.instance;
}

void InjectSdlPadButton(int sdlButton, bool down, int pad) {
  // Zeroed first, so the fields not set below have known values.
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = InjectedPad(pad);
  e.cbutton.button = uint8_t(sdlButton);
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  Input::HandleEvent(e);
}

void InjectSdlPadAxis(int sdlAxis, float value, int pad) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = InjectedPad(pad);
  e.caxis.axis = uint8_t(sdlAxis);
  // Reverses the scaling in PadAxisMotion: 1 becomes 32767 and reads back as exactly 1, while 0.5
  // rounds to 16384 and reads back a hair above 0.5.
  e.caxis.value = int16_t(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
  Input::HandleEvent(e);
}

}  // namespace

void Input::InjectKey(KeyCode key, bool down) {
  int k = int(key);
  if (k >= int(KeyCode::Mouse0) && k <= int(KeyCode::Mouse6)) {
    int index = k - int(KeyCode::Mouse0);
    // InjectMouseButton accepts only 0 to 2, so higher buttons are set directly as keys.
    if (index > 2) {
      ApplyKey(k, down);  // buttons SDL has no event for
      return;
    }
    InjectMouseButton(index, down);
    return;
  }
  if (k >= int(KeyCode::JoystickButton0) && k < int(KeyCode::Joystick4Button0) + kJoystickButtons) {
    int rel = k - int(KeyCode::JoystickButton0);
    // The first block of codes has no pad number and goes to pad 0; after it comes one block per
    // pad. With N buttons per block, rel = 2N + 3 gives pad 1, button 3.
    int pad = rel < kJoystickButtons ? 0 : rel / kJoystickButtons - 1;
    int sdl = SdlPadButton(rel % kJoystickButtons);
    if (sdl >= 0) InjectSdlPadButton(sdl, down, pad);
    return;
  }
  SDL_Keycode sym = ToSdlKey(key);
  // Keys without an SDL code still work, but skip the event path.
  if (sym == SDLK_UNKNOWN) {
    ApplyKey(k, down);
    return;
  }
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  HandleEvent(e);
}

bool Input::InjectKey(std::string_view name, bool down) {
  KeyCode k;
  if (!KeyCodeFromName(name, k)) return false;
  InjectKey(k, down);
  return true;
}

bool Input::InjectPadButton(std::string_view name, bool down, int pad) {
  for (const PadName& p : kPadButtons)
    if (name == p.name) {
      InjectSdlPadButton(p.sdl, down, pad);
      return true;
    }
  return false;
}

bool Input::InjectPadAxis(std::string_view name, float value, int pad) {
  if (name == "LeftAnalogHorizontal")
    InjectSdlPadAxis(SDL_CONTROLLER_AXIS_LEFTX, value, pad);
  else if (name == "LeftAnalogVertical")
    InjectSdlPadAxis(SDL_CONTROLLER_AXIS_LEFTY, -value, pad);
  else if (name == "RightAnalogHorizontal")
    InjectSdlPadAxis(SDL_CONTROLLER_AXIS_RIGHTX, value, pad);
  else if (name == "RightAnalogVertical")
    InjectSdlPadAxis(SDL_CONTROLLER_AXIS_RIGHTY, -value, pad);
  else if (name == "LT")
    InjectSdlPadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, value, pad);
  else if (name == "RT")
    InjectSdlPadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, value, pad);
  else if (name == "D-Pad Horizontal") {
    // Both buttons are sent on each call, so a swing from -1 to 1 releases left before pressing
    // right, and 0 releases both. Exactly 0.5 presses neither.
    InjectSdlPadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, value < -0.5f, pad);
    InjectSdlPadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, value > 0.5f, pad);
  } else if (name == "D-Pad Vertical") {
    InjectSdlPadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, value < -0.5f, pad);
    InjectSdlPadButton(SDL_CONTROLLER_BUTTON_DPAD_UP, value > 0.5f, pad);
  } else {
    return false;
  }
  return true;
}

void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 p) {
  // Nothing to send: PublishTouches reports a finger that did not move as Stationary by itself.
  if (phase == TouchPhase::Stationary) return;
  // p is in pixels from the top left. Only the cancel path needs the flipped point, because
  // FingerPosition flips the others.
  Vector2 screen(p.x, float(Screen::height) - p.y);
  if (phase == TouchPhase::Canceled) {  // SDL has no cancel event
    FingerUp(kInjectedTouchDevice, SDL_FingerID(fingerId), screen, true);
    return;
  }
  SDL_Event e{};
  e.type = phase == TouchPhase::Began ? SDL_FINGERDOWN : phase == TouchPhase::Moved ? SDL_FINGERMOTION : SDL_FINGERUP;
  e.tfinger.touchId = kInjectedTouchDevice;
  e.tfinger.fingerId = fingerId;
  // SDL's fractions of the window, which FingerPosition multiplies back into pixels.
  e.tfinger.x = p.x / float(Screen::width);
  e.tfinger.y = p.y / float(Screen::height);
  e.tfinger.pressure = phase == TouchPhase::Ended ? 0.0f : 1.0f;
  HandleEvent(e);
}

void Input::InjectMouseMove(Vector2 p) {
  Vector2 from = ToWindowPoints(S().mouseLive.position);
  float ppp = Screen::pixelsPerPoint;
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  // SDL's mouse events hold whole points, so p is rounded: at 2 pixels per point, x = 101 becomes
  // point 51, which is pixel 102.
  e.motion.x = int(std::lround(p.x / ppp));
  e.motion.y = int(std::lround(p.y / ppp));
  // The difference of the two rounded points, so the reported delta matches the change in
  // position.
  e.motion.xrel = e.motion.x - int(std::lround(from.x));
  e.motion.yrel = e.motion.y - int(std::lround(from.y));
  HandleEvent(e);
}

void Input::InjectMouseButton(int button, bool down) {
  static constexpr uint8_t kSdl[3] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
  if (button < 0 || button > 2) return;
  // HandleEvent takes the pointer position from the event, so the click must carry the current one
  // or the mouse would jump.
  Vector2 at = ToWindowPoints(S().mouseLive.position);
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = kSdl[button];
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = int(std::lround(at.x));
  e.button.y = int(std::lround(at.y));
  HandleEvent(e);
}

void Input::InjectMouseWheel(float notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = int(notches);
  // HandleEvent reads the precise field, so fractions of a notch count even though the
  // whole-number field above drops them.
  e.wheel.preciseY = notches;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  HandleEvent(e);
}

}  // namespace engine
