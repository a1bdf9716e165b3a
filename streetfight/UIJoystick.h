#pragma once
/// The on-screen stick: the knob follows the finger up to `radius`, each press and drag sends
/// the knob's direction (a unit vector) to the hub; after release the knob glides back to the
/// centre, sending zero directions until it gets there. Only the finger that pressed steers.
///
/// Floating (the player's stick mode): a thumb landing anywhere on `floatingArea` brings the
/// stick's centre under it, the stick follows a thumb that goes past its rim, and it goes back
/// to its place when the thumb lifts. The area is shown only in floating mode.
#include "engine/prefs/GameOptions.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/FloatingRing.h"
#include "engine/ui/RectTransform.h"
#include "streetfight/InputManager.h"

class UIJoystick : public engine::Behaviour,
                   public engine::IPointerDownHandler,
                   public engine::IInitializePotentialDragHandler,
                   public engine::IDragHandler,
                   public engine::IPointerUpHandler {
  COMPONENT(UIJoystick, engine::Behaviour)
public:
  engine::Ref<engine::RectTransform> handle;  ///< the movable knob
  float radius = 40.0f;                       ///< canvas units, largest knob offset
  float autoReturnSpeed = 8.0f;               ///< 1/s, the knob's return to the centre
  bool returnToStartPos = true;               ///< the knob is returning to the centre
  engine::Ref<engine::RectTransform> parentRect;  ///< the stick area (its own rectangle)
  engine::Ref<InputManager> inputmanager;         ///< found in the scene when empty
  engine::Ref<engine::GameObject> floatingArea;   ///< where a floating stick may land (a UIJoystickArea)
  FIELDS(handle, radius, autoReturnSpeed, returnToStartPos, parentRect, inputmanager, floatingArea)

  /// Knob offset over radius while shorter than it, else the offset's unit vector.
  engine::Vector2 Coordinates() const;
  bool floating() const { return floating_; }
  /// Switches floating on or off (a held stick is let go first).
  void SetFloating(bool on);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

private:
  static constexpr int kNoFinger = -1000;
  engine::Vector2 KnobOffset(const engine::PointerEventData& eventData);
  void Release();

  bool floating_ = false;
  int finger_ = kNoFinger;
  engine::FloatingRing ring_;
  engine::ListenerId optionsChanged_{};
};

/// The floating stick's landing area: passes its presses and drags to the stick.
class UIJoystickArea : public engine::Behaviour,
                       public engine::IPointerDownHandler,
                       public engine::IInitializePotentialDragHandler,
                       public engine::IDragHandler,
                       public engine::IPointerUpHandler {
  COMPONENT(UIJoystickArea, engine::Behaviour)
public:
  engine::Ref<UIJoystick> joystick;
  FIELDS(joystick)

  void OnPointerDown(engine::PointerEventData& e) override {
    if (joystick) joystick->OnPointerDown(e);
  }
  void OnInitializePotentialDrag(engine::PointerEventData& e) override {
    if (joystick) joystick->OnInitializePotentialDrag(e);
  }
  void OnDrag(engine::PointerEventData& e) override {
    if (joystick) joystick->OnDrag(e);
  }
  void OnPointerUp(engine::PointerEventData& e) override {
    if (joystick) joystick->OnPointerUp(e);
  }
};
