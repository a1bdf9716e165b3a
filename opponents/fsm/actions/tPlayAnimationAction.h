/*
 * Declares an action that holds the state name, layer and fade time, and asks to run on state
 * entry so that updates don't restart the fade.
 */
#pragma once
/// Cross-fades the enemy's animator into a state.
#include "opponents/fsm/tStateAction.h"
#include "opponents/tAITypes.h"

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tPlayAnimationAction : public tStateAction {
  FSM_ACTION(tPlayAnimationAction, tStateAction)
public:
  std::string _animationState;
  int _layer = 0;
  // Seconds rather than a share of the clip's length, because DoAction uses CrossFadeInFixedTime.
  float crossfade = 0.1f;  ///< s [Limit: >= 0]
  FIELDS(_animationState, _layer, crossfade)

  tPlayAnimationAction() { executionType = int(tFSMComponentExecutionType::OnStateEnter); }
  std::string_view categoryName() const override { return "Basic"; }
  std::string_view defaultName() const override { return "Play Animation"; }
  void DoAction(tIFSMBehaviourController* fsm, tFSMComponentExecutionType executionType) override;
};

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
