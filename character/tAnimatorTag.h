#pragma once
/// Tags of one animation state (several per state), reported to the characters' trackers while it plays.
#include <string>
#include <vector>

#include "engine/anim/StateMachineBehaviour.h"

namespace Tarnell::tCharacterController {

class tAnimatorStateInfos;

class tAnimatorTag : public engine::StateMachineBehaviour {
  STATE_BEHAVIOUR(tAnimatorTag, engine::StateMachineBehaviour)
public:
  std::vector<std::string> tags{"CustomAction"};
  FIELDS(tags)

  void AddStateInfoListener(tAnimatorStateInfos* listener);
  void RemoveStateInfoListener(tAnimatorStateInfos* listener);

  void OnStateEnter(engine::Animator*, const engine::AnimatorStateInfo& state, int layer) override;
  void OnStateUpdate(engine::Animator*, const engine::AnimatorStateInfo& state, int layer) override;
  void OnStateExit(engine::Animator*, const engine::AnimatorStateInfo& state, int layer) override;

private:
  std::vector<tAnimatorStateInfos*> listeners_;
};

}  // namespace Tarnell::tCharacterController
