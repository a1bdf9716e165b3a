/*
 * Tells whether the enemy has valid received damage of a type the decision looks for.
 */
#include "opponents/fsm/decisions/tAICheckDamage.h"

#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_DECISION(Tarnell::tCharacterController::AI::FSMBehaviour::tAICheckDamage)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

bool tAICheckDamage::Decide(tIFSMBehaviourController* fsm) {
  tIControlAI* ai = fsm->aiController();
  if (!ai || !ai->receivedDamage().isValid) return false;
  // An empty list accepts damage of every type; otherwise one exact match is enough.
  if (damageTypeToCheck.empty()) return true;
  for (const std::string& t : damageTypeToCheck)
    if (t == ai->receivedDamage().lasType) return true;
  return false;
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
