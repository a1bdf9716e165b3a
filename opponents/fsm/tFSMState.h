#pragma once
/// A state of an enemy's behaviour graph: actions to run and transitions to test in order.
#include <memory>
#include <string>
#include <vector>

#include "opponents/fsm/tStateAction.h"
#include "opponents/fsm/tStateTransition.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tFSMBehaviour;

class tFSMState {
public:
  /// An action as authored: its type, when it runs, and its own fields on the same JSON object:
  ///   {"type": "tGoToTarget", "executionType": ["OnStateEnter", "OnStateUpdate"], "speed": "Running"}
  struct ActionSlot {
    std::shared_ptr<tStateAction> action;
    std::string fault;  ///< an unknown type met while loading
    void VisitFields(engine::FieldVisitor& v);
  };
  /// The actions split by when they run, in list order (one action may be in several lists).
  struct FSMComponent {
    std::vector<tStateAction*> actionsEnter, actionsExit, actionsUpdate;
  };

  std::string Name;
  /// Stop the enemy when the state is entered.
  bool resetCurrentDestination = false;
  /// Tested in order; the first that leads somewhere wins.
  std::vector<tStateTransition> transitions;
  std::vector<ActionSlot> actions;
  bool useActions = true;
  bool useDecisions = true;
  /// The next state when the state has no transitions (a name in content).
  std::string defaultTransitionName;
  void VisitFields(engine::FieldVisitor& v);

  // resolved when the graph is prepared
  tFSMBehaviour* parentGraph = nullptr;
  tFSMState* defaultTransition = nullptr;
  FSMComponent components;

  void OnStateEnter(tIFSMBehaviourController* fsm);
  void UpdateState(tIFSMBehaviourController* fsm);
  void OnStateExit(tIFSMBehaviourController* fsm);
  /// The state to change to this frame, or none to stay.
  tFSMState* TransitTo(tIFSMBehaviourController* fsm);

  /// Building in code.
  template <class T>
  T* AddAction(int executionType) {
    auto a = std::make_shared<T>();
    a->executionType = executionType;
    T* raw = a.get();
    actions.push_back({std::move(a), {}});
    return raw;
  }
  tStateTransition& AddTransition(const std::string& trueState, const std::string& falseState = "");
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
