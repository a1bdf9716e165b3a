/*
 * Offers two repeating timers on top of the controller's keyed values: one stores elapsed seconds,
 * the other a point in time, so they must not share a key.
 */
#include "opponents/fsm/tFSMTimers.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "opponents/fsm/tIFSMBehaviourController.h"

using namespace engine;

namespace Tarnell::tCharacterController::AI::FSMBehaviour {

bool InTimer(tIFSMBehaviourController* fsm, float compareTimer, std::string_view key) {
  float t = fsm->GetTimer(key);
  fsm->SetTimer(key, t + Time::deltaTime);
  // Tests the time before this frame was added: with compareTimer 1 and steps of 0.25, the sixth
  // call sees 1.25 and returns true.
  if (t > compareTimer) {
    fsm->SetTimer(key, 0);
    return true;
  }
  return false;
}

bool InRandomTimer(tIFSMBehaviourController* fsm, float minTimer, float maxTimer, std::string_view key) {
  // HasTimer must come before GetTimer, which would mark an unset timer as set. At time 10, a draw
  // of 3 stores 13, and the first call after 13 returns true.
  if (!fsm->HasTimer(key)) fsm->SetTimer(key, Time::time + Random::Range(minTimer, maxTimer));
  if (Time::time > fsm->GetTimer(key)) {
    fsm->SetTimer(key, Time::time + Random::Range(minTimer, maxTimer));
    return true;
  }
  return false;
}

}  // namespace Tarnell::tCharacterController::AI::FSMBehaviour
