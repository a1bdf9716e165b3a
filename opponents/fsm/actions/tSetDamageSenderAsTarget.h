/*
 * Declares an action without settings that asks to run on state update, so a new sender can become
 * the target while the state is active.
 */
#pragma once
/// Makes whoever hurt the enemy last its current target.
#include "opponents/fsm/tStateAction.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tSetDamageSenderAsTarget : public tStateAction {
  FSM_ACTION(tSetDamageSenderAsTarget, tStateAction)
public:

  // On update, a sender that stays recorded is set again with each call.
  tSetDamageSenderAsTarget() { executionType = int(tFSMComponentExecutionType::OnStateUpdate); }
  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "Set DamageSender as Target"; }
  void DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
