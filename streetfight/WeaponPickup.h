#pragma once
/// A weapon lying in the level: tells a player who comes within `pickUpRange` ("ItemInRange")
/// and who leaves ("ItemOutOfRange"); "OnPickup" hands the weapon over and removes the pick-up.
#include <string>
#include <vector>
#include "engine/core/GameObject.h"
#include "streetfight/Weapon.h"

class WeaponPickup : public engine::Behaviour {
  COMPONENT(WeaponPickup, engine::Behaviour)
public:
  Weapon weapon;
  std::string SFX;                               ///< "" = none
  engine::Ref<engine::GameObject> pickupEffect;  ///< created at the pick-up's position
  float pickUpRange = 1.0f;                      ///< m
  std::vector<engine::Ref<engine::GameObject>> Players;  ///< objects tagged "Player", found at first frame
  engine::Ref<engine::GameObject> playerinRange;
  FIELDS(weapon, SFX, pickupEffect, pickUpRange, Players, playerinRange)
  void Start() override;
  void LateUpdate() override;
  void OnPickup(engine::GameObject* player);
  OPERATIONS(OnPickup)
};
