#pragma once
/// The ring of a floating stick, shared by the on-screen sticks: it comes under the thumb where
/// the thumb lands (its centre, kept whole inside its parent's rectangle so a thumb at the
/// screen's edge gets a ring it can see), follows the thumb once the thumb goes past its rim,
/// and goes back to where it was when the thumb lifts.
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

class FloatingRing {
public:
  /// Remembers the ring's place and puts its centre under a screen point (pixels, origin
  /// bottom left). False when the point is not on the ring's parent.
  bool Land(RectTransform* ring, Vector2 screenPoint);
  /// A thumb farther than `radius` (the ring's units) from the ring's centre drags the ring
  /// along so that the thumb is on its rim again.
  void Follow(RectTransform* ring, Vector2 screenPoint, float radius);
  /// Puts a landed ring back where it was.
  void Return(RectTransform* ring);
  bool landed() const { return landed_; }

private:
  static void PlaceCentre(RectTransform* ring, Vector2 parentLocal);
  Vector2 rest_{0.0f};
  bool landed_ = false;
};

}  // namespace engine
