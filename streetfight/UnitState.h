#pragma once
/// The player unit's current state, shared by its movement and combat controllers.
#include "engine/core/GameObject.h"
#include "streetfight/UNITSTATE.h"

class UnitState : public engine::Behaviour {
  COMPONENT(UnitState, engine::Behaviour)
public:
  UNITSTATE currentState = UNITSTATE::IDLE;
  void SetState(UNITSTATE state) { currentState = state; }
  FIELDS(currentState)
};
