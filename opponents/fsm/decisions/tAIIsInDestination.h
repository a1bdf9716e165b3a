/*
 * Declares a condition that adds no fields of its own, so its answer rests on the AI controller
 * reached through the state machine given to Decide.
 */
#pragma once
/// True when the enemy stands at its destination.
#include "opponents/fsm/tStateDecision.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tAIIsInDestination : public tStateDecision {
  FSM_DECISION(tAIIsInDestination, tStateDecision)
public:

  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "Is In Destination"; }
  bool Decide(tIFSMBehaviourController* fsm) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
