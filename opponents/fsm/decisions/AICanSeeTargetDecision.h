#pragma once
/// True while the target is in line of sight.
#include "opponents/fsm/tStateDecision.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class AICanSeeTargetDecision : public tStateDecision {
  FSM_DECISION(AICanSeeTargetDecision, tStateDecision)
public:

  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "Can See Target"; }
  bool Decide(tIFSMBehaviourController* fsm) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
