#pragma once
/// A transition of a state: its decisions (all must hold), where a true or a false answer leads,
/// and a delay for which the answer must hold on consecutive frames before it leads there.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "opponents/fsm/tStateDecisionObject.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tFSMState;

/// `Default`: only a true answer leads anywhere. `TrueFalse`: a false answer may lead to falseState.
enum class tTransitionOutputType { Default = 0, TrueFalse = 1 };
ENUM_NAMES(tTransitionOutputType, Default, TrueFalse)

struct tStateTransition {
  std::vector<tStateDecisionObject> decisions;
  /// State names in content; resolved when the graph is prepared.
  std::string trueStateName, falseStateName;
  tFSMState* trueState = nullptr;
  tFSMState* falseState = nullptr;
  bool muteTrue = false;
  bool muteFalse = false;
  tTransitionOutputType transitionType = tTransitionOutputType::Default;
  float transitionDelay = 0;  ///< s the answer must hold before it leads anywhere [Limit: >= 0]
  tFSMState* parentState = nullptr;
  void VisitFields(engine::FieldVisitor& v);

  /// The state this transition leads to this frame, or none.
  tFSMState* TransitTo(tIFSMBehaviourController* fsm);

  /// Seconds each runner (by instance id) has waited on the delay.
  std::vector<std::pair<uint32_t, float>> transitionTimers;
  float& TimerOf(tIFSMBehaviourController* fsm);
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
