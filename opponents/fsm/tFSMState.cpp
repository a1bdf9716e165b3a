/*
 * Loads a state's fields and runs the state for a controller. An update runs the actions first,
 * then asks the transitions and hands the result to the controller's ChangeState, where null means
 * stay. Enter, update and exit use the lists in components, which tFSMBehaviour::Prepare fills, so
 * added actions do not run until the graph is prepared.
 */
#include "opponents/fsm/tFSMState.h"

#include "opponents/fsm/tIFSMBehaviourController.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

void tFSMState::ActionSlot::VisitFields(engine::FieldVisitor& v) {
  // The type comes first: it decides which fields follow on the same object.
  std::string type = action ? action->typeName() : "";
  v.Field("type", type);
  // A different type replaces the action with a new object that starts with its default name; the
  // same type keeps the object and its values.
  if (!action || type != action->typeName()) {
    action = tStateActions::Create(type);
    if (action) action->name = std::string(action->defaultName());
    else fault = "unknown action type \"" + type + "\"";
  }
  // With no action there are no fields to visit; Prepare later fails the graph and reports the
  // stored fault.
  if (!action) return;
  // Written as a list of names: ["OnStateEnter", "OnStateUpdate"].
  std::vector<tFSMComponentExecutionType> when;
  for (int bit : {1, 2, 4})
    if (action->executionType & bit) when.push_back(tFSMComponentExecutionType(bit));
  v.Field("executionType", when);
  int flags = 0;
  for (tFSMComponentExecutionType t : when) flags |= int(t);
  // The list becomes a bit mask again: 3 is visited as bits 1 and 2 and combines back to 3.
  // Repeated entries change nothing.
  action->executionType = flags;
  v.Field("name", action->name);
  action->VisitFields(v);
}

void tFSMState::VisitFields(engine::FieldVisitor& v) {
  v.Field("Name", Name);
  v.Field("resetCurrentDestination", resetCurrentDestination);
  v.Field("transitions", transitions);
  v.Field("actions", actions);
  v.Field("useActions", useActions);
  v.Field("useDecisions", useDecisions);
  v.Field("defaultTransition", defaultTransitionName);
}

// The reference lasts only until the next transition is added, as the vector may move. The names
// are linked to states by Prepare.
tStateTransition& tFSMState::AddTransition(const std::string& trueState, const std::string& falseState) {
  transitions.push_back({});
  transitions.back().trueStateName = trueState;
  transitions.back().falseStateName = falseState;
  return transitions.back();
}

void tFSMState::OnStateEnter(tIFSMBehaviourController* fsm) {
  // Stopping comes before the enter actions, so it cannot cancel movement they start; it happens
  // even when useActions is off.
  if (resetCurrentDestination && fsm->aiController()) fsm->aiController()->Stop();
  if (!useActions) return;
  for (tStateAction* a : components.actionsEnter) a->DoAction(fsm, tFSMComponentExecutionType::OnStateEnter);
}

void tFSMState::UpdateState(tIFSMBehaviourController* fsm) {
  if (useActions)
    for (tStateAction* a : components.actionsUpdate) a->DoAction(fsm, tFSMComponentExecutionType::OnStateUpdate);
  fsm->ChangeState(TransitTo(fsm));
}

void tFSMState::OnStateExit(tIFSMBehaviourController* fsm) {
  if (!useActions) return;
  for (tStateAction* a : components.actionsExit) a->DoAction(fsm, tFSMComponentExecutionType::OnStateExit);
}

tFSMState* tFSMState::TransitTo(tIFSMBehaviourController* fsm) {
  // The default applies only to a state without transitions; if transitions exist but none leads
  // anywhere, the state stays.
  if (transitions.empty()) return defaultTransition;
  for (tStateTransition& t : transitions)
    if (tFSMState* next = t.TransitTo(fsm)) return next;
  return nullptr;
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
