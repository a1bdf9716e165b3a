#pragma once
/// Ties the open-mode player to the gameplay scene controller: when the player's controller
/// dies, the player vanishes and the level is failed (the fail panel's Restart replays it).
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class GameManager;

class CustomPlayerManager : public engine::Behaviour {
  COMPONENT(CustomPlayerManager, engine::Behaviour)
public:
  /// The scene controller, taken at first frame.
  engine::Ref<GameManager> gameManager;
  /// The player's third-person controller (its health part raises the death event).
  engine::Ref<engine::Component> SkThirdPersonController;

  void Start() override;
  void OnDestroy() override;
  /// The player died: hide it and fail the level.
  void OnPlayerDead(engine::GameObject* dead);
};
