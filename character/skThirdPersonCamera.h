#pragma once
/// The game's third-person camera: the base camera with a scene-wide accessor.
#include "character/tThirdPersonCamera.h"

namespace com::skelmor::games {

class skThirdPersonCamera : public Tarnell::tCamera::tThirdPersonCamera {
  COMPONENT(skThirdPersonCamera, Tarnell::tCamera::tThirdPersonCamera)
public:
  FIELDS()
  /// The scene's camera when it is of this kind.
  static skThirdPersonCamera* Instance();
};

}  // namespace com::skelmor::games
