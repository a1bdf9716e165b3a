#include "engine/nav/NavMeshPath.h"

namespace engine {

// A `max` of zero or less copies nothing, and a path longer than `max` is cut off at its end.
int NavMeshPath::GetCornersNonAlloc(Vector3* out, int max) const {
  int n = 0;
  for (; n < max && n < int(corners.size()); ++n) out[n] = corners[size_t(n)];
  return n;
}

// Fewer than two corners give 0.
float NavMeshPath::Length() const {
  float d = 0.0f;
  for (size_t i = 1; i < corners.size(); ++i) d += Vec3::Distance(corners[i - 1], corners[i]);
  return d;
}

void NavMeshPath::ClearCorners() {
  corners.clear();
  status = NavMeshPathStatus::PathInvalid;
}

}  // namespace engine
