#include "opponents/skControlAI.h"

#include "character/tRagdoll.h"
#include "engine/core/GameObject.h"

REGISTER_COMPONENT(com::skelmor::games::skControlAI)

namespace com::skelmor::games {

void skControlAI::Start() {
  tControlAI::Start();
  ragdoll = gameObject()->GetComponent<Tarnell::tCharacterController::tRagdoll>();
}

bool skControlAI::IsRagdolled() const {
  // An episode is running (not merely a ragdoll component that is switched on).
  const Tarnell::tCharacterController::tRagdoll* r = ragdoll.get();
  return r && r->isActive;
}

}  // namespace com::skelmor::games
