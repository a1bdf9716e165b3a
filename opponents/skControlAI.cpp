#include "opponents/skControlAI.h"

#include "engine/core/GameObject.h"

REGISTER_COMPONENT(com::skelmor::games::skControlAI)

namespace com::skelmor::games {

void skControlAI::Start() {
  tControlAI::Start();
  ragdoll = gameObject()->GetComponent("tRagdoll");
}

bool skControlAI::IsRagdolled() const {
  auto* b = dynamic_cast<engine::Behaviour*>(ragdoll.get());
  return b && b->isActiveAndEnabled();
}

}  // namespace com::skelmor::games
