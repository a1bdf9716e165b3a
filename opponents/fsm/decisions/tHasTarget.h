#pragma once
/// True while the enemy has a current target.
#include "opponents/fsm/tStateDecision.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tHasTarget : public tStateDecision {
  FSM_DECISION(tHasTarget, tStateDecision)
public:

  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "Has a CurrentTarget?"; }
  bool Decide(tIFSMBehaviourController* fsm) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
