#pragma once
/// The fighting AI controller of the game's enemies (nothing added to the combat layer).
#include "opponents/tControlAICombat.h"

namespace com::skelmor::games {

class skControlAICombat : public Tarnell::tCharacterController::AI::tControlAICombat {
  COMPONENT(skControlAICombat, Tarnell::tCharacterController::AI::tControlAICombat)
};

}  // namespace com::skelmor::games
