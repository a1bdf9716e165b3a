#pragma once
/// Chases the current target: moves to where it was last known to be.
#include "opponents/fsm/tStateAction.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tGoToTarget : public tStateAction {
  FSM_ACTION(tGoToTarget, tStateAction)
public:
  tAIMovementSpeed speed = tAIMovementSpeed::Walking;
  bool useStrafeMovement = false;
  /// While strafing: face the target while it is in sight, else the way it goes.
  bool updateRotationInStrafe = false;
  FIELDS(speed, useStrafeMovement, updateRotationInStrafe)

  tGoToTarget() { executionType = int(tFSMComponentExecutionType::OnStateUpdate); }
  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "Chase Target"; }
  void DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
