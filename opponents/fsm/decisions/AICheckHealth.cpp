/*
 * Turns the enemy's health into a percentage and compares it with the set value in the chosen way.
 */
#include "opponents/fsm/decisions/AICheckHealth.h"

#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_DECISION(Tarnell::tCharacterController::AI::FSMBehaviour::AICheckHealth)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

bool AICheckHealth::Decide(tIFSMBehaviourController* fsm) {
  tIControlAI* ai = fsm->aiController();
  if (!ai) return false;
  // Health of 30 out of 120 gives 25; a maximum of 0 gives 0 percent instead of a division by
  // zero.
  const float percent = ai->MaxHealth() > 0 ? ai->currentHealth() * 100.0f / float(ai->MaxHealth()) : 0.0f;
  switch (checkValue) {
    case tCheckValue::Equals: return Mathf::Approximately(percent, value);
    case tCheckValue::Less: return percent < value;
    case tCheckValue::Greater: return percent > value;
    case tCheckValue::NoEqual: return !Mathf::Approximately(percent, value);
  }
  return false;
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
