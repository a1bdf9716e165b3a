/*
 * Registers the combat controller as a component, its behaviour wholly inherited.
 */
#include "opponents/skControlAICombat.h"

REGISTER_COMPONENT(com::skelmor::games::skControlAICombat)
