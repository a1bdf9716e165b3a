#pragma once
/// Helpers on the motor's records.
#include "character/tThirdPersonMotor.h"

namespace com::skelmor::games {

class skThirdPersonMotorExtension {
public:
  using tMovementSpeed = Tarnell::tCharacterController::tThirdPersonMotor::tMovementSpeed;
  /// A new speed set with the nine settings of `source` (its snapshot is not copied).
  static tMovementSpeed DeepCopyMovementSpeed(const tMovementSpeed& source) {
    tMovementSpeed copy;
    copy.movementSmooth = source.movementSmooth;
    copy.animationSmooth = source.animationSmooth;
    copy.rotationSpeed = source.rotationSpeed;
    copy.walkByDefault = source.walkByDefault;
    copy.rotateWithCamera = source.rotateWithCamera;
    copy.walkSpeed = source.walkSpeed;
    copy.runningSpeed = source.runningSpeed;
    copy.sprintSpeed = source.sprintSpeed;
    copy.crouchSpeed = source.crouchSpeed;
    return copy;
  }
};

}  // namespace com::skelmor::games
