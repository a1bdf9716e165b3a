#pragma once
/// A path over the navigation mesh: its corners from start to end, and whether it reaches the target.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class NavMeshPathStatus {
  PathComplete,  ///< ends at the target
  PathPartial,   ///< the target cannot be reached: ends at the reachable point nearest to it
  PathInvalid,   ///< no path (an end is off the mesh, or nothing was asked)
};

class NavMeshPath {
public:
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  /// Start, every turn, end. Filling it again within its capacity does not allocate.
  std::vector<Vector3> corners;

  /// Copies up to `max` corners; returns how many were copied.
  int GetCornersNonAlloc(Vector3* out, int max) const;
  /// Sum of the corner-to-corner distances.
  float Length() const;
  void ClearCorners();
};

}  // namespace engine
