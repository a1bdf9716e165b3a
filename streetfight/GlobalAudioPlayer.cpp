/*
 * Forwards sound requests to whichever player is registered at the moment of the call. The
 * reference is read anew each time, so a replaced or destroyed player is noticed at the next
 * request.
 */
#include "streetfight/GlobalAudioPlayer.h"

#include "streetfight/AudioPlayer.h"

void GlobalAudioPlayer::PlaySFX(std::string_view sfxName) {
  if (sfxName.empty()) return;
  if (Kelbrawl::AudioPlayer* p = audioPlayer.get()) p->playSFX(sfxName);
}

void GlobalAudioPlayer::PlaySFXAtPosition(std::string_view sfxName, engine::Vector3 position) {
  if (sfxName.empty()) return;
  if (Kelbrawl::AudioPlayer* p = audioPlayer.get()) p->playSFXAtPosition(sfxName, position);
}

void GlobalAudioPlayer::PlaySFXAtPosition(std::string_view sfxName, engine::Vector3 position,
                                          engine::Transform* parent) {
  if (sfxName.empty()) return;
  if (Kelbrawl::AudioPlayer* p = audioPlayer.get()) p->playSFXAtPosition(sfxName, position, parent);
}

// Unlike the effect calls, this passes an empty name on to the player.
void GlobalAudioPlayer::PlayMusic(std::string_view musicName) {
  if (Kelbrawl::AudioPlayer* p = audioPlayer.get()) p->playMusic(musicName);
}
