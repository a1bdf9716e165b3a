#include "character/tAnimatorParameter.h"

#include "engine/anim/Animator.h"

namespace Tarnell::tCharacterController {

tAnimatorParameter::tAnimatorParameter(const engine::Animator* animator, std::string_view name)
    : hash(engine::Animator::StringToHash(name)), isValid(animator && animator->HasParameter(hash)) {}

}  // namespace Tarnell::tCharacterController
