#pragma once
/// Hit points of a street-fight unit, the global health-change event the health bars follow,
/// and the "Death" message at 0.
#include <memory>
#include <string>

#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Texture2D.h"

class HealthSystem : public engine::Behaviour {
  COMPONENT(HealthSystem, engine::Behaviour)
public:
  int MaxHp = 20;           ///< maximum hit points [Limit: > 0]
  int CurrentHp = 20;       ///< kept in [0, MaxHp]
  bool invulnerable = false;  ///< damage is ignored while set
  std::shared_ptr<engine::Texture2D> HUDPortrait;  ///< portrait the health bar shows
  std::string PlayerName;   ///< name the player's health bar shows
  /// Every health change of any unit: (percentage 0..1, the unit). Outlives scenes: listeners
  /// remove themselves when disabled.
  static inline engine::StaticEvent<float, engine::GameObject*> onHealthChange;

  FIELDS(MaxHp, CurrentHp, invulnerable, HUDPortrait, PlayerName)

  void Start() override;
  /// Takes damage (negative heals); at 0 sends "Death" to the unit, also again when already at 0.
  void SubstractHealth(int damage);
  /// Heals (no revival message).
  void AddHealth(int amount);
  bool isDead() const { return CurrentHp == 0; }
  OPERATIONS(SubstractHealth, AddHealth)

private:
  void SendUpdateEvent();
};
