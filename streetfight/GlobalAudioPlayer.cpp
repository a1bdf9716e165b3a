#include "streetfight/GlobalAudioPlayer.h"

#include "streetfight/AudioPlayer.h"

void GlobalAudioPlayer::PlaySFX(const std::string& sfxName) {
  if (sfxName.empty()) return;
  if (Kelbrawl::AudioPlayer* p = audioPlayer.get()) p->playSFX(sfxName);
}

void GlobalAudioPlayer::PlaySFXAtPosition(const std::string& sfxName, engine::Vector3 position) {
  if (sfxName.empty()) return;
  if (Kelbrawl::AudioPlayer* p = audioPlayer.get()) p->playSFXAtPosition(sfxName, position);
}

void GlobalAudioPlayer::PlaySFXAtPosition(const std::string& sfxName, engine::Vector3 position,
                                          engine::Transform* parent) {
  if (sfxName.empty()) return;
  if (Kelbrawl::AudioPlayer* p = audioPlayer.get()) p->playSFXAtPosition(sfxName, position, parent);
}

void GlobalAudioPlayer::PlayMusic(const std::string& musicName) {
  if (Kelbrawl::AudioPlayer* p = audioPlayer.get()) p->playMusic(musicName);
}
