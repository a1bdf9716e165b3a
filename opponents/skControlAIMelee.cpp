/*
 * Registers the melee controller as a component, its behaviour wholly inherited.
 */
#include "opponents/skControlAIMelee.h"

REGISTER_COMPONENT(com::skelmor::games::skControlAIMelee)
