/*
 * Holds the freedom and limits of six joint axes and hands them to physics through GetDefinition.
 * The motions share one array: entries 0 to 2 are the moves along x, y and z, entries 3 to 5 the
 * turns about them. Edits by setter or by field visitor end in DefinitionChanged, with true only
 * for the secondary axis, because that axis shapes the joint frame and the rest frames must be
 * taken again. Motions and limits pass false and keep the rest pose.
 */
#include "engine/physics/ConfigurableJoint.h"

#include <algorithm>

namespace engine {

REGISTER_COMPONENT(ConfigurableJoint)

void ConfigurableJoint::SetSecondaryAxis(const Vector3& a) {
  secondaryAxis_ = a;
  DefinitionChanged(true);
}

void ConfigurableJoint::SetMotion(ConfigurableJointMotion x, ConfigurableJointMotion y, ConfigurableJointMotion z) {
  motion_[0] = x;
  motion_[1] = y;
  motion_[2] = z;
  DefinitionChanged(false);
}

void ConfigurableJoint::SetAngularMotion(ConfigurableJointMotion x, ConfigurableJointMotion y,
                                         ConfigurableJointMotion z) {
  motion_[3] = x;
  motion_[4] = y;
  motion_[5] = z;
  DefinitionChanged(false);
}

void ConfigurableJoint::SetLinearLimit(float m) {
  // A negative distance becomes 0, which leaves a Limited move no travel.
  linearLimit_ = std::max(0.0f, m);
  DefinitionChanged(false);
}

void ConfigurableJoint::SetAngularLimits(float lowX, float highX, float y, float z) {
  // The two ends may come in either order: (30, -10) is stored as -10 to 30. The y and z limits
  // are symmetric, so only their size is kept.
  lowAngularXLimit_ = std::min(lowX, highX);
  highAngularXLimit_ = std::max(lowX, highX);
  angularYLimit_ = std::fabs(y);
  angularZLimit_ = std::fabs(z);
  DefinitionChanged(false);
}

void ConfigurableJoint::GetDefinition(JointDefinition& out) const {
  out.type = JointDefinition::Type::Configurable;
  out.axis = axis();
  out.secondaryAxis = secondaryAxis_;
  for (int i = 0; i < 3; ++i) {
    out.linear[i] = motion_[i];
    // Splits the shared array again: the turn about x, entry 3, becomes angular[0].
    out.angular[i] = motion_[3 + i];
  }
  out.linearLimit = linearLimit_;
  out.lowAngularX = lowAngularXLimit_;
  out.highAngularX = highAngularXLimit_;
  out.angularY = angularYLimit_;
  out.angularZ = angularZLimit_;
}

void ConfigurableJoint::VisitFields(FieldVisitor& v) {
  Joint::VisitFields(v);
  // Values from before the visit, to tell a visitor that wrote from one that only read.
  Vector3 axis = secondaryAxis_;
  ConfigurableJointMotion motion[6];
  std::copy(motion_, motion_ + 6, motion);
  float limits[5] = {linearLimit_, lowAngularXLimit_, highAngularXLimit_, angularYLimit_, angularZLimit_};
  v.Field("secondaryAxis", secondaryAxis_);
  v.Field("xMotion", motion_[0]);
  v.Field("yMotion", motion_[1]);
  v.Field("zMotion", motion_[2]);
  v.Field("angularXMotion", motion_[3]);
  v.Field("angularYMotion", motion_[4]);
  v.Field("angularZMotion", motion_[5]);
  v.Field("linearLimit", linearLimit_);
  v.Field("lowAngularXLimit", lowAngularXLimit_);
  v.Field("highAngularXLimit", highAngularXLimit_);
  v.Field("angularYLimit", angularYLimit_);
  v.Field("angularZLimit", angularZLimit_);
  float now[5] = {linearLimit_, lowAngularXLimit_, highAngularXLimit_, angularYLimit_, angularZLimit_};
  // Checked first because a rebuild with new frames also picks up changed motions and limits, so
  // one call covers both.
  if (axis != secondaryAxis_)
    DefinitionChanged(true);
  else if (!std::equal(motion, motion + 6, motion_) || !std::equal(limits, limits + 5, now))
    DefinitionChanged(false);
}

}  // namespace engine
