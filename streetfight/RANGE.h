#pragma once
/// An enemy's distance class to the player, from its attack range outwards.
#include "engine/core/Reflect.h"
#include <cstdint>

enum class RANGE : int32_t {
  ATTACKRANGE = 0,  ///< near enough along X and inside the depth band of the attack box
  CLOSERANGE = 1,
  MIDRANGE = 2,
  FARRANGE = 3,
};
ENUM_NAMES(RANGE, ATTACKRANGE, CLOSERANGE, MIDRANGE, FARRANGE)
