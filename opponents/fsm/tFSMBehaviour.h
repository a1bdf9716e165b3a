#pragma once
/// An enemy's behaviour graph, authored as content:
///
///   {"type": "tFSMBehaviour", "graphName": "Grunt",
///    "states": [
///      {"Name": "Entry", "defaultTransition": "Patrol"},
///      {"Name": "AnyState"},
///      {"Name": "Patrol", "actions": [{"type": "tPatrolAction"}],
///       "transitions": [{"decisions": [{"type": "tFindTargetDecision"}], "trueState": "Chase"}]},
///      {"Name": "Chase", "actions": [{"type": "tGoToTarget", "speed": "Running"}],
///       "transitions": [{"decisions": [{"type": "tTargetLost"}], "trueState": "Patrol", "transitionDelay": 1}]}]}
///
/// The first state is the entry, the second the any-state (updated every frame besides the
/// current one). Unknown states and action types fail the load naming the place; a decision type
/// the game does not define loads with a warning and answers false.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "opponents/fsm/tFSMState.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tFSMBehaviour : public engine::Asset {
  ASSET(tFSMBehaviour, engine::Asset)
public:
  std::string graphName;
  /// Pointers to states stay valid once the graph is prepared (do not add states after).
  std::vector<tFSMState> states;
  FIELDS(graphName, states)

  bool OnLoaded(std::string& error) override;
  /// Resolves state names and splits the actions by execution type; false with a message naming
  /// the faulty place. Runners call it for graphs built in code.
  bool Prepare(std::string& error);
  bool prepared() const { return prepared_; }

  /// The state of that name, or none.
  tFSMState* FindState(std::string_view name);
  int IndexOf(const tFSMState* s) const;
  /// Building in code.
  tFSMState& AddState(const std::string& name);

private:
  bool prepared_ = false;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
