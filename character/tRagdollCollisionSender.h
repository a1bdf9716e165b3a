#pragma once
/// On every bone of a ragdoll (added by the ragdoll when it loads its bones): passes the bone's
/// solid collisions to the ragdoll while an episode runs, as impact records.
#include "engine/core/Behaviour.h"
#include "engine/physics/Collision.h"

namespace Tarnell::tCharacterController {

class tRagdoll;

class tRagdollCollisionSender : public engine::Behaviour {
  COMPONENT(tRagdollCollisionSender, engine::Behaviour)
public:
  engine::Ref<tRagdoll> ragdoll;
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace Tarnell::tCharacterController
