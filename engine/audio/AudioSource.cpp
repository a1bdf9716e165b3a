/*
 * Plays one main clip and overlapping one-shots on voices owned by Audio. For the main voice the
 * source keeps an index and a generation, and checks the pair before each use because the voice
 * may have ended since. While no main voice is valid, startTime_ stands in for the playback
 * position.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

REGISTER_COMPONENT(AudioSource)

namespace {
void WarnDisabled(const AudioSource& s) {
  Debug::LogWarning("Cannot play a disabled audio source on '" + s.gameObject()->name + "'");
}
}  // namespace

AudioSource::~AudioSource() { Audio::StopOwner(this); }

void AudioSource::Play() {
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    WarnDisabled(*this);
    return;
  }
  // Only the main voice is stopped, so one-shots carry on through a restart.
  if (Audio::VoiceValid(mainVoice_, mainGeneration_)) Audio::StopVoice(mainVoice_);
  paused_ = false;
  float start = startTime_;
  // The start time serves once: after SetTime(2) on a stopped source, the next Play starts at 2
  // and the one after it at 0.
  startTime_ = 0.0f;
  Audio::StartVoice(this, clip, false, 1.0f, start, mainVoice_, mainGeneration_);
}

void AudioSource::Stop() {
  Audio::StopOwner(this);
  paused_ = false;
  startTime_ = 0.0f;
}

void AudioSource::Pause() {
  // Pausing a source with nothing sounding has no effect, so paused_ stays false.
  if (isPlaying()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) {
    Debug::LogWarning("PlayOneShot was called without a clip on '" + gameObject()->name + "'");
    return;
  }
  if (!isActiveAndEnabled()) {
    WarnDisabled(*this);
    return;
  }
  // The voice's index and generation are dropped, so a one-shot cannot be addressed singly;
  // StopOwner ends it.
  int index = -1;
  uint32_t generation = 0;
  Audio::StartVoice(this, oneShot, true, volumeScale, 0.0f, index, generation);
}

bool AudioSource::isPlaying() const {
  return !paused_ && (oneShots_ > 0 || Audio::VoiceValid(mainVoice_, mainGeneration_));
}

float AudioSource::time() const {
  return Audio::VoiceValid(mainVoice_, mainGeneration_) ? float(Audio::VoiceSeconds(mainVoice_)) : startTime_;
}

void AudioSource::SetTime(float seconds) {
  if (Audio::VoiceValid(mainVoice_, mainGeneration_))
    Audio::SetVoiceSeconds(mainVoice_, seconds);
  else
    startTime_ = std::max(0.0f, seconds);
}

float AudioSource::outputVolume() const { return Audio::Gain(*this, 1.0f); }

int AudioSource::GroupIndex() const {
  // The name is searched for again only when it changed or Reset made the saved index stale.
  if (groupGeneration_ != AudioMixer::generation() || groupName_ != outputAudioMixerGroup) {
    groupName_ = outputAudioMixerGroup;
    groupIndex_ = AudioMixer::GroupIndex(groupName_);
    groupGeneration_ = AudioMixer::generation();
  }
  return groupIndex_;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnApplicationPause(bool paused) { Audio::SetApplicationPaused(paused); }

}  // namespace engine
