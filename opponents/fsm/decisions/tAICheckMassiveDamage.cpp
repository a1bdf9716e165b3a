/*
 * Answers a graph condition by holding one of the AI's received-damage figures against a fixed
 * limit; without an AI controller it is false in either direction.
 */
#include "opponents/fsm/decisions/tAICheckMassiveDamage.h"

#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_DECISION(Tarnell::tCharacterController::AI::FSMBehaviour::tAICheckMassiveDamage)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

bool tAICheckMassiveDamage::Decide(tIFSMBehaviourController* fsm) {
  tIControlAI* ai = fsm->aiController();
  if (!ai) return false;
  const tAIReceivedDamegeInfo& d = ai->receivedDamage();
  const float v = massiveValue ? d.massiveValue : float(d.massiveCount);
  // The limit itself counts as reached: with valueToCompare 3, a count of 3 gives true when
  // greater is set and false when it is not.
  return greater ? v >= valueToCompare : v < valueToCompare;
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
