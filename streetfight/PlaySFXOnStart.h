#pragma once
/// Plays a sound at its own position when it starts (effects with a sound).
#include <string>

#include "engine/core/GameObject.h"

class PlaySFXOnStart : public engine::Behaviour {
  COMPONENT(PlaySFXOnStart, engine::Behaviour)
public:
  std::string sfx;  ///< sound name
  FIELDS(sfx)

  void Start() override;
};
