#pragma once
/// Keeps the head on the target while it is in sight.
#include "opponents/fsm/tStateAction.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tLookToTargetAction : public tStateAction {
  FSM_ACTION(tLookToTargetAction, tStateAction)
public:

  tLookToTargetAction() { executionType = int(tFSMComponentExecutionType::OnStateUpdate); }
  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "Look To Target (Headtrack)"; }
  void DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
