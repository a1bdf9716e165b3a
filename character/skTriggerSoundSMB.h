#pragma once
/// Plays a random clip of a list with a random pitch when a state is entered, reaches a point of
/// its time (once per loop), or is left. The sound comes from a copy of an audio-source template,
/// made when the animator binds (so the first play allocates nothing), at the animated object.
#include <memory>
#include <string>
#include <vector>

#include "character/skTimeScaleSMB.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace com::skelmor::games {

class skTriggerSoundSMB : public engine::StateMachineBehaviour {
  STATE_BEHAVIOUR(skTriggerSoundSMB, engine::StateMachineBehaviour)
public:
  TriggerType triggerType = TriggerType::EnterState;
  float normalizedTime = 0.5f;  ///< fraction of the state (NormalizedTime) [Limit: 0..1]
  /// Prefab (content path) of an object carrying an AudioSource.
  std::string audioSource;
  std::vector<std::shared_ptr<engine::AudioClip>> clipList;
  float randomPitchRange = 0.2f;  ///< pitch in [1 - range, 1 + range]
  FIELDS(triggerType, normalizedTime, audioSource, clipList, randomPitchRange)

  bool hasTriggered = false;  ///< the mid-state sound played in this loop of the state
  /// The copy of the template, made when the animator binds (or at the first play).
  engine::Ref<engine::GameObject> audioSourceObject;

  void OnStateEnter(engine::Animator* animator, const engine::AnimatorStateInfo& state, int layer) override;
  void OnStateUpdate(engine::Animator* animator, const engine::AnimatorStateInfo& state, int layer) override;
  void OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo& state, int layer) override;
  /// Makes the copy of the template now.
  void OnAnimatorBound(engine::Animator* animator) override;
  /// Plays one clip at the animated object.
  void Action(engine::Animator* animator);

  int plays = 0;  ///< clips played (for the debug overlay and tests)

private:
  /// The copy of the template (made if needed), or nullptr when the template cannot be had.
  engine::GameObject* Source(engine::Animator* animator);
  int loop_ = 0;
  bool warned_ = false;
};

}  // namespace com::skelmor::games
