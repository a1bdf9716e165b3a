#include "character/tAnimatorTag.h"

#include <algorithm>

#include "character/tAnimatorStateInfos.h"

REGISTER_STATE_BEHAVIOUR(Tarnell::tCharacterController::tAnimatorTag)

namespace Tarnell::tCharacterController {

void tAnimatorTag::AddStateInfoListener(tAnimatorStateInfos* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void tAnimatorTag::RemoveStateInfoListener(tAnimatorStateInfos* listener) { std::erase(listeners_, listener); }

void tAnimatorTag::OnStateEnter(engine::Animator*, const engine::AnimatorStateInfo& state, int layer) {
  for (auto* l : listeners_) {
    for (auto& t : tags) l->AddStateInfo(t, layer);
    l->UpdateStateInfo(layer, state.normalizedTime, state.shortNameHash);
  }
}

void tAnimatorTag::OnStateUpdate(engine::Animator*, const engine::AnimatorStateInfo& state, int layer) {
  for (auto* l : listeners_) l->UpdateStateInfo(layer, state.normalizedTime, state.shortNameHash);
}

void tAnimatorTag::OnStateExit(engine::Animator*, const engine::AnimatorStateInfo&, int layer) {
  for (auto* l : listeners_)
    for (auto& t : tags) l->RemoveStateInfo(t, layer);
}

}  // namespace Tarnell::tCharacterController
