/*
 * Turns a behaviour graph from names into direct pointers that a controller can run. Loading calls
 * Prepare, which checks the state names, links transitions to their target states and sorts each
 * state's actions by when they run. The links point into the states vector and back to this graph,
 * so they hold only while neither moves; AddState therefore marks the graph unprepared.
 */
#include "opponents/fsm/tFSMBehaviour.h"

#include "engine/core/Debug.h"

REGISTER_ASSET(Tarnell::tCharacterController::AI::FSMBehaviour::tFSMBehaviour)

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

bool tFSMBehaviour::OnLoaded(std::string& error) { return Prepare(error); }

tFSMState* tFSMBehaviour::FindState(std::string_view name) {
  for (tFSMState& s : states)
    if (s.Name == name) return &s;
  return nullptr;
}

// Compares addresses, not names, so a state of another graph gives -1, as does null.
int tFSMBehaviour::IndexOf(const tFSMState* s) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (&states[i] == s) return int(i);
  return -1;
}

// Growing the vector may move every state, which breaks resolved pointers and references returned
// earlier. Finish with one returned state before adding the next.
tFSMState& tFSMBehaviour::AddState(const std::string& name) {
  prepared_ = false;
  states.emplace_back();
  states.back().Name = name;
  return states.back();
}

bool tFSMBehaviour::Prepare(std::string& error) {
  // Cleared first, so each early return below leaves the graph unprepared.
  prepared_ = false;
  // An empty name is allowed and resolves to null, meaning "leads nowhere"; only a name that
  // matches no state is an error.
  auto resolve = [&](const std::string& name, tFSMState*& out, const std::string& where) {
    out = nullptr;
    if (name.empty()) return true;
    out = FindState(name);
    if (!out) error = where + ": no state named \"" + name + "\"";
    return out != nullptr;
  };
  for (size_t i = 0; i < states.size(); ++i) {
    tFSMState& s = states[i];
    // Prefix for error places; a bad target reads like: states[2]
    // "Patrol".transitions[0].trueState: no state named "Chase".
    const std::string sw = "states[" + std::to_string(i) + "] \"" + s.Name + "\"";
    if (s.Name.empty()) {
      error = "states[" + std::to_string(i) + "]: a state needs a Name";
      return false;
    }
    // Names must be unique because FindState returns the first match, which would leave a second
    // state of that name unreachable by name.
    for (size_t j = 0; j < i; ++j)
      if (states[j].Name == s.Name) {
        error = sw + ": two states have this name";
        return false;
      }
    s.parentGraph = this;
    if (!resolve(s.defaultTransitionName, s.defaultTransition, sw + ".defaultTransition")) return false;
    // Emptied before refilling, so preparing the same graph again does not list an action twice.
    s.components = {};
    for (size_t a = 0; a < s.actions.size(); ++a) {
      tFSMState::ActionSlot& slot = s.actions[a];
      if (!slot.action) {
        error = sw + ".actions[" + std::to_string(a) + "]: " + (slot.fault.empty() ? "no action type" : slot.fault);
        return false;
      }
      slot.action->parentFSM = this;
      // The lists borrow raw pointers; the action slots keep ownership. Changing the slots or an
      // action's execution type later needs another Prepare.
      if (slot.action->RunsOn(tFSMComponentExecutionType::OnStateEnter)) s.components.actionsEnter.push_back(slot.action.get());
      if (slot.action->RunsOn(tFSMComponentExecutionType::OnStateUpdate)) s.components.actionsUpdate.push_back(slot.action.get());
      if (slot.action->RunsOn(tFSMComponentExecutionType::OnStateExit)) s.components.actionsExit.push_back(slot.action.get());
    }
    for (size_t t = 0; t < s.transitions.size(); ++t) {
      tStateTransition& tr = s.transitions[t];
      const std::string tw = sw + ".transitions[" + std::to_string(t) + "]";
      tr.parentState = &s;
      if (!resolve(tr.trueStateName, tr.trueState, tw + ".trueState")) return false;
      if (!resolve(tr.falseStateName, tr.falseState, tw + ".falseState")) return false;
      for (size_t d = 0; d < tr.decisions.size(); ++d) {
        tStateDecision* dec = tr.decisions[d].decision.get();
        // An empty decision slot is passed over here and does not fail the graph, unlike an empty
        // action slot.
        if (!dec) continue;
        dec->parentFSM = this;
        if (dynamic_cast<tUndefinedDecision*>(dec))
          engine::Debug::LogWarning((path.empty() ? graphName : "content/" + path) + ": " + tw + ".decisions[" +
                                    std::to_string(d) + "]: decision \"" + dec->typeName() +
                                    "\" is not defined; it answers false");
      }
    }
  }
  prepared_ = true;
  return true;
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
