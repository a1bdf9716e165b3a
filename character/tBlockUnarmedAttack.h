#pragma once
/// Beside the melee input: without `useUnarmedAttack` the attack buttons work only while armed.
#include "engine/core/Behaviour.h"

namespace Tarnell::tCharacterController {

class tMeleeCombatInput;

class tBlockUnarmedAttack : public engine::Behaviour {
  COMPONENT(tBlockUnarmedAttack, engine::Behaviour)
public:
  bool useUnarmedAttack = false;
  FIELDS(useUnarmedAttack)
  engine::Ref<tMeleeCombatInput> meleeCombatInput;

  bool IsActiveUnarmedAttack() const { return useUnarmedAttack; }
  void SetActiveUnarmedAttack(bool value);
  void Start() override;
  void OnDestroy() override;
  void OnInputUpdate();
};

}  // namespace Tarnell::tCharacterController
