#pragma once
/// The name-based sound player: a list of named sound items played on its own source (flat) or
/// on short-lived positional objects. Reached by the game through GlobalAudioPlayer.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace Kelbrawl {

/// One sound name with its variants.
struct AudioItem {
  std::string name;                                  ///< what callers ask for (case-sensitive)
  float volume = 1.0f;                               ///< times the music or effect volume [Limit: 0..1]
  float MinTimeBetweenCall = 0.0f;                   ///< s of game time between two positional plays
  bool loop = false;
  std::vector<std::shared_ptr<engine::AudioClip>> clip;  ///< variants, one picked at random per play
  float lastTimePlayed = 0.0f;                       ///< s, game time of the last positional play
  RECORD_FIELDS(name, volume, MinTimeBetweenCall, loop, clip, lastTimePlayed)

  /// A positional play happened (the first one is never held back by MinTimeBetweenCall).
  bool played = false;
};

class AudioPlayer : public engine::Behaviour {
  COMPONENT(AudioPlayer, engine::Behaviour)
public:
  std::vector<AudioItem> AudioList;
  engine::Ref<engine::AudioSource> source;  ///< the source on this object, taken at creation
  float musicVolume = 1.0f;                 ///< [Limit: 0..1]
  float sfxVolume = 1.0f;                   ///< [Limit: 0..1]
  FIELDS(AudioList, source, musicVolume, sfxVolume)

  /// Registers with GlobalAudioPlayer, takes the source and the volumes of "GameSettings".
  void Awake() override;
  void OnDestroy() override;

  /// Plays every item called `name` once on the player's own source.
  void playSFX(std::string_view name);
  /// Plays every item called `name` on its own object at `position` under the player's root
  /// (objects of finished one-off sounds are reused).
  void playSFXAtPosition(std::string_view name, engine::Vector3 position);
  /// Same, under `parent` (nullptr: a scene root).
  void playSFXAtPosition(std::string_view name, engine::Vector3 position, engine::Transform* parent);
  /// Starts a looping music object "Music" with the first clip of every item called `name`.
  void playMusic(std::string_view name);

private:
  const std::shared_ptr<engine::AudioClip>* RandomClip(const AudioItem& item) const;
  /// The model the positional sound objects are copied from (made on first use).
  engine::GameObject* VoiceTemplate();
  engine::Ref<engine::GameObject> voiceTemplate_;
};

}  // namespace Kelbrawl
