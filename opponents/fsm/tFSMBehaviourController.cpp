/*
 * Runs one enemy through its behaviour graph. Update prepares the graph once, enters states[0] on
 * the first run, and afterwards updates the current state and then the any-state; their
 * transitions come back through ChangeState, which runs exit and enter. The inChangeState flag
 * keeps changes from nesting, and a null current state means the entry is still to be made. Timers
 * live here under string keys, so equal keys within one controller share a value.
 */
#include "opponents/fsm/tFSMBehaviourController.h"

#include <cstdio>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "opponents/fsm/tStateAction.h"
#include "opponents/fsm/tStateDecision.h"

REGISTER_COMPONENT(Tarnell::tCharacterController::AI::FSMBehaviour::tFSMBehaviourController)

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

namespace {
constexpr size_t kMaxDebugLines = 64;

std::string Format01(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", double(v));
  return b;
}
}  // namespace

// The component reference guards the raw interface pointer: once the component is gone this gives
// null instead of a stale ai_.
tIControlAI* tFSMBehaviourController::aiController() const { return aiComponent_ ? ai_ : nullptr; }

void tFSMBehaviourController::SetAiController(tIControlAI* ai) {
  ai_ = ai;
  // An AI that is not also a Component leaves the reference null, so aiController then reports
  // none.
  aiComponent_ = dynamic_cast<Component*>(ai);
}

// The first component that implements the AI interface wins, in component order.
void tFSMBehaviourController::Start() {
  GameObject* go = gameObject();
  for (size_t i = 0; i < go->componentCount(); ++i)
    if (auto* ai = dynamic_cast<tIControlAI*>(go->componentAt(i))) {
      SetAiController(ai);
      break;
    }
}

// Checks a graph once per assignment. A graph that failed keeps returning false without logging
// again each frame, until SetFsmBehaviour clears graphChecked_.
bool tFSMBehaviourController::PrepareGraph() {
  tFSMBehaviour* g = _fsmBehaviour.get();
  if (!g) return false;
  if (g->prepared() && graphChecked_) return true;
  if (graphChecked_) return false;
  graphChecked_ = true;
  std::string error;
  if (!g->prepared() && !g->Prepare(error)) {
    Debug::LogError(gameObject()->path() + " tFSMBehaviourController: graph \"" + g->graphName + "\": " + error);
    return false;
  }
  // This enemy's delay counters exist from the start, so play never grows them.
  for (tFSMState& s : g->states)
    for (tStateTransition& t : s.transitions) t.TimerOf(this);
  // So are the timers its actions and decisions keep under their own names (still unset).
  for (tFSMState& s : g->states) {
    // try_emplace leaves existing entries alone, so a timer that is already running keeps its
    // value.
    for (const tFSMState::ActionSlot& a : s.actions)
      if (a.action && !a.action->name.empty()) _timers.try_emplace(a.action->name);
    for (const tStateTransition& t : s.transitions)
      for (const tStateDecisionObject& d : t.decisions)
        if (d.decision && !d.decision->Name.empty()) _timers.try_emplace(d.decision->Name);
  }
  return true;
}

void tFSMBehaviourController::SetFsmBehaviour(std::shared_ptr<tFSMBehaviour> graph) {
  _fsmBehaviour = std::move(graph);
  graphChecked_ = false;
}

// The any-state is found by position, not by name: the second state in the list plays this part.
tFSMState* tFSMBehaviourController::anyState() const {
  tFSMBehaviour* g = _fsmBehaviour.get();
  return g && g->states.size() >= 2 ? &g->states[1] : nullptr;
}

int tFSMBehaviourController::indexOffCurrentState() const {
  tFSMBehaviour* g = _fsmBehaviour.get();
  return g && currentState_ ? g->IndexOf(currentState_) : -1;
}

std::string_view tFSMBehaviourController::nameOffCurrentState() const {
  return currentState_ ? std::string_view(currentState_->Name) : std::string_view();
}

void tFSMBehaviourController::Update() {
  tIControlAI* ai = aiController();
  // A dead or stopped enemy keeps its current state; nothing in the graph is updated meanwhile.
  if (!ai || ai->isDead() || isStopped()) return;
  if (!PrepareGraph()) return;
  tFSMBehaviour* g = _fsmBehaviour.get();
  if (currentState_) {
    if (inChangeState) return;
    currentState_->UpdateState(this);
    // The current state is tested again because its update may have reset the machine. If it
    // changed state instead, the any-state still runs this frame and can change it once more.
    if (currentState_ && g->states.size() >= 2) anyState()->UpdateState(this);
    return;
  }
  // Entry: a graph needs an entry and an any-state before it runs a state.
  if (g->states.size() >= 2) {
    SetCurrent(&g->states[0]);
    // The entry state is only entered here; its update actions and transitions start on the next
    // Update.
    currentState_->OnStateEnter(this);
    onStateEnter.Invoke(currentState_);
  } else {
    SetCurrent(nullptr);
  }
}

void tFSMBehaviourController::SetCurrent(tFSMState* s) {
  currentState_ = s;
  if (s) currentStateName = s->Name;
  else currentStateName.clear();
}

// Null means "stay", and a change to the running state is ignored, so its exit and enter actions
// do not run again.
void tFSMBehaviourController::ChangeState(tFSMState* state) {
  if (!state || state == currentState_ || inChangeState) return;
  inChangeState = true;
  tFSMState* old = currentState_;
  lastState_ = old;
  // While the old state's exit actions and listeners run there is no current state, so
  // indexOffCurrentState gives -1; lastState_ already names the state being left.
  currentState_ = nullptr;
  if (old) {
    if (debugMode())
      SendDebug("<color=red>EXIT:" + old->Name + "</color>  <color=yellow> ENTER :" + state->Name + " </color> ",
                old->Name);
    old->OnStateExit(this);
    onStateExit.Invoke(old);
  }
  SetCurrent(state);
  state->OnStateEnter(this);
  // Cleared before the event, so an onStateEnter listener may change state again, while requests
  // from exit or enter actions are dropped.
  inChangeState = false;
  onStateEnter.Invoke(state);
}

void tFSMBehaviourController::ResetFSM() {
  // The state is still current during its exit actions and the reset event, and is cleared only
  // afterwards.
  if (currentState_) currentState_->OnStateExit(this);
  onResetFSM.Invoke();
  SetCurrent(nullptr);
}

void tFSMBehaviourController::ChangeBehaviour(std::shared_ptr<tFSMBehaviour> graph) {
  if (!graph || graph == _fsmBehaviour) return;
  SetFsmBehaviour(std::move(graph));
  inChangeState = true;
  // The old graph may already have been released by the assignment above, so its state is
  // forgotten before ResetFSM, which then runs no exit actions.
  currentState_ = nullptr;
  ResetFSM();
  if (debugMode()) SendDebug("CHANGE BEHAVIOUR TO " + _fsmBehaviour->graphName);
  inChangeState = false;
  onChangeBehaviour.Invoke(_fsmBehaviour.get());
}

// Only the pause flag changes: the current state and timers stay, so play resumes where it
// stopped. SetIsStopped does the same without raising an event.
void tFSMBehaviourController::StartFSM() {
  _stop = false;
  onStartFSM.Invoke();
}

void tFSMBehaviourController::StopFSM() {
  _stop = true;
  onPauseFSM.Invoke();
}

bool tFSMBehaviourController::HasTimer(std::string_view key) const {
  auto it = _timers.find(key);
  return it != _timers.end() && it->second.set;
}

void tFSMBehaviourController::RemoveTimer(std::string_view key) {
  if (auto it = _timers.find(key); it != _timers.end()) it->second = Timer{};
}

// Reading also marks the timer as set, creating it at 0 if needed, so HasTimer is true afterwards.
// Ask HasTimer first where "not started" matters.
float tFSMBehaviourController::GetTimer(std::string_view key) {
  auto it = _timers.find(key);
  if (it == _timers.end()) it = _timers.emplace(std::string(key), Timer{}).first;
  it->second.set = true;
  if (debugMode()) SendDebug("<color=yellow>Get Timer " + std::string(key) + " = " + Format01(it->second.value) + " </color> ");
  return it->second.value;
}

void tFSMBehaviourController::SetTimer(std::string_view key, float value) {
  auto it = _timers.find(key);
  if (it == _timers.end()) it = _timers.emplace(std::string(key), Timer{}).first;
  it->second = Timer{value, true};
  if (debugMode()) SendDebug("<color=yellow>Set " + std::string(key) + " Timer to " + Format01(value) + " </color> ");
}

void tFSMBehaviourController::SendDebug(std::string_view message, std::string_view sender) {
  if (!debugMode()) return;
  // A bounded list: the oldest line goes when it is full.
  if (debugList_.size() >= kMaxDebugLines) debugList_.erase(debugList_.begin());
  debugList_.emplace_back(std::string(message), std::string(sender));
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
