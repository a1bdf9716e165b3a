/*
 * Registers the component with Audio while it is enabled, removes it on disable or destruction,
 * and passes application pauses on to Audio.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/Audio.h"

namespace engine {

REGISTER_COMPONENT(AudioListener)

AudioListener* AudioListener::active() { return Audio::activeListener(); }

void AudioListener::OnEnable() { Audio::AddListener(this); }

void AudioListener::OnDisable() { Audio::RemoveListener(this); }

void AudioListener::OnApplicationPause(bool paused) { Audio::SetApplicationPaused(paused); }

AudioListener::~AudioListener() { Audio::RemoveListener(this); }

}  // namespace engine
