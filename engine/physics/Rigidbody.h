#pragma once
/// A body moved by physics: gravity, forces, contacts and joints. Its colliders are those on its
/// object and on children without a Rigidbody of their own. The body and its Transform stay in
/// step both ways: a Transform moved by game code teleports the body at the next physics step,
/// and after each step the body's pose is written to the Transform. Derives from Behaviour for
/// its lifecycle: switching the object off (or disabling the component) takes the body out.
#include "engine/core/Reflect.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

namespace detail {
class PhysicsWorld;
struct BodyState;
}  // namespace detail

/// How AddForce and friends change the motion.
enum class ForceMode {
  Force = 0,           ///< N, applied over the next step (mass matters)
  Impulse = 1,         ///< N s, at once (mass matters)
  VelocityChange = 2,  ///< m/s, at once (mass ignored)
  Acceleration = 5,    ///< m/s², over the next step (mass ignored)
};
ENUM_NAMES(ForceMode, Force, Impulse, VelocityChange, Acceleration)

/// Axes a body may not move along or turn about (world axes); combine with |.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
  FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(int(a) | int(b));
}
inline RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(int(a) & int(b));
}
inline RigidbodyConstraints operator~(RigidbodyConstraints a) { return RigidbodyConstraints(~int(a) & 126); }

class Rigidbody final : public Behaviour {
  COMPONENT(Rigidbody, Behaviour)
public:
  /// kg [Limit: > 0]
  float mass() const { return mass_; }
  void SetMass(float kg);
  /// 1/s, linear damping: each step velocity *= 1 / (1 + step x drag) [Limit: >= 0]
  float drag() const { return drag_; }
  void SetDrag(float d);
  /// 1/s, the same for the turning speed [Limit: >= 0]
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  /// rad/s, the turning speed is clamped to this [Limit: >= 0]
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float w);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  /// A kinematic body is moved only by game code (MovePosition or its Transform) and pushes
  /// dynamic bodies out of its way; it never sleeps.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool on);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);
  /// Off: the body touches nothing (queries still find its colliders).
  bool detectCollisions() const { return detectCollisions_; }
  void SetDetectCollisions(bool on);

  /// m/s of the centre of mass.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  /// rad/s, world axes.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& w);
  /// m/s of a world point carried by the body.
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  /// A force given in the body's own axes.
  void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  /// A force at a world point: pushes and turns.
  void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);

  /// Kinematic: moves there during the next step, pushing what is in the way. Dynamic: placed
  /// there at the next step (velocity kept).
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);
  /// The body's pose (its object's position and rotation). Setting it moves the body at once;
  /// the Transform follows after the next step.
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& r);
  /// m, centre of mass in the object's space (from the colliders' volumes), and in the world.
  Vector3 centerOfMass() const;
  Vector3 worldCenterOfMass() const;

  void WakeUp();
  void Sleep();
  bool IsSleeping() const;

  void VisitFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  ~Rigidbody() override;

private:
  friend class detail::PhysicsWorld;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7.0f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool detectCollisions_ = true;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  Vector3 pendingVelocity_{0.0f};
  Vector3 pendingAngularVelocity_{0.0f};
  detail::BodyState* state_ = nullptr;
};

}  // namespace engine
