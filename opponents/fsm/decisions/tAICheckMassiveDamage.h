#pragma once
/// Compares the recent hit count (or damage sum) with a value.
#include "opponents/fsm/tStateDecision.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tAICheckMassiveDamage : public tStateDecision {
  FSM_DECISION(tAICheckMassiveDamage, tStateDecision)
public:
  /// Compare the recent damage sum instead of the hit count.
  bool massiveValue = false;
  float valueToCompare = 3;
  /// True at or above the value (off: below it).
  bool greater = true;
  FIELDS(massiveValue, valueToCompare, greater)

  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "Check Damage Amount"; }
  bool Decide(tIFSMBehaviourController* fsm) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
