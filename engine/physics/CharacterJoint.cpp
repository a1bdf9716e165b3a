/*
 * Holds the twist and swing limits of a ball joint and fills a joint definition from them, taking
 * the twist axis from the base class. Axis changes call DefinitionChanged with true and limit
 * changes with false, in the setters and in field visits alike.
 */
#include "engine/physics/CharacterJoint.h"

#include <algorithm>

namespace engine {

REGISTER_COMPONENT(CharacterJoint)

void CharacterJoint::SetSwingAxis(const Vector3& a) {
  swingAxis_ = a;
  DefinitionChanged(true);
}

void CharacterJoint::SetTwistLimits(float low, float high) {
  // Swapped limits are put in order before clamping: (70, -20) gives -20 and 70, and (-200, 30)
  // gives -180 and 30.
  lowTwistLimit_ = std::clamp(std::min(low, high), -180.0f, 180.0f);
  highTwistLimit_ = std::clamp(std::max(low, high), -180.0f, 180.0f);
  DefinitionChanged(false);
}

void CharacterJoint::SetSwingLimits(float swing1, float swing2) {
  swing1Limit_ = std::clamp(swing1, 0.0f, 180.0f);
  swing2Limit_ = std::clamp(swing2, 0.0f, 180.0f);
  DefinitionChanged(false);
}

void CharacterJoint::GetDefinition(JointDefinition& out) const {
  out.type = JointDefinition::Type::Character;
  out.axis = axis();
  out.secondaryAxis = swingAxis_;
  out.lowTwist = lowTwistLimit_;
  out.highTwist = highTwistLimit_;
  out.swing1 = swing1Limit_;
  out.swing2 = swing2Limit_;
}

void CharacterJoint::VisitFields(FieldVisitor& v) {
  Joint::VisitFields(v);
  Vector3 axis = swingAxis_;
  float lo = lowTwistLimit_, hi = highTwistLimit_, s1 = swing1Limit_, s2 = swing2Limit_;
  v.Field("swingAxis", swingAxis_);
  v.Field("lowTwistLimit", lowTwistLimit_);
  v.Field("highTwistLimit", highTwistLimit_);
  v.Field("swing1Limit", swing1Limit_);
  v.Field("swing2Limit", swing2Limit_);
  // A changed axis takes precedence, so a visit that alters both axis and limits makes one call,
  // with true.
  if (axis != swingAxis_)
    DefinitionChanged(true);
  else if (lo != lowTwistLimit_ || hi != highTwistLimit_ || s1 != swing1Limit_ || s2 != swing2Limit_)
    DefinitionChanged(false);
}

}  // namespace engine
