#pragma once
/// True while the enemy is marked in combat (by the fight action).
#include "opponents/fsm/tStateDecision.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class AICombatting : public tStateDecision {
  FSM_DECISION(AICombatting, tStateDecision)
public:
  std::string_view categoryName() const override { return "Combat"; }
  std::string_view defaultName() const override { return "Is in Combat"; }
  bool Decide(tIFSMBehaviourController* fsm) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
