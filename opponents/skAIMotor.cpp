/*
 * Registers the AI motor with its add-on hooks as a component.
 */
#include "opponents/skAIMotor.h"

REGISTER_COMPONENT(com::skelmor::games::skAIMotor)
