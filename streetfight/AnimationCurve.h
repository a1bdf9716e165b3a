#pragma once
/// An authored curve of a value over time: keys in time order, straight lines between them,
/// the end values held outside the keys. Used by the camera shake and the onward pointer.
#include <vector>

#include "engine/core/Reflect.h"

struct CurveKey {
  float time = 0.0f;
  float value = 0.0f;
  RECORD_FIELDS(time, value)
};

struct AnimationCurve {
  std::vector<CurveKey> keys;
  RECORD_FIELDS(keys)

  /// The value at `t`; 0 without keys.
  float Evaluate(float t) const;
};
