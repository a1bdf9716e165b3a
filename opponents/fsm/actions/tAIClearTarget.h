/*
 * Declares an action with no settings of its own, which asks to run on state entry, the one phase
 * its DoAction reacts to.
 */
#pragma once
/// Forgets the current target.
#include "opponents/fsm/tStateAction.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tAIClearTarget : public tStateAction {
  FSM_ACTION(tAIClearTarget, tStateAction)
public:

  // Stored as an int because phases can be joined with bitwise or, as tSimpleCombatAction does.
  tAIClearTarget() { executionType = int(tFSMComponentExecutionType::OnStateEnter); }
  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "Clear Target"; }
  void DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
