#pragma once
/// One decision of a transition as authored: the decision (its type and fields on the same JSON
/// object) and whether it must answer true or false:
///   {"type": "AICanSeeTargetDecision", "trueValue": false}
#include <memory>

#include "opponents/fsm/tStateDecision.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

struct tStateDecisionObject {
  /// The decision must answer true; false inverts it.
  bool trueValue = true;
  /// None: the object answers true.
  std::shared_ptr<tStateDecision> decision;
  /// Last result.
  bool isValid = false;
  bool validated = false;
  void VisitFields(engine::FieldVisitor& v);

  /// The decision's answer (inverted without trueValue); true without a decision.
  bool Validate(tIFSMBehaviourController* fsm);
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
