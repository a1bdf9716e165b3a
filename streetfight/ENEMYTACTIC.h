#pragma once
/// How an enemy behaves towards the player: close in and attack, or hold back at a distance.
#include "engine/core/Reflect.h"
#include <cstdint>

enum class ENEMYTACTIC : int32_t {
  ENGAGE = 0,              ///< walk into attack range and attack
  KEEPCLOSEDISTANCE = 1,   ///< hold at close range
  KEEPMEDIUMDISTANCE = 2,  ///< hold at mid range (the enemies waiting for their turn)
  KEEPFARDISTANCE = 3,     ///< hold at far range
  STANDSTILL = 4,          ///< do not move
};
ENUM_NAMES(ENEMYTACTIC, ENGAGE, KEEPCLOSEDISTANCE, KEEPMEDIUMDISTANCE, KEEPFARDISTANCE, STANDSTILL)
