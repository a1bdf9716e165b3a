#pragma once
/// A volume that destroys whatever falls into it and can restart the level.
#include "engine/core/GameObject.h"

class KillBox : public engine::Behaviour {
  COMPONENT(KillBox, engine::Behaviour)
public:
  bool RestartOnPlayerKill = false;  ///< a player falling in restarts the level
  bool RestartOnEnemyKill = false;   ///< an enemy falling in restarts the level
  FIELDS(RestartOnPlayerKill, RestartOnEnemyKill)

  void OnTriggerEnter(engine::Collider* other) override;
  /// Fades out (when the scene has a menu) and reloads the active scene.
  engine::Routine RestartLevel();
};
