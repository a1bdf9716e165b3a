#pragma once
/// Removes its own object `LifeTime` seconds after its first frame (effects, sound objects).
/// A pooled copy is parked instead of destroyed, and its lifetime restarts each time the pool
/// hands it out again.
#include "engine/core/GameObject.h"

class TimeToLive : public engine::Behaviour {
  COMPONENT(TimeToLive, engine::Behaviour)
public:
  float LifeTime = 1.0f;  ///< s of game time [Limit: >= 0]
  FIELDS(LifeTime)

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void DestroyGO();
  /// A new lifetime counted from now.
  void Restart(float lifeTime);
  OPERATIONS(DestroyGO)

private:
  bool started_ = false;
};
