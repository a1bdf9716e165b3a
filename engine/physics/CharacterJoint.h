#pragma once
/// A ball joint with a twist range about its axis and a swing cone around it: the shoulders,
/// hips and spine of a ragdoll.
#include "engine/physics/Joint.h"

namespace engine {

class CharacterJoint final : public Joint {
  COMPONENT(CharacterJoint, Joint)
public:
  /// The axis the swing1 limit turns about (object space); the twist axis is `axis`.
  Vector3 swingAxis() const { return swingAxis_; }
  void SetSwingAxis(const Vector3& a);
  /// Degrees of twist about `axis` [Limit: low <= high, within -180..180].
  float lowTwistLimit() const { return lowTwistLimit_; }
  float highTwistLimit() const { return highTwistLimit_; }
  void SetTwistLimits(float low, float high);
  /// Degrees of swing about `swingAxis` (swing1) and about axis x swingAxis (swing2) [Limit: 0..180].
  float swing1Limit() const { return swing1Limit_; }
  float swing2Limit() const { return swing2Limit_; }
  void SetSwingLimits(float swing1, float swing2);

  void GetDefinition(JointDefinition& out) const override;
  void VisitFields(FieldVisitor& v) override;

private:
  Vector3 swingAxis_{0, 1, 0};
  float lowTwistLimit_ = -20.0f;
  float highTwistLimit_ = 70.0f;
  float swing1Limit_ = 40.0f;
  float swing2Limit_ = 40.0f;
};

}  // namespace engine
