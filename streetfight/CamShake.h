#pragma once
/// A short positional shake of the main camera (on hits and knock-downs), following authored
/// offset curves; the camera sits at the origin of the rig CameraFollow moves.
#include "engine/core/GameObject.h"
#include "streetfight/AnimationCurve.h"

class CamShake : public engine::Behaviour {
  COMPONENT(CamShake, engine::Behaviour)
public:
  AnimationCurve camShakeY;   ///< offset over the shake parameter
  AnimationCurve camShakeX;
  AnimationCurve camShakeZ;
  float multiplier = 1.0f;    ///< scales every shake
  bool randomize = false;     ///< flip each axis at random per shake
  float time = 0.5f;          ///< the parameter range sampled; a shake lasts time x time s
  FIELDS(camShakeY, camShakeX, camShakeZ, multiplier, randomize, time)

  void Shake(float intensity);
  OPERATIONS(Shake)

private:
  engine::Routine ShakeRoutine(float intensity);
};
