#include "streetfight/AudioPlayer.h"

#include "engine/content/Pool.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "streetfight/GameSettings.h"
#include "streetfight/GlobalAudioPlayer.h"
#include "streetfight/TimeToLive.h"

using namespace engine;

REGISTER_COMPONENT(Kelbrawl::AudioPlayer)

namespace Kelbrawl {

namespace {
constexpr size_t kReservedVoices = 32;  // positional sounds that may overlap in a crowded fight
}  // namespace

void AudioPlayer::Awake() {
  GlobalAudioPlayer::audioPlayer = Ref<AudioPlayer>(this);
  source = Ref<AudioSource>(GetComponent<AudioSource>());
  if (auto settings = GameSettings::Load()) {
    musicVolume = settings->MusicVolume;
    sfxVolume = settings->SFXVolume;
  }
  Pool::Reserve(VoiceTemplate(), kReservedVoices);
}

const std::shared_ptr<AudioClip>* AudioPlayer::RandomClip(const AudioItem& item) const {
  if (item.clip.empty()) return nullptr;
  int i = Random::Range(0, int(item.clip.size()));
  return &item.clip[size_t(i)];
}

void AudioPlayer::playSFX(std::string_view name) {
  bool found = false;
  for (AudioItem& item : AudioList) {
    if (item.name != name) continue;
    found = true;
    const auto* clip = RandomClip(item);
    if (!source) continue;
    if (clip && *clip) source->PlayOneShot(*clip);
    source->volume = sfxVolume * item.volume;
    source->loop = item.loop;
  }
  if (!found) Debug::Log("no sfx found with name: " + std::string(name));
}

void AudioPlayer::playSFXAtPosition(std::string_view name, Vector3 position) {
  playSFXAtPosition(name, position, transform()->root());
}

void AudioPlayer::playSFXAtPosition(std::string_view name, Vector3 position, Transform* parent) {
  bool found = false;
  for (AudioItem& item : AudioList) {
    if (item.name != name) continue;
    found = true;
    // 1. a frequent sound waits its minimum time; the whole call ends then
    if (item.played && Time::time - item.lastTimePlayed < item.MinTimeBetweenCall) return;
    // 2. remember the time, pick a variant
    item.played = true;
    item.lastTimePlayed = Time::time;
    const auto* picked = RandomClip(item);
    std::shared_ptr<AudioClip> clip = picked ? *picked : nullptr;
    // 3. one positional object per play (a parked one from an earlier play when there is one)
    GameObject* go = Pool::Spawn(VoiceTemplate(), position, Quat::identity(), parent);
    if (!go) continue;
    go->name = name;
    auto* s = go->GetComponent<AudioSource>();
    s->clip = clip;
    s->volume = item.volume * sfxVolume;
    // Effects follow the player's effects volume unless the caller's source names a group.
    s->outputAudioMixerGroup = source && !source->outputAudioMixerGroup.empty() ? source->outputAudioMixerGroup : "SFX";
    s->loop = item.loop;
    s->Play();
    // 4. a one-off sound removes itself when its clip has played; a looping one stays with its
    //    parent. One without a clip plays nothing and is given back at once.
    auto* ttl = go->GetComponent<TimeToLive>();
    if (!clip) {
      Pool::Release(go);
    } else if (item.loop) {
      ttl->SetEnabled(false);
    } else {
      ttl->SetEnabled(true);
      ttl->Restart(clip->length());
    }
  }
  if (!found) Debug::Log("no sfx found with name: " + std::string(name));
}

GameObject* AudioPlayer::VoiceTemplate() {
  if (GameObject* t = voiceTemplate_.get()) return t;
  World::Suspend hold;  // a model for copies: no lifecycle of its own
  // Copies are named after each sound they play; a long model name leaves the copies' names
  // room for any sound name without reallocating.
  GameObject* t = GameObject::Create("PositionalSoundObject");
  auto* s = t->AddComponent<AudioSource>();
  s->playOnAwake = false;
  s->spatialBlend = 1.0f;
  s->minDistance = 4.0f;
  t->AddComponent<TimeToLive>();
  World::MarkTemplate(t);
  voiceTemplate_ = Ref<GameObject>(t);
  return t;
}

void AudioPlayer::OnDestroy() {
  if (GameObject* t = voiceTemplate_.get()) World::Destroy(t);
}

void AudioPlayer::playMusic(std::string_view name) {
  GameObject* go = GameObject::Create("Music");
  auto* s = go->AddComponent<AudioSource>();
  s->playOnAwake = false;
  s->outputAudioMixerGroup = "Music";
  for (const AudioItem& item : AudioList) {
    if (item.name != name) continue;
    s->clip = item.clip.empty() ? nullptr : item.clip.front();
    s->loop = true;
    s->volume = item.volume * musicVolume;
    s->Play();
  }
}

}  // namespace Kelbrawl
