#pragma once
/// How a carried weapon wears out.
#include "engine/core/Reflect.h"
#include <cstdint>

enum class DEGENERATETYPE : int32_t {
  DEGENERATEONUSE = 0,  ///< each use wears the weapon
  DEGENERATEONHIT = 1,  ///< each use that hits wears it
};
ENUM_NAMES(DEGENERATETYPE, DEGENERATEONUSE, DEGENERATEONHIT)
