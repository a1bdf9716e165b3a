/*
 * Reports the controller's combat mark, which tSimpleCombatAction sets on entry and clears on
 * exit.
 */
#include "opponents/fsm/decisions/AICombatting.h"

#include "opponents/fsm/tIFSMBehaviourController.h"
#include "opponents/tIControlAICombat.h"

REGISTER_FSM_DECISION(Tarnell::tCharacterController::AI::FSMBehaviour::AICombatting)

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

bool AICombatting::Decide(tIFSMBehaviourController* fsm) {
  auto* ai = dynamic_cast<tIControlAICombat*>(fsm->aiController());
  // A controller without the combat interface gives false.
  return ai && ai->isInCombat();
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
