// Keys, named axes and buttons, gamepads, touches and the mouse, fed as SDL events built by hand
// (no window): the same handler the window's pump calls.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"

using namespace engine;

namespace {

// Builds a keyboard event from a keycode only; no scancode is set, so the handler has to map by
// sym. repeat marks the extra downs a held key produces.
SDL_Event Key(SDL_Keycode sym, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.sym = sym;
  return e;
}

// pad is the joystick instance id that SDL puts in each event, not a slot number; tests use ids
// such as 42, 10 and 11 to keep the two apart.
SDL_Event PadButton(SDL_JoystickID pad, SDL_GameControllerButton b, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = uint8_t(b);
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// v is SDL's raw axis value: sticks span -32768 to 32767 with y growing downwards, triggers 0 to
// 32767.
SDL_Event PadAxis(SDL_JoystickID pad, SDL_GameControllerAxis a, int16_t v) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = uint8_t(a);
  e.caxis.value = v;
  return e;
}

// x and y are fractions of the window, 0 to 1 from the top left, as SDL reports them. Expected
// pixel positions follow from the size set in SetUp.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Drives Input in two steps: Feed hands over an event, Frame publishes it. A test that reads state
// before calling Frame sees the previous frame's state.
class InputTest : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Input::Reset();
    Screen::SetSize(1920, 1080);
  }
  static void Feed(const SDL_Event& e) { Input::HandleEvent(e); }
  /// One engine frame: publishes what arrived since the last one.
  static void Frame() { Engine::Frame(1.0f / 60.0f); }
};

TEST_F(InputTest, KeyCodesUseTheGamesNumberingAndNames) {
  // Each row pins a name to its number. JoystickButton(19) counts from the any-pad base, 330 + 19
  // = 349; a second argument of 0 picks the first pad, 350 + 19 = 369.
  struct Case {
    const char* name;
    KeyCode code;
    int value;
  } cases[] = {
      {"Space", KeyCode::Space, 32},
      {"Return", KeyCode::Return, 13},
      {"Tab", KeyCode::Tab, 9},
      {"Escape", KeyCode::Escape, 27},
      {"Alpha0", KeyCode::Alpha0, 48},
      {"Alpha1", KeyCode::Alpha1, 49},
      {"A", KeyCode::A, 97},
      {"C", KeyCode::C, 99},
      {"Q", KeyCode::Q, 113},
      {"Z", KeyCode::Z, 122},
      {"UpArrow", KeyCode::UpArrow, 273},
      {"LeftArrow", KeyCode::LeftArrow, 276},
      {"F1", KeyCode::F1, 282},
      {"CapsLock", KeyCode::CapsLock, 301},
      {"RightShift", KeyCode::RightShift, 303},
      {"LeftShift", KeyCode::LeftShift, 304},
      {"LeftControl", KeyCode::LeftControl, 306},
      {"Mouse0", KeyCode::Mouse0, 323},
      {"Mouse2", KeyCode::Mouse2, 325},
      {"JoystickButton0", KeyCode::JoystickButton0, 330},
      {"JoystickButton19", JoystickButton(19), 349},
      {"Joystick1Button0", KeyCode::Joystick1Button0, 350},
      {"Joystick1Button19", JoystickButton(19, 0), 369},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(int(c.code), c.value);
    KeyCode parsed = KeyCode::None;
    ASSERT_TRUE(KeyCodeFromName(c.name, parsed));
    EXPECT_EQ(parsed, c.code);
    EXPECT_EQ(KeyCodeName(c.code), c.name);
  }
  KeyCode k;
  EXPECT_FALSE(KeyCodeFromName("Horizontal", k));
  EXPECT_FALSE(KeyCodeFromName("space", k));  // names are exact
}

TEST_F(InputTest, KeyDownAndUpHoldForExactlyOneFrame) {
  Feed(Key(SDLK_LSHIFT, true));
  EXPECT_FALSE(Input::GetKey("LeftShift"));  // nothing is seen before the frame publishes it
  Frame();
  EXPECT_TRUE(Input::GetKey("LeftShift"));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftShift));
  EXPECT_TRUE(Input::anyKeyDown());
  // A repeat keeps the key held but must not make a new down edge, or holding a key would act as
  // repeated presses.
  Feed(Key(SDLK_LSHIFT, true, /*repeat*/ true));
  Frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftShift));
  EXPECT_TRUE(Input::anyKey());
  Feed(Key(SDLK_LSHIFT, false));
  Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
  EXPECT_TRUE(Input::GetKeyUp("LeftShift"));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::LeftShift));
  EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, APressAndReleaseBetweenFramesGivesOneFrameWithBothEdges) {
  Feed(Key(SDLK_SPACE, true));
  Feed(Key(SDLK_SPACE, false));
  // Both events land in one frame, so the edges are kept apart from the held state, which shows
  // only the final position: up. A quick tap is therefore not lost at low frame rates.
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
}

TEST_F(InputTest, SdlKeysMapToTheirKeyCodes) {
  struct Case {
    SDL_Keycode sym;
    KeyCode key;
  } cases[] = {
      {SDLK_a, KeyCode::A},
      {SDLK_w, KeyCode::W},
      {SDLK_1, KeyCode::Alpha1},
      {SDLK_RETURN, KeyCode::Return},
      {SDLK_ESCAPE, KeyCode::Escape},
      {SDLK_TAB, KeyCode::Tab},
      {SDLK_UP, KeyCode::UpArrow},
      {SDLK_RIGHT, KeyCode::RightArrow},
      {SDLK_F1, KeyCode::F1},
      {SDLK_CAPSLOCK, KeyCode::CapsLock},
      {SDLK_LCTRL, KeyCode::LeftControl},
      {SDLK_KP_ENTER, KeyCode::KeypadEnter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(KeyCodeName(c.key));
    Feed(Key(c.sym, true));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(c.key));
    Feed(Key(c.sym, false));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(c.key));
  }
}

TEST_F(InputTest, HorizontalAndVerticalFromKeysAreRawOrSmoothed) {
  Feed(Key(SDLK_d, true));
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 3.0f / 60.0f, 1e-5f);  // sensitivity 3 per second
  for (int i = 0; i < 9; ++i) Frame();
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
  // Each frame adds 3 / 60 = 0.05, so 10 frames reached 0.5 and 10 more reach 1; the rest check
  // that the value stops there exactly.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  // Reversing snaps through zero: the first frame of "left" is already negative.
  Feed(Key(SDLK_d, false));
  // Release and press arrive in the same frame, so the axis never has a neutral frame. Starting
  // again from 0 gives -0.05; without the snap it would read 0.95.
  Feed(Key(SDLK_LEFT, true));
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -3.0f / 60.0f, 1e-5f);
  // Released: gravity 3 per second back to zero.
  for (int i = 0; i < 40; ++i) Frame();
  // After 41 frames the axis rests at -1, so the first frame of release moves it to -0.95 while
  // the raw value is 0 at once.
  Feed(Key(SDLK_LEFT, false));
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -1.0f + 3.0f / 60.0f, 1e-5f);
  Feed(Key(SDLK_w, true));
  Feed(Key(SDLK_DOWN, true));  // both directions held cancel out
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
  Feed(Key(SDLK_DOWN, false));
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
}

TEST_F(InputTest, GamepadButtonsAndAxesReadUnderTheGamesNames) {
  const SDL_JoystickID pad = 42;
  // No device-added event is sent: the first event from an unknown id is enough to register a pad.
  Feed(PadButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true));
  Feed(PadButton(pad, SDL_CONTROLLER_BUTTON_LEFTSTICK, true));
  Feed(PadButton(pad, SDL_CONTROLLER_BUTTON_X, true));
  Feed(PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32767));  // stick pushed up
  Feed(PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 16384));
  Feed(PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 3000));  // inside the dead zone
  Frame();
  EXPECT_EQ(Input::padCount(), 1);
  EXPECT_TRUE(Input::GetButtonDown("RB"));
  EXPECT_TRUE(Input::GetButton("LeftStickClick"));
  EXPECT_TRUE(Input::GetButton("X"));
  EXPECT_FALSE(Input::GetButton("LB"));
  // The button numbers are the engine's own. RB is 5 and the left stick click 8, whereas SDL
  // numbers those buttons 10 and 7, so casting SDL's value would press the wrong key.
  EXPECT_TRUE(Input::GetKey(JoystickButton(5)));
  EXPECT_TRUE(Input::GetKey("Joystick1Button5"));
  EXPECT_TRUE(Input::GetKey("JoystickButton8"));
  // The sign is flipped on the way in: SDL's -32767 is up, which the axis reports as +1.
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("LeftAnalogVertical"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);  // the left stick also drives Vertical
  // 3000 / 32767 is about 0.09, below the dead zone of 0.19, so it reads as exactly 0.
  EXPECT_EQ(Input::GetAxisRaw("LeftAnalogHorizontal"), 0.0f);
  // Beyond the dead zone the rest of the travel is stretched back over 0 to 1: (0.500 - 0.19) /
  // 0.81 is about 0.383. The output therefore starts from 0 with no jump at the edge.
  EXPECT_NEAR(Input::GetAxisRaw("RightAnalogHorizontal"), (16384.0f / 32767.0f - 0.19f) / 0.81f, 1e-4f);

  // Triggers read as axes and, from half way, as buttons whose press is one edge.
  Feed(PadAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 8000));
  Frame();
  // 8000 / 32767 is about 0.24: enough for the axis, not for the half-way button threshold. 30000,
  // about 0.92, crosses it.
  EXPECT_GT(Input::GetAxisRaw("RT"), 0.2f);
  EXPECT_FALSE(Input::GetButton("RT"));
  Feed(PadAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000));
  Frame();
  EXPECT_TRUE(Input::GetButtonDown("RT"));
  Frame();
  EXPECT_TRUE(Input::GetButton("RT"));
  EXPECT_FALSE(Input::GetButtonDown("RT"));
  Feed(PadAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0));
  Frame();
  EXPECT_TRUE(Input::GetButtonUp("RT"));

  // The d-pad is two axes.
  Feed(PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
  Feed(PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, true));
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("D-Pad Horizontal"), -1.0f);
  EXPECT_EQ(Input::GetAxisRaw("D-Pad Vertical"), 1.0f);
}

TEST_F(InputTest, TwoPadsHaveTheirOwnButtonCodesAndShareTheAnyPadOnes) {
  Feed(PadButton(10, SDL_CONTROLLER_BUTTON_A, true));
  Feed(PadButton(11, SDL_CONTROLLER_BUTTON_A, true));
  Frame();
  EXPECT_TRUE(Input::GetKey("Joystick1Button0"));
  EXPECT_TRUE(Input::GetKey("Joystick2Button0"));
  EXPECT_TRUE(Input::GetKey(KeyCode::JoystickButton0));
  Feed(PadButton(10, SDL_CONTROLLER_BUTTON_A, false));
  Frame();
  EXPECT_FALSE(Input::GetKey("Joystick1Button0"));
  EXPECT_TRUE(Input::GetKey(KeyCode::JoystickButton0));  // the second pad still holds it
  // The shared code gives an up edge only when the last pad holding the button lets go; a release
  // on one pad must not end it.
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::JoystickButton0));
  // Pad 11 goes away with its button still down and no up event, so removal itself has to release
  // it, or the shared code would stay held.
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 11;
  Feed(removed);
  Frame();
  EXPECT_EQ(Input::padCount(), 1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::JoystickButton0));  // a pad unplugged releases its buttons
}

TEST_F(InputTest, FingersGetSmallIdsPixelPositionsAndPhases) {
  Feed(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f));
  Feed(Finger(SDL_FINGERDOWN, 9002, 0.75f, 0.25f));
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  const Touch& a = Input::GetTouch(0);
  const Touch& b = Input::GetTouch(1);
  EXPECT_EQ(a.fingerId, 0);
  EXPECT_EQ(b.fingerId, 1);
  EXPECT_EQ(a.phase, TouchPhase::Began);
  // 0.25 * 1920 = 480 and (1 - 0.5) * 1080 = 540. The second finger gives 1440 and (1 - 0.25) *
  // 1080 = 810.
  EXPECT_EQ(a.position, Vector2(480.0f, 540.0f));
  EXPECT_EQ(b.position, Vector2(1440.0f, 810.0f));  // origin bottom left
  Feed(Finger(SDL_FINGERMOTION, 9002, 0.75f, 0.5f));
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(0.0f, -270.0f));
  Feed(Finger(SDL_FINGERUP, 9001, 0.25f, 0.5f));
  Frame();
  // An ended touch is still listed for this one frame, so readers can see the end; the next frame
  // drops it and finger 1 moves to index 0. Index and fingerId are therefore different things.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  // A new finger takes the lowest free id.
  Feed(Finger(SDL_FINGERDOWN, 9003, 0.5f, 0.5f));
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
}

TEST_F(InputTest, ATapBetweenTwoFramesBeginsOnOneAndEndsOnTheNext) {
  Feed(Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f));
  Feed(Finger(SDL_FINGERUP, 5, 0.1f, 0.1f));
  // A touch has one phase per frame, so unlike a key it can't show both edges at once; the end is
  // held back a frame.
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));  // the first finger stands in for the mouse
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TheMouseMovesButtonsAndWheelsButIgnoresTouchCopies) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 100;
  motion.motion.y = 80;
  motion.motion.xrel = 20;
  motion.motion.yrel = -10;
  Feed(motion);
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_RIGHT;
  press.button.x = 100;
  press.button.y = 80;
  Feed(press);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  wheel.wheel.preciseY = 2.0f;
  Feed(wheel);
  // SDL marks mouse events made from touches with SDL_TOUCH_MOUSEID. If this copy counted, the
  // pointer would move to x 900 and Mouse X would double to 4.
  SDL_Event copy = motion;
  copy.motion.which = SDL_TOUCH_MOUSEID;
  copy.motion.x = 900;
  Feed(copy);
  Frame();
  // y is flipped: 1080 - 80 = 1000.
  EXPECT_EQ(Input::mousePosition(), Vector3(100.0f, 1000.0f, 0.0f));
  // Pointer travel and wheel steps are scaled by 0.1: 20 gives 2, 10 gives 1 and 2 gives 0.2.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 1.0f);  // up is positive
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetKey(KeyCode::Mouse1));
  EXPECT_TRUE(Input::GetButton("Fire2"));
  Frame();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);  // motion is per frame
  EXPECT_TRUE(Input::GetMouseButton(1));
}

TEST_F(InputTest, InjectionTakesTheDevicePaths) {
  EXPECT_TRUE(Input::InjectKey("C", true));
  EXPECT_FALSE(Input::InjectKey("NoSuchKey", true));
  Input::InjectKey(KeyCode::Mouse0, true);
  EXPECT_TRUE(Input::InjectPadButton("LB", true));
  // Here +1 already means up, unlike the raw SDL stick value.
  EXPECT_TRUE(Input::InjectPadAxis("LeftAnalogVertical", 1.0f));
  EXPECT_TRUE(Input::InjectPadAxis("RT", 1.0f));
  EXPECT_TRUE(Input::InjectPadAxis("D-Pad Horizontal", 1.0f));
  EXPECT_FALSE(Input::InjectPadAxis("Sideways", 1.0f));
  // Injected positions count y from the top, like device events: 200 is read back as 1080 - 200 =
  // 880.
  Input::InjectTouch(3, TouchPhase::Began, Vector2(100.0f, 200.0f));
  Input::InjectMouseMove(Vector2(960.0f, 540.0f));
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::C));
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));
  EXPECT_TRUE(Input::GetButton("LB"));
  EXPECT_TRUE(Input::GetKey("Joystick1Button4"));
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  EXPECT_TRUE(Input::GetButtonDown("RT"));
  EXPECT_EQ(Input::GetAxisRaw("D-Pad Horizontal"), 1.0f);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);  // injected fingers keep their id
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(100.0f, 880.0f));
  EXPECT_EQ(Input::mouse().position, Vector2(960.0f, 540.0f));
  Input::InjectTouch(3, TouchPhase::Canceled, Vector2(100.0f, 200.0f));
  Input::InjectPadAxis("D-Pad Horizontal", 0.0f);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(Input::GetAxisRaw("D-Pad Horizontal"), 0.0f);
}

TEST_F(InputTest, UnknownNamesReadAsReleasedAndSayWhy) {
  std::string error;
  EXPECT_TRUE(Input::IsNameDefined("Horizontal"));
  EXPECT_TRUE(Input::IsNameDefined("LeftStickClick"));
  // The error text is optional and is written when the name is not known; the reads below give
  // false and 0 rather than failing.
  EXPECT_FALSE(Input::IsNameDefined("Dance", &error));
  EXPECT_EQ(error, "Input Button Dance is not setup.");
  EXPECT_FALSE(Input::GetButton("Dance"));
  EXPECT_EQ(Input::GetAxis("Dance"), 0.0f);
}

}  // namespace
