#pragma once
/// Destroys its own object `LifeTime` seconds after its first frame (effects, sound objects).
#include "engine/core/GameObject.h"

class TimeToLive : public engine::Behaviour {
  COMPONENT(TimeToLive, engine::Behaviour)
public:
  float LifeTime = 1.0f;  ///< s of game time [Limit: >= 0]
  FIELDS(LifeTime)

  void Start() override;
  void DestroyGO();
  OPERATIONS(DestroyGO)
};
