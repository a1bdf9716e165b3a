#pragma once
/// True while the target exists, is active and is within the enemy's combat range.
#include "opponents/fsm/tStateDecision.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class AICheckTargetIsInCombatRange : public tStateDecision {
  FSM_DECISION(AICheckTargetIsInCombatRange, tStateDecision)
public:
  std::string_view categoryName() const override { return "Combat"; }
  std::string_view defaultName() const override { return "Check Target Combat Range"; }
  bool Decide(tIFSMBehaviourController* fsm) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
