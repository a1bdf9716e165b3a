#pragma once
/// Turns the enemy toward where its target was last seen.
#include "opponents/fsm/tStateAction.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tRotateToTargetAction : public tStateAction {
  FSM_ACTION(tRotateToTargetAction, tStateAction)
public:
  /// Turn only while the target is in sight.
  bool onlyInSight = false;
  FIELDS(onlyInSight)

  tRotateToTargetAction() { executionType = int(tFSMComponentExecutionType::OnStateUpdate); }
  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "Rotate To Target"; }
  void DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
