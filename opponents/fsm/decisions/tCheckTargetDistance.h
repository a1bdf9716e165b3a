/*
 * Declares a distance condition whose comparison and limit are both content fields. With the
 * defaults it is true while a valid target is nearer than 2 m.
 */
#pragma once
/// Compares the distance to the target with a value.
#include "opponents/fsm/tStateDecision.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

enum class tCompareMethod { Greater = 0, Less = 1, Equal = 2 };
ENUM_NAMES(tCompareMethod, Greater, Less, Equal)

class tCheckTargetDistance : public tStateDecision {
  FSM_DECISION(tCheckTargetDistance, tStateDecision)
public:
  // Less suits "close enough" tests; Equal goes through an approximate float comparison, so it
  // matches only a very narrow band around distance.
  tCompareMethod compareMethod = tCompareMethod::Less;
  float distance = 2;  ///< m
  FIELDS(compareMethod, distance)

  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "Check Target Distance"; }
  bool Decide(tIFSMBehaviourController* fsm) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
