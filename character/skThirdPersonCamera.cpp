/*
 * Narrows the base class's instance with a dynamic cast, giving null for another kind.
 */
#include "character/skThirdPersonCamera.h"

REGISTER_COMPONENT(com::skelmor::games::skThirdPersonCamera)

namespace com::skelmor::games {

skThirdPersonCamera* skThirdPersonCamera::Instance() { return dynamic_cast<skThirdPersonCamera*>(instance()); }

}  // namespace com::skelmor::games
