/*
 * Describes a hinge to physics and reads its current angle back from the live Bullet constraint.
 * Changed limits rebuild the joint but keep its rest frames, so angles still count from the same
 * pose.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

REGISTER_COMPONENT(HingeJoint)

void HingeJoint::SetUseLimits(bool on) {
  useLimits_ = on;
  DefinitionChanged(false);
}

void HingeJoint::SetLimits(const JointLimits& l) {
  limits_ = l;
  DefinitionChanged(false);
}

float HingeJoint::angle() const {
  detail::JointState* j = jointState();
  // No record or no constraint built yet reads as 0 degrees.
  if (!j || !j->constraint) return 0.0f;
  // The cast relies on GetDefinition asking for Type::Hinge; Bullet returns radians.
  return static_cast<btHingeConstraint*>(j->constraint.get())->getHingeAngle() * Mathf::Rad2Deg;
}

void HingeJoint::GetDefinition(JointDefinition& out) const {
  out.type = JointDefinition::Type::Hinge;
  out.axis = axis();
  out.useLimits = useLimits_;
  out.minAngle = limits_.min;
  out.maxAngle = limits_.max;
}

void HingeJoint::VisitFields(FieldVisitor& v) {
  Joint::VisitFields(v);
  bool use = useLimits_;
  JointLimits l = limits_;
  v.Field("useLimits", useLimits_);
  v.Field("limits", limits_);
  if (use != useLimits_ || l.min != limits_.min || l.max != limits_.max) DefinitionChanged(false);
}

}  // namespace engine
