#pragma once
/// The timer helpers actions and decisions share: a timer is a named value kept by the runner.
#include <string_view>

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

class tIFSMBehaviourController;

/// Accumulates frame time on the timer `key`; true (and back to 0) once it exceeds `compareTimer`.
bool InTimer(tIFSMBehaviourController* fsm, float compareTimer, std::string_view key);
/// True each time the game clock passes a deadline drawn in [min, max] seconds ahead (then redrawn).
bool InRandomTimer(tIFSMBehaviourController* fsm, float minTimer, float maxTimer, std::string_view key);

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
