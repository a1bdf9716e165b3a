#include "character/skTimeScaleSMB.h"

#include <cmath>

#include "engine/core/Time.h"

REGISTER_STATE_BEHAVIOUR(com::skelmor::games::skTimeScaleSMB)

namespace com::skelmor::games {

void skTimeScaleSMB::Action() { engine::Time::timeScale = targetTimeScale < 0 ? 0.0f : targetTimeScale; }

void skTimeScaleSMB::OnStateEnter(engine::Animator*, const engine::AnimatorStateInfo& state, int) {
  hasTriggered = false;
  changed_ = false;
  loop_ = int(std::floor(state.normalizedTime));
  if (triggerType != TriggerType::EnterState) return;
  restoreScale_ = engine::Time::timeScale;
  changed_ = true;
  Action();
}

void skTimeScaleSMB::OnStateUpdate(engine::Animator*, const engine::AnimatorStateInfo& state, int) {
  if (triggerType != TriggerType::NormalizedTime) return;
  int loop = int(std::floor(state.normalizedTime));
  if (loop != loop_) {  // a looping state fires once per loop
    loop_ = loop;
    hasTriggered = false;
  }
  if (hasTriggered || state.normalizedTime - float(loop) < normalizedTime) return;
  hasTriggered = true;
  if (!changed_) restoreScale_ = engine::Time::timeScale;
  changed_ = true;
  Action();
}

void skTimeScaleSMB::OnStateExit(engine::Animator*, const engine::AnimatorStateInfo&, int) {
  if (triggerType == TriggerType::ExitState) {
    Action();
    return;
  }
  if (changed_) engine::Time::timeScale = restoreScale_;
  changed_ = false;
}

}  // namespace com::skelmor::games
