#pragma once
/// True without a target or when it is marked lost.
#include "opponents/fsm/tStateDecision.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tTargetLost : public tStateDecision {
  FSM_DECISION(tTargetLost, tStateDecision)
public:

  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "Lost the Target?"; }
  bool Decide(tIFSMBehaviourController* fsm) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
