#pragma once
/// A health item: the first player closer than `pickUpRange` is healed and the item is consumed.
#include <string>
#include <vector>
#include "engine/core/GameObject.h"

class HealthPickup : public engine::Behaviour {
  COMPONENT(HealthPickup, engine::Behaviour)
public:
  int RestoreHP = 1;                             ///< hit points restored
  std::string pickupSFX;                         ///< "" = none
  engine::Ref<engine::GameObject> pickupEffect;  ///< created at the pick-up's position
  float pickUpRange = 1.0f;                      ///< m
  std::vector<engine::Ref<engine::GameObject>> Players;  ///< objects tagged "Player", found at first frame
  FIELDS(RestoreHP, pickupSFX, pickupEffect, pickUpRange, Players)
  void Start() override;
  void LateUpdate() override;

private:
  bool consumed_ = false;
};
