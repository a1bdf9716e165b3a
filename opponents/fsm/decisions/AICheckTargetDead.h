#pragma once
/// True without a target or when the target is dead.
#include "opponents/fsm/tStateDecision.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class AICheckTargetDead : public tStateDecision {
  FSM_DECISION(AICheckTargetDead, tStateDecision)
public:

  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "Check if Target is Dead"; }
  bool Decide(tIFSMBehaviourController* fsm) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
