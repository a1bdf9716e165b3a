#pragma once
/// Base of the joints that tie a Rigidbody (on the joint's object) to another one or to the
/// world. Joints never break (breakForce and breakTorque are kept for content only), and the two
/// joined bodies do not collide unless `enableCollision`. The rest pose is the pose the bodies
/// had when the joint first entered the world.
#include "engine/core/Reflect.h"
#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace detail {
class PhysicsWorld;
struct JointState;
}  // namespace detail

/// Per-axis freedom of a ConfigurableJoint.
enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };
ENUM_NAMES(ConfigurableJointMotion, Locked, Limited, Free)

/// Angle range of a hinge, degrees.
struct JointLimits {
  float min = 0.0f;
  float max = 0.0f;
  RECORD_FIELDS(min, max)
};

/// What a joint asks of its two bodies, filled by each joint type. Angles in degrees.
struct JointDefinition {
  enum class Type { Hinge, Character, Configurable };
  Type type = Type::Hinge;
  Vector3 axis{1, 0, 0};           ///< primary axis (hinge axis, twist axis) in the object's space
  Vector3 secondaryAxis{0, 1, 0};  ///< swing axis / secondary axis
  bool useLimits = false;          ///< Hinge
  float minAngle = 0, maxAngle = 0;
  float lowTwist = -20, highTwist = 70, swing1 = 40, swing2 = 40;  ///< Character
  ConfigurableJointMotion linear[3] = {ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                       ConfigurableJointMotion::Free};
  ConfigurableJointMotion angular[3] = {ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                        ConfigurableJointMotion::Free};
  float linearLimit = 0, lowAngularX = 0, highAngularX = 0, angularY = 0, angularZ = 0;  ///< Configurable
};

class Joint : public Behaviour {
  COMPONENT(Joint, Behaviour)
public:
  /// The other body; nullptr ties the joint to the world.
  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(Rigidbody* body);
  /// m, the joint point in the object's space.
  Vector3 anchor() const { return anchor_; }
  void SetAnchor(const Vector3& a);
  /// Primary axis in the object's space.
  Vector3 axis() const { return axis_; }
  void SetAxis(const Vector3& a);
  /// On: the connected body's anchor is taken from the poses when the joint enters the world.
  bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
  void SetAutoConfigureConnectedAnchor(bool on);
  /// m, the joint point in the connected body's space (world space without one).
  Vector3 connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(const Vector3& a);
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);
  float breakForce = std::numeric_limits<float>::infinity();   ///< N; joints never break
  float breakTorque = std::numeric_limits<float>::infinity();  ///< N m; joints never break

  virtual void GetDefinition(JointDefinition& out) const = 0;

  void VisitFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  ~Joint() override;

protected:
  /// The joint is rebuilt; `frames`: its rest frames are taken again from the current poses.
  void DefinitionChanged(bool frames);
  /// The joint's physics record (nullptr while not in the world).
  detail::JointState* jointState() const { return state_; }

private:
  friend class detail::PhysicsWorld;
  Ref<Rigidbody> connectedBody_;
  Vector3 anchor_{0.0f};
  Vector3 axis_{1, 0, 0};
  bool autoConfigureConnectedAnchor_ = true;
  Vector3 connectedAnchor_{0.0f};
  bool enableCollision_ = false;
  detail::JointState* state_ = nullptr;
};

}  // namespace engine
