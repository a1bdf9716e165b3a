#pragma once
/// Searches for a target (on the controller's search interval).
#include "opponents/fsm/tStateAction.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tAIFindTargetAction : public tStateAction {
  FSM_ACTION(tAIFindTargetAction, tStateAction)
public:
  /// Only targets in sight count.
  bool checkForObstacles = true;
  FIELDS(checkForObstacles)

  tAIFindTargetAction() { executionType = int(tFSMComponentExecutionType::OnStateUpdate); }
  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "Find Target"; }
  void DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
