#pragma once
/// Compares the enemy's health, in percent of its maximum, with a value.
#include "opponents/fsm/tStateDecision.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

enum class tCheckValue { Equals = 0, Less = 1, Greater = 2, NoEqual = 3 };
ENUM_NAMES(tCheckValue, Equals, Less, Greater, NoEqual)

class AICheckHealth : public tStateDecision {
  FSM_DECISION(AICheckHealth, tStateDecision)
public:
  tCheckValue checkValue = tCheckValue::NoEqual;
  float value = 100;  ///< percent
  FIELDS(checkValue, value)

  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "Check Health"; }
  bool Decide(tIFSMBehaviourController* fsm) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
