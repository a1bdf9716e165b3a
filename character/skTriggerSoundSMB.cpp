#include "character/skTriggerSoundSMB.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Assets.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

REGISTER_STATE_BEHAVIOUR(com::skelmor::games::skTriggerSoundSMB)

namespace com::skelmor::games {

engine::GameObject* skTriggerSoundSMB::Source(engine::Animator* animator) {
  if (!audioSourceObject) {
    std::string error;
    engine::GameObject* tmpl = engine::Assets::LoadPrefab(audioSource, error);
    if (!tmpl) {
      if (!warned_) engine::Debug::LogWarning("skTriggerSoundSMB: " + error);
      warned_ = true;
      return nullptr;
    }
    audioSourceObject = engine::Instantiate(tmpl, animator->transform()->position(), engine::Quat::identity());
  }
  return audioSourceObject.get();
}

void skTriggerSoundSMB::OnAnimatorBound(engine::Animator* animator) {
  if (audioSource.empty() || clipList.empty() || !animator) return;
  Source(animator);
}

void skTriggerSoundSMB::Action(engine::Animator* animator) {
  if (audioSource.empty() || clipList.empty() || !animator) return;
  engine::GameObject* go = Source(animator);
  auto* source = go ? go->GetComponent<engine::AudioSource>() : nullptr;
  if (!source) return;
  go->transform()->SetPosition(animator->transform()->position());
  source->pitch = engine::Random::Range(1 - randomPitchRange, 1 + randomPitchRange);
  const auto& clip = clipList[size_t(engine::Random::Range(0, int(clipList.size())))];
  if (clip) source->PlayOneShot(clip);
  ++plays;
}

void skTriggerSoundSMB::OnStateEnter(engine::Animator* animator, const engine::AnimatorStateInfo& state, int) {
  hasTriggered = false;
  loop_ = int(std::floor(state.normalizedTime));
  if (triggerType == TriggerType::EnterState) Action(animator);
}

void skTriggerSoundSMB::OnStateUpdate(engine::Animator* animator, const engine::AnimatorStateInfo& state, int) {
  if (triggerType != TriggerType::NormalizedTime) return;
  int loop = int(std::floor(state.normalizedTime));
  if (loop != loop_) {  // a looping state sounds once per loop
    loop_ = loop;
    hasTriggered = false;
  }
  if (hasTriggered || state.normalizedTime - float(loop) < normalizedTime) return;
  hasTriggered = true;
  Action(animator);
}

void skTriggerSoundSMB::OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo&, int) {
  if (triggerType == TriggerType::ExitState) Action(animator);
}

}  // namespace com::skelmor::games
