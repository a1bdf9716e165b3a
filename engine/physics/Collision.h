#pragma once
/// A contact between two colliders as a collision callback sees it (OnCollisionEnter/Stay/Exit).
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

/// One point where two colliders touch.
struct ContactPoint {
  Vector3 point{0.0f};   ///< world point between the two surfaces
  Vector3 normal{0.0f};  ///< unit normal pointing from the other collider towards this one
  float separation = 0;  ///< m between the surfaces; negative while they overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

/// Handed to the behaviours of one side of a contact; "other" is the far side.
struct Collision {
  /// Most points one callback reports (a box face on a box face has four).
  static constexpr int kMaxContacts = 4;

  Collider* collider = nullptr;     ///< the other collider
  Rigidbody* rigidbody = nullptr;   ///< its rigid body (nullptr when static)
  GameObject* gameObject = nullptr; ///< the other collider's object
  Transform* transform = nullptr;   ///< the other rigid body's transform, else the other collider's
  /// Velocity of the other body relative to this one just before they touched (m/s).
  Vector3 relativeVelocity{0.0f};
  int contactCount = 0;             ///< 0 in OnCollisionExit
  ContactPoint contacts[kMaxContacts];

  /// Contact i, 0 <= i < contactCount.
  const ContactPoint& GetContact(int i) const { return contacts[i]; }
};

}  // namespace engine
