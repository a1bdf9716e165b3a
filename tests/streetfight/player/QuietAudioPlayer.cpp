// The sound front without a player, for builds without the real one.
#include "streetfight/GlobalAudioPlayer.h"

void GlobalAudioPlayer::PlaySFX(const std::string&) {}
void GlobalAudioPlayer::PlaySFXAtPosition(const std::string&, engine::Vector3) {}
void GlobalAudioPlayer::PlaySFXAtPosition(const std::string&, engine::Vector3, engine::Transform*) {}
void GlobalAudioPlayer::PlayMusic(const std::string&) {}
