#pragma once
/// A joint whose six axes (three moves, three turns in the joint's frame of `axis` and
/// `secondaryAxis`) are each locked, limited or free.
#include "engine/physics/Joint.h"

namespace engine {

class ConfigurableJoint final : public Joint {
  COMPONENT(ConfigurableJoint, Joint)
public:
  /// The joint frame's Y axis in the object's space (made square to `axis`).
  Vector3 secondaryAxis() const { return secondaryAxis_; }
  void SetSecondaryAxis(const Vector3& a);
  /// Freedom of each move and turn along the joint frame's axes.
  ConfigurableJointMotion xMotion() const { return motion_[0]; }
  ConfigurableJointMotion yMotion() const { return motion_[1]; }
  ConfigurableJointMotion zMotion() const { return motion_[2]; }
  ConfigurableJointMotion angularXMotion() const { return motion_[3]; }
  ConfigurableJointMotion angularYMotion() const { return motion_[4]; }
  ConfigurableJointMotion angularZMotion() const { return motion_[5]; }
  /// Sets the freedom of the three moves (x, y, z) and the three turns.
  void SetMotion(ConfigurableJointMotion x, ConfigurableJointMotion y, ConfigurableJointMotion z);
  void SetAngularMotion(ConfigurableJointMotion x, ConfigurableJointMotion y, ConfigurableJointMotion z);
  /// m, how far a Limited move may go either way.
  float linearLimit() const { return linearLimit_; }
  void SetLinearLimit(float m);
  /// Degrees: the turn about X within [low, high], about Y and Z within ±limit.
  void SetAngularLimits(float lowX, float highX, float y, float z);
  float lowAngularXLimit() const { return lowAngularXLimit_; }
  float highAngularXLimit() const { return highAngularXLimit_; }
  float angularYLimit() const { return angularYLimit_; }
  float angularZLimit() const { return angularZLimit_; }

  void GetDefinition(JointDefinition& out) const override;
  void VisitFields(FieldVisitor& v) override;

private:
  Vector3 secondaryAxis_{0, 1, 0};
  ConfigurableJointMotion motion_[6] = {ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                        ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                        ConfigurableJointMotion::Free, ConfigurableJointMotion::Free};
  float linearLimit_ = 0.0f;
  float lowAngularXLimit_ = 0.0f;
  float highAngularXLimit_ = 0.0f;
  float angularYLimit_ = 0.0f;
  float angularZLimit_ = 0.0f;
};

}  // namespace engine
