#pragma once
/// Put on an animation state whose end finishes an action: on leaving the state it tells the
/// graphics object (the unit's animation bridge) "Ready".
#include "engine/anim/StateMachineBehaviour.h"

class StateMachineFunctions : public engine::StateMachineBehaviour {
  STATE_BEHAVIOUR(StateMachineFunctions, engine::StateMachineBehaviour)
public:
  bool NotifyAnimatorOnFinish = false;  ///< send "Ready" when the state is left
  FIELDS(NotifyAnimatorOnFinish)

  void OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo& state, int layer) override;
};
