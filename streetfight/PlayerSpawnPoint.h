#pragma once
/// Creates the player's fighter at this spot when the level starts.
#include "engine/core/GameObject.h"

class PlayerSpawnPoint : public engine::Behaviour {
  COMPONENT(PlayerSpawnPoint, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> defaultPlayerTemplate;  ///< the fighter's template
  FIELDS(defaultPlayerTemplate)

  /// Creates the chosen fighter (the menu's choice, else the one remembered from an earlier
  /// run), else `defaultPlayerTemplate`.
  void Awake() override;
  /// The chosen fighter's template, or nullptr.
  engine::GameObject* ChosenFighter() const;
  /// Copies `playerTemplate` to this position (keeping its rotation) and activates it.
  engine::GameObject* LoadPlayer(engine::GameObject* playerTemplate);
};
