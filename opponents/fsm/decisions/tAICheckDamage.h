#pragma once
/// True while a recent hit is remembered (of one of the listed types, when listed).
#include "opponents/fsm/tStateDecision.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tAICheckDamage : public tStateDecision {
  FSM_DECISION(tAICheckDamage, tStateDecision)
public:
  /// Empty: any type.
  std::vector<std::string> damageTypeToCheck;
  FIELDS(damageTypeToCheck)

  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "Check Damage Type"; }
  bool Decide(tIFSMBehaviourController* fsm) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
