#pragma once
/// The open-mode enemies' controller: a melee fighter (nothing added).
#include "opponents/tControlAIMelee.h"

namespace com::skelmor::games {

class skControlAIMelee : public Tarnell::tCharacterController::AI::tControlAIMelee {
  COMPONENT(skControlAIMelee, Tarnell::tCharacterController::AI::tControlAIMelee)
};

}  // namespace com::skelmor::games
