/*
 * Plays sfx once from Start, handing over this object's position and transform.
 */
#include "streetfight/PlaySFXOnStart.h"

#include "streetfight/GlobalAudioPlayer.h"

REGISTER_COMPONENT(PlaySFXOnStart)

void PlaySFXOnStart::Start() { GlobalAudioPlayer::PlaySFXAtPosition(sfx, transform()->position(), transform()); }
