#pragma once
/// Searches for a target, then: is there a current target?
#include "opponents/fsm/tStateDecision.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tFindTargetDecision : public tStateDecision {
  FSM_DECISION(tFindTargetDecision, tStateDecision)
public:
  /// Only targets in sight count.
  bool checkForObstacles = true;
  FIELDS(checkForObstacles)

  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "FindTarget Decision"; }
  bool Decide(tIFSMBehaviourController* fsm) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
