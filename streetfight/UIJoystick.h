#pragma once
/// The on-screen stick: the knob follows the finger up to `radius`, each press and drag sends
/// the knob's direction (a unit vector) to the hub; after release the knob glides back to the
/// centre, sending zero directions until it gets there.
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "streetfight/InputManager.h"

class UIJoystick : public engine::Behaviour,
                   public engine::IPointerDownHandler,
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
  FIELDS(handle, radius, autoReturnSpeed, returnToStartPos, parentRect, inputmanager)

  /// Knob offset over radius while shorter than it, else the offset's unit vector.
  engine::Vector2 Coordinates() const;

  void OnEnable() override;
  void Update() override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

private:
  engine::Vector2 KnobOffset(const engine::PointerEventData& eventData);
};
