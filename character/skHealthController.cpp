/*
 * Lets the base class handle the change first, so listeners run after it.
 */
#include "character/skHealthController.h"

REGISTER_COMPONENT(com::skelmor::games::skHealthController)

namespace com::skelmor::games {

void skHealthController::ChangeMaxHealth(int value) {
  tHealthController::ChangeMaxHealth(value);
  onChangeMaxHealth.Invoke(float(value));
}

}  // namespace com::skelmor::games
