#include "character/skThirdPersonCamera.h"

#include "engine/core/World.h"

REGISTER_COMPONENT(com::skelmor::games::skThirdPersonCamera)

namespace com::skelmor::games {

skThirdPersonCamera* skThirdPersonCamera::Instance() {
  static engine::Ref<skThirdPersonCamera> found;
  if (!found) found = engine::World::FindObjectOfType<skThirdPersonCamera>();
  return found.get();
}

}  // namespace com::skelmor::games
