#pragma once
/// The blinking pointer that invites the player onwards once an area is beaten.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "streetfight/AnimationCurve.h"

class HandPointer : public engine::Behaviour {
  COMPONENT(HandPointer, engine::Behaviour)
public:
  engine::Ref<engine::Image> sprite;  ///< the pointer image; the one on this object when not set
  float speed = 0.8f;                 ///< blink cycles per second
  float delayBeforeStart = 1.0f;      ///< s of game time before the first blink
  std::string sfx;                    ///< sound of each blink ("" = none)
  AnimationCurve alphaCurve;          ///< opacity over one blink cycle (0..1)
  bool HandActive = false;
  float t = 0.0f;                     ///< remaining part of the current blink cycle, 1 -> 0
  float startTime = 0.0f;             ///< game time before which nothing is shown
  FIELDS(sprite, speed, delayBeforeStart, sfx, alphaCurve, HandActive, t, startTime)

  void Awake() override;
  void Update() override;
  void ActivateHandPointer();
  void DeActivateHandPointer();
  OPERATIONS(ActivateHandPointer, DeActivateHandPointer)

private:
  void Show(bool on);
};
