/*
 * Registers the MediationHandler component type, whose class body is entirely in the header.
 */
#include "ads/MediationHandler.h"

REGISTER_COMPONENT(MediationHandler)
