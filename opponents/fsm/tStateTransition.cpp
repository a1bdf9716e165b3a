#include "opponents/fsm/tStateTransition.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "opponents/fsm/tFSMState.h"
#include "opponents/fsm/tIFSMBehaviourController.h"

#include <cstdio>

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

namespace {
// Summed frame times drift (120 x 1/60 is not exactly 2): a delay within this of its end is over.
constexpr float kDelayEpsilon = 1e-4f;
}  // namespace

void tStateTransition::VisitFields(engine::FieldVisitor& v) {
  v.Field("decisions", decisions);
  v.Field("trueState", trueStateName);
  v.Field("falseState", falseStateName);
  v.Field("muteTrue", muteTrue);
  v.Field("muteFalse", muteFalse);
  v.Field("transitionType", transitionType);
  v.Field("transitionDelay", transitionDelay);
}

float& tStateTransition::TimerOf(tIFSMBehaviourController* fsm) {
  uint32_t id = fsm->gameObject() ? fsm->gameObject()->GetInstanceID() : 0;
  for (auto& [who, t] : transitionTimers)
    if (who == id) return t;
  transitionTimers.emplace_back(id, 0.0f);
  return transitionTimers.back().second;
}

tFSMState* tStateTransition::TransitTo(tIFSMBehaviourController* fsm) {
  // Every decision is asked (none is skipped), and all must hold.
  bool answer = true;
  for (tStateDecisionObject& d : decisions) answer = d.Validate(fsm) && answer;

  tFSMState* target = nullptr;
  if (answer) {
    if (trueState && !muteTrue) target = trueState;
  } else if (falseState && transitionType == tTransitionOutputType::TrueFalse && !muteFalse) {
    target = falseState;
  }

  // The delay counts only consecutive frames that lead somewhere: a frame without a target resets it.
  float& waited = TimerOf(fsm);
  if (waited < transitionDelay - kDelayEpsilon && target) {
    waited += engine::Time::deltaTime;
    if (fsm->debugMode()) {
      char left[32];
      std::snprintf(left, sizeof left, "%02.0f", double(transitionDelay - waited));
      fsm->SendDebug("<color=yellow>" + parentState->Name + " To Enter in " + target->Name + " Delay " + left,
                     parentState->Name);
    }
    return nullptr;
  }
  waited = 0;
  if (target && fsm->debugMode())
    fsm->SendDebug("<color=green>" + parentState->Name + " Transited to " + target->Name + "</color>",
                   parentState->Name);
  return target;
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
