#pragma once
/// Walks the enemy's patrol route point by point, staying a while at each; without a route it
/// goes back to where it started and stands there.
#include "opponents/fsm/tStateAction.h"
#include "opponents/tIControlAI.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tPatrolAction : public tStateAction {
  FSM_ACTION(tPatrolAction, tStateAction)
public:
  tAIMovementSpeed patrolSpeed = tAIMovementSpeed::Walking;
  bool patrolInStrafe = false;
  /// While strafing: face the way it goes.
  bool updateRotationInStrafe = false;
  bool debugMode = false;
  FIELDS(patrolSpeed, patrolInStrafe, updateRotationInStrafe, debugMode)

  tPatrolAction() { executionType = int(tFSMComponentExecutionType::OnStateUpdate); }
  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "Patrol"; }
  void DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) override;

private:
  void Go(tIControlAI* ai, const engine::Vector3& to);
  void Debug(tIFSMBehaviourController* fsm, const char* message);
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
