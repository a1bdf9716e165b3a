#pragma once
/// The bot's fingers on the touch screen: taps, held presses and a stick thumb on user-interface
/// objects, all through the scripted-input path (InputInjection) a timeline uses.
#include <array>
#include <functional>

#include "engine/core/GameObject.h"

namespace app {

class BotFingers {
public:
  /// Lifts the fingers of the previous frame's taps. Call once per frame before pressing.
  void BeginFrame();
  /// Presses a finger on the centre of `go`; it lifts on the next frame. False when `go` is not
  /// an active user-interface object or that finger is still down.
  bool Tap(engine::GameObject* go, int finger);
  /// Keeps a finger down on `go` while `down`, lifts it otherwise.
  void Hold(engine::GameObject* go, int finger, bool down);
  /// A thumb on the stick `go`: down on its centre, then pushed along `dir` (x right, y up; unit
  /// or zero). It moves a little every frame so the stick reports its direction every frame;
  /// a zero direction lifts it.
  void Stick(engine::GameObject* go, int finger, engine::Vector2 dir);
  void LiftAll();
  /// Called with every touch the fingers make (touch id, "down"/"move"/"up", reference pixels).
  void SetRecorder(std::function<void(int, const char*, float, float)> r) { recorder_ = std::move(r); }
  bool IsDown(int finger) const { return Valid(finger) && fingers_[size_t(finger)].down; }

  static constexpr int kFingers = 8;

private:
  struct Finger {
    bool down = false;
    bool tap = false;      ///< lifts at the next BeginFrame
    float x = 0, y = 0;    ///< reference-canvas pixels where it is
    int jiggle = 0;
  };
  static bool Valid(int f) { return f >= 0 && f < kFingers; }
  static bool CentreOf(engine::GameObject* go, float& x, float& y);
  void Press(int f, float x, float y);
  void Move(int f, float x, float y);
  void Lift(int f);
  void Inject(int f, const char* phase, float x, float y);
  std::array<Finger, kFingers> fingers_{};
  std::function<void(int, const char*, float, float)> recorder_;
};

}  // namespace app
