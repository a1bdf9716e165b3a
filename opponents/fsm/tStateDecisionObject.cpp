/*
 * Visits one authored decision's type and fields, and compares its answer with the expected one.
 */
#include "opponents/fsm/tStateDecisionObject.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

void tStateDecisionObject::VisitFields(engine::FieldVisitor& v) {
  // The type comes first: it decides which fields follow on the same object.
  std::string type = decision ? decision->typeName() : "";
  v.Field("type", type);
  if (!decision || type != decision->typeName()) {
    decision = type.empty() ? nullptr : tStateDecisions::Create(type);
    // The placeholder reports the unknown name as its own type, so a later visit with that name
    // keeps it.
    if (!type.empty() && !decision) {
      auto undefined = std::make_shared<tUndefinedDecision>();
      undefined->undefinedType = type;
      decision = undefined;
    }
    // Set before "name" is visited, so the default stands unless the visitor replaces it.
    if (decision) decision->Name = std::string(decision->defaultName());
  }
  v.Field("trueValue", trueValue);
  if (decision) {
    v.Field("name", decision->Name);
    decision->VisitFields(v);
  }
}

bool tStateDecisionObject::Validate(tIFSMBehaviourController* fsm) {
  // A false answer with `trueValue` false gives true.
  bool answer = decision ? decision->Decide(fsm) == trueValue : true;
  isValid = answer;
  validated = true;
  return answer;
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
