/*
 * Registers a component without data or behaviour; its presence is the mark.
 */
#include "streetfight/ProjectileSpawnPos.h"

REGISTER_COMPONENT(ProjectileSpawnPos)
