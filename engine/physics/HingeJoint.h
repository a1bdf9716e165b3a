#pragma once
/// A joint that turns about one axis only (elbows, knees, doors), optionally within limits.
#include "engine/physics/Joint.h"

namespace engine {

class HingeJoint final : public Joint {
  COMPONENT(HingeJoint, Joint)
public:
  /// Off: the hinge turns freely.
  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool on);
  /// Degrees about the axis, from the rest pose.
  JointLimits limits() const { return limits_; }
  void SetLimits(const JointLimits& l);
  /// Degrees the connected body is turned about the axis from the rest pose.
  float angle() const;

  void GetDefinition(JointDefinition& out) const override;
  void VisitFields(FieldVisitor& v) override;

private:
  bool useLimits_ = false;
  JointLimits limits_;
};

}  // namespace engine
