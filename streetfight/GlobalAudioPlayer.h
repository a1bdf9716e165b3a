#pragma once
/// The static front of the sound player: every call does nothing when no player is registered
/// (or it was destroyed); the effect calls also do nothing for the name "".
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"

namespace Kelbrawl {
class AudioPlayer;
}

class GlobalAudioPlayer {
public:
  /// The most recently created audio player.
  static inline engine::Ref<Kelbrawl::AudioPlayer> audioPlayer;
  static void PlaySFX(std::string_view sfxName);
  static void PlaySFXAtPosition(std::string_view sfxName, engine::Vector3 position);
  static void PlaySFXAtPosition(std::string_view sfxName, engine::Vector3 position, engine::Transform* parent);
  static void PlayMusic(std::string_view musicName);
};
