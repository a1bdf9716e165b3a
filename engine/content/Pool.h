#pragma once
/// Reusable copies of short-lived objects (hit sparks, dust, one-off sounds). `Spawn` hands back
/// a parked copy of the same original when there is one and copies the original only when there
/// is none; `Release` parks a copy it made (inactive, at the scene root) and destroys anything
/// else. A fight that keeps spawning the same effects therefore allocates nothing once warm.
///
/// A reused copy comes back as it was parked: Awake and Start run for its first use only, so a
/// component that must restart on each use does it in OnEnable (particles replay, lifetimes
/// restart). Copies belong to their scene and die with it; the pool forgets dead ones.
#include <cstddef>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;

class Pool {
public:
  /// A copy of `original` at the pose (world pose; under `parent` when given), active.
  static GameObject* Spawn(GameObject* original, const Vector3& position, const Quaternion& rotation,
                           Transform* parent = nullptr);
  /// Makes parked copies until `count` copies of `original` exist in the active scene, so the
  /// first overlapping effects of a fight need no copying either.
  static void Reserve(GameObject* original, size_t count);
  /// Parks a copy made by Spawn; any other object is destroyed as usual.
  static void Release(GameObject* object);
  /// True while `object` is a copy the pool made (in use or parked).
  static bool Owns(const GameObject* object);
  /// Parked copies of `original` ready for reuse.
  static size_t Parked(const GameObject* original);
  /// Forgets every copy (they stay where they are).
  static void Clear();
};

}  // namespace engine
