/*
 * Tells whether a combat-capable enemy has an active target close enough to fight.
 */
#include "opponents/fsm/decisions/AICheckTargetIsInCombatRange.h"

#include "engine/core/GameObject.h"
#include "opponents/fsm/tIFSMBehaviourController.h"
#include "opponents/tIControlAICombat.h"

REGISTER_FSM_DECISION(Tarnell::tCharacterController::AI::FSMBehaviour::AICheckTargetIsInCombatRange)

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

bool AICheckTargetIsInCombatRange::Decide(tIFSMBehaviourController* fsm) {
  auto* ai = dynamic_cast<tIControlAICombat*>(fsm->aiController());
  // A controller without the combat interface gives null here and so false.
  if (!ai || !ai->currentTarget().valid()) return false;
  engine::Transform* t = ai->currentTarget().transform();
  // The limit is inclusive: a target exactly at combat range still counts.
  return t->gameObject()->activeInHierarchy() && ai->targetDistance() <= ai->combatRange();
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
