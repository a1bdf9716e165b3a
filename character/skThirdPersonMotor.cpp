/*
 * Adapts the base motor mostly by wrapping it: members are changed briefly around a base call and
 * then restored. Immediate turns and fall damage are worked out here.
 */
#include "character/skThirdPersonMotor.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "character/tTime.h"

REGISTER_COMPONENT(com::skelmor::games::skThirdPersonMotor)

namespace com::skelmor::games {

using engine::Vector3;

void skThirdPersonMotor::Start() {
  tThirdPersonMotor::Start();
  if (auto* lockOn = dynamic_cast<engine::Behaviour*>(gameObject()->GetComponent("skLockOn"))) zqmLockOn = lockOn;
}

void skThirdPersonMotor::RotateToDirection(Vector3 direction, bool immediate) {
  if (!immediate) {
    bool locked = lockAnimRotation;
    // Cleared only for the base call, so the caller's lock survives the turn.
    lockAnimRotation = false;
    tThirdPersonMotor::RotateToDirection(direction, currentSpeed().rotationSpeed);
    lockAnimRotation = locked;
    return;
  }
  if (customAction || ragdolled() || isSliding) return;
  if (!jumpAndRotate && !isGrounded()) return;
  direction.y = 0;
  // A direction with almost no horizontal part has no usable heading.
  if (engine::Vec3::SqrMagnitude(direction) < 1e-8f) return;
  Vector3 euler = engine::Quat::EulerAngles(transform()->rotation());
  float yaw = std::atan2(direction.x, direction.z) * engine::Mathf::Rad2Deg;
  // Only yaw is replaced; DeltaAngle brings pitch and roll into the signed range, so 350 becomes
  // -10.
  transform()->SetRotation(engine::Quat::Euler(engine::Mathf::DeltaAngle(0, euler.x), yaw,
                                               engine::Mathf::DeltaAngle(0, euler.z)));
}

bool skThirdPersonMotor::CanExitCrouch(bool checkByForce) {
  if (isCrouching() && !checkByForce) return true;
  bool crouching = isCrouching();
  // The head check runs for a crouching character only; ask it as one.
  _isCrouching = true;
  bool free = tThirdPersonMotor::CanExitCrouch();
  _isCrouching = crouching;
  return free;
}

void skThirdPersonMotor::ZQMCheckFallDamage(float fallMinHeight, float fallMinVerticalVelocity) {
  if (verticalVelocity > fallMinVerticalVelocity || customAction || fallMinHeight == 0 || _fallDamage == 0) return;
  // Only the drop beyond the minimum counts: from height 12 to 4 with a minimum of 3 leaves 5, and
  // a factor of 10 makes 50 damage.
  float fall = heightReached - transform()->position().y - fallMinHeight;
  if (fall > 0) TakeDamage(Tarnell::tDamage(int(std::trunc(fall * _fallDamage)), true));
}

}  // namespace com::skelmor::games
