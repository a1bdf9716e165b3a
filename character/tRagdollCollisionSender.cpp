/*
 * Turns a bone's collision into a record on the stack, with the length of the relative velocity as
 * its force.
 */
#include "character/tRagdollCollisionSender.h"

#include "character/tRagdoll.h"
#include "engine/core/GameObject.h"

REGISTER_COMPONENT(Tarnell::tCharacterController::tRagdollCollisionSender)

namespace Tarnell::tCharacterController {

void tRagdollCollisionSender::OnCollisionEnter(const engine::Collision& collision) {
  tRagdoll* r = ragdoll.get();
  if (!r || !r->isActive || collision.collider == nullptr || collision.collider->isTrigger()) return;
  tRagdollCollision c;
  c.Sender = gameObject();
  // The record borrows the engine's object by address, so it must not outlive this call.
  c.Collision = &collision;
  c.ImpactForce = engine::Vec3::Magnitude(collision.relativeVelocity);
  r->OnRagdollCollisionEnter(c);
}

}  // namespace Tarnell::tCharacterController
