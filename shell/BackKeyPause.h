#pragma once
/// The back key (Escape on a desktop; a phone's back button arrives as the same key) and a
/// pad's Start pause a level in play and resume a paused one, like the pause button and the
/// pause panel's Resume.
#include "engine/core/GameObject.h"

class BackKeyPause : public engine::Behaviour {
  COMPONENT(BackKeyPause, engine::Behaviour)
public:
  void Update() override;
};
