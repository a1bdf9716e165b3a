/*
 * Declares an action without settings that asks to run on state update, so the request to look
 * around is repeated while the state lasts.
 */
#pragma once
/// Lets the head look around.
#include "opponents/fsm/tStateAction.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tLookAroundAction : public tStateAction {
  FSM_ACTION(tLookAroundAction, tStateAction)
public:

  // DoAction ignores its phase argument, so a phase added here would trigger it too.
  tLookAroundAction() { executionType = int(tFSMComponentExecutionType::OnStateUpdate); }
  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "Look Around (Headtrack)"; }
  void DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
