#pragma once
/// Keyboard, mouse, touch and gamepads as game code reads them: keys by code or name, named axes
/// and buttons from the input map, touches with finger ids and phases.
///
/// Frame semantics. Events are applied as they arrive (from the window's pump or from the
/// Inject* calls, which build the same SDL events and take the same path) and are published as
/// one frame's input by `NewFrame()`, which the engine calls at the SceneActivation point of
/// every frame, after every PlatformEvents hook (so the window may pump at any point of that
/// phase). What `NewFrame` published holds for the whole frame: GetKeyDown is true for exactly
/// the frame that first sees the press; a press and release between two frames give one frame
/// with both Down and Up. A touch that begins and ends between two frames is published as
/// Began, and as Ended on the next frame, so no tap is lost.
///
/// Positions are screen pixels with the origin at the bottom left; the Inject* calls take
/// window pixels from the top left (as a script or a tester sees the screen).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputMap.h"
#include "engine/input/KeyCode.h"

union SDL_Event;

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

/// One finger on the screen this frame.
struct Touch {
  int fingerId = 0;             ///< small number, stable while the finger is down, reused after
  Vector2 position{0.0f};       ///< screen pixels, origin bottom left
  Vector2 rawPosition{0.0f};    ///< where the finger went down
  Vector2 deltaPosition{0.0f};  ///< movement since the previous frame, pixels
  float deltaTime = 0.0f;       ///< seconds since the previous frame
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

/// The physical mouse alone (the user interface's pointer -1). Presses that touches simulate on
/// Mouse0 are not in it.
struct MouseDevice {
  bool present = false;  ///< a mouse event has arrived at least once
  Vector2 position{0.0f};
  Vector2 delta{0.0f};
  Vector2 scroll{0.0f};
  bool held[3] = {};  ///< left, right, middle
  bool down[3] = {};
  bool up[3] = {};
};

class Input {
public:
  // ---- keys (keyboard keys, mouse buttons Mouse0..6, gamepad buttons JoystickButtonN) ----
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  /// By key-code name ("LeftShift", "Mouse0"); false for names that are not key codes.
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  /// Some key or mouse button is held / went down this frame.
  static bool anyKey();
  static bool anyKeyDown();

  // ---- named axes and buttons (the input map) ----
  /// Smoothed value: buttons move it at the entry's sensitivity and gravity; sticks and mouse as read.
  static float GetAxis(std::string_view name);
  /// Unsmoothed: -1, 0 or 1 from buttons; sticks after their dead zone; mouse motion.
  static float GetAxisRaw(std::string_view name);
  /// Button entries: the positive (or alternative positive) button. Stick and trigger entries
  /// count as pressed at a magnitude of 0.5 or more.
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  /// True when the map has an entry of that name; otherwise false with the message a read of
  /// it would raise ("Input Button Foo is not setup.").
  static bool IsNameDefined(std::string_view name, std::string* error = nullptr);
  /// Replaces the map (the default is InputMap::Defaults()).
  static void SetMap(std::vector<InputAxis> axes);
  static const std::vector<InputAxis>& map();

  // ---- mouse ----
  /// Pixels, origin bottom left (z is 0). Follows the first finger when touches simulate the mouse.
  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();
  static bool mousePresent();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static const MouseDevice& mouse();

  // ---- touch ----
  static int touchCount();
  static const Touch& GetTouch(int index);
  static std::span<const Touch> touches();
  /// The first finger also presses Mouse0 and moves the mouse position (as on phones).
  static inline bool simulateMouseWithTouches = true;
  /// The left mouse button acts as a finger (desktop testing of touch-only controls).
  static inline bool simulateTouchWithMouse = false;

  // ---- the device in use ----
  /// Fingers (and the mouse standing in for one), or keys and pads.
  enum class Device { Touch = 0, KeysOrPad = 1 };
  /// What the player used last: a finger or mouse press makes it Touch; a key, a pad button or
  /// a pad stick pushed past half way makes it KeysOrPad.
  static Device lastDevice();

  // ---- gamepads ----
  static constexpr int kMaxPads = 4;
  static int padCount();
  /// Pads that were connected / disconnected since the last frame, as published this frame.
  static int padsConnectedThisFrame();
  static int padsDisconnectedThisFrame();
  /// A pad plugged in or pulled out (the headless runner and tests).
  static void InjectPadConnection(bool connected);
  /// Axis value of pad `pad` (0-based) as published this frame.
  static float GetPadAxis(int pad, PadAxis axis);

  // ---- frame ----
  /// Publishes the input received since the last call as this frame's input, then runs
  /// `onDevicesPublished` (the user interface's pointer pass), then publishes VirtualInput.
  static void NewFrame();
  static inline void (*onDevicesPublished)() = nullptr;
  /// Applies one SDL event (registered with PlatformEvents).
  static void HandleEvent(const SDL_Event& e);
  /// Forgets every key, touch, pad and the map (tests, fresh runs).
  static void Reset();

  // ---- injection: the headless runner and tests, through the same path as devices ----
  static void InjectKey(KeyCode key, bool down);
  /// False for a name that is not a key code.
  static bool InjectKey(std::string_view name, bool down);
  /// "A", "B", "X", "Y", "LB", "RB", "Back", "Start", "Guide", "LeftStickClick",
  /// "RightStickClick", "DPadUp", "DPadDown", "DPadLeft", "DPadRight"; false for others.
  static bool InjectPadButton(std::string_view name, bool down, int pad = 0);
  /// "LeftAnalogHorizontal", "LeftAnalogVertical", "RightAnalogHorizontal", "RightAnalogVertical"
  /// (-1..1, up positive), "LT", "RT" (0..1), "D-Pad Horizontal", "D-Pad Vertical" (-1, 0, 1).
  static bool InjectPadAxis(std::string_view name, float value, int pad = 0);
  /// A finger at window pixels (origin top left). Began/Moved/Ended/Canceled; Stationary does nothing.
  static void InjectTouch(int fingerId, TouchPhase phase, Vector2 windowPixelsTopLeft);
  static void InjectMouseMove(Vector2 windowPixelsTopLeft);
  /// 0 left, 1 right, 2 middle.
  static void InjectMouseButton(int button, bool down);
  static void InjectMouseWheel(float notches);
};

}  // namespace engine
