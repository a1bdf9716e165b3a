/*
 * Tests how far the enemy's target is, using the limit and the comparison set on the decision.
 */
#include "opponents/fsm/decisions/tCheckTargetDistance.h"

#include "opponents/fsm/tIFSMBehaviourController.h"

REGISTER_FSM_DECISION(Tarnell::tCharacterController::AI::FSMBehaviour::tCheckTargetDistance)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

bool tCheckTargetDistance::Decide(tIFSMBehaviourController* fsm) {
  tIControlAI* ai = fsm->aiController();
  // Without a valid target there is no distance to judge, so even Greater answers false.
  if (!ai || !ai->currentTarget().valid()) return false;
  const float d = ai->targetDistance();
  switch (compareMethod) {
    // Greater and Less are strict: at a limit of 2, a distance of 2 satisfies neither.
    case tCompareMethod::Greater: return d > distance;
    case tCompareMethod::Less: return d < distance;
    case tCompareMethod::Equal: return Mathf::Approximately(d, distance);
  }
  return false;
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
