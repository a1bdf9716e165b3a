#pragma once
/// Changes the global time scale when a state is entered, reaches a point of its time, or is
/// left. A scale set while the state plays is undone when the state is left (and every level
/// starts at scale 1), so a slow-motion state never leaves the game slowed.
#include "engine/anim/StateMachineBehaviour.h"

namespace com::skelmor::games {

/// When a state behaviour runs its action.
enum class TriggerType { EnterState = 0, NormalizedTime = 1, ExitState = 2 };
ENUM_NAMES(TriggerType, EnterState, NormalizedTime, ExitState)

class skTimeScaleSMB : public engine::StateMachineBehaviour {
  STATE_BEHAVIOUR(skTimeScaleSMB, engine::StateMachineBehaviour)
public:
  TriggerType triggerType = TriggerType::EnterState;
  float normalizedTime = 0.5f;   ///< fraction of the state (NormalizedTime) [Limit: 0..1]
  float targetTimeScale = 1;     ///< [Limit: >= 0]
  FIELDS(triggerType, normalizedTime, targetTimeScale)

  bool hasTriggered = false;  ///< the mid-state action ran in this loop of the state

  void OnStateEnter(engine::Animator*, const engine::AnimatorStateInfo& state, int layer) override;
  void OnStateUpdate(engine::Animator*, const engine::AnimatorStateInfo& state, int layer) override;
  void OnStateExit(engine::Animator*, const engine::AnimatorStateInfo& state, int layer) override;
  /// Sets the time scale.
  void Action();

private:
  bool changed_ = false;     // the scale was set while the state played
  float restoreScale_ = 1;   // the scale before that
  int loop_ = 0;
};

}  // namespace com::skelmor::games
