#pragma once
/// Facing of a street-fight unit. The side camera looks along world -Z, so screen right is world
/// -X: `Left` (+1) faces world +X, `Right` (-1) faces world -X. The integer value is used in
/// arithmetic: attack boxes sit at X offsets times the facing value.
#include "engine/core/Reflect.h"
#include <cstdint>

#include "engine/core/Math.h"

enum class DIRECTION : int32_t { Right = -1, Left = 1, Up = 2, Down = -2 };
ENUM_NAMES(DIRECTION, Right, Left, Up, Down)

/// The facing value as a number (-1, 1, 2, -2).
inline int Dir(DIRECTION d) { return int(d); }
/// Facing from a horizontal input: a push to the right (positive x) faces `Right`; the sign of
/// 0 counts as +1.
inline DIRECTION FacingFromInputX(float x) { return -x >= 0 ? DIRECTION::Left : DIRECTION::Right; }
/// True when `targetX` lies in front of a unit at `unitX` facing `d`.
inline bool IsInFront(float unitX, float targetX, DIRECTION d) {
  float delta = targetX - unitX;
  return delta != 0.0f && (delta > 0.0f) == (Dir(d) > 0);
}
