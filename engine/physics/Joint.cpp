/*
 * Stores what all joint types share and tells PhysicsWorld when it changes. Whatever moves the
 * joint frames (connected body, anchors, axis) asks for new rest frames, while the collision flag
 * only asks for a rebuild. Enabling adds the joint to the world; disabling and destruction remove
 * it while state_ is set.
 */
#include "engine/physics/Joint.h"

#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

REGISTER_COMPONENT(Joint)

using detail::PhysicsWorld;

void Joint::SetConnectedBody(Rigidbody* body) {
  connectedBody_ = Ref<Rigidbody>(body);
  DefinitionChanged(true);
}
void Joint::SetAnchor(const Vector3& a) {
  anchor_ = a;
  DefinitionChanged(true);
}
void Joint::SetAxis(const Vector3& a) {
  axis_ = a;
  DefinitionChanged(true);
}
void Joint::SetAutoConfigureConnectedAnchor(bool on) {
  autoConfigureConnectedAnchor_ = on;
  DefinitionChanged(true);
}
void Joint::SetConnectedAnchor(const Vector3& a) {
  connectedAnchor_ = a;
  DefinitionChanged(true);
}
void Joint::SetEnableCollision(bool on) {
  enableCollision_ = on;
  DefinitionChanged(false);
}

void Joint::DefinitionChanged(bool frames) {
  if (!state_) return;
  // Cleared before the world is told, so the rebuild finds the frames unset. With false the flag
  // stays as it is and the existing rest pose survives.
  if (frames) state_->framesSet = false;
  PhysicsWorld::Get().JointChanged(this);
}

void Joint::VisitFields(FieldVisitor& v) {
  Behaviour::VisitFields(v);
  Rigidbody* body = connectedBody_.get();
  Vector3 anchor = anchor_, axis = axis_, connected = connectedAnchor_;
  bool autoConfigure = autoConfigureConnectedAnchor_, collide = enableCollision_;
  v.Field("connectedBody", connectedBody_);
  v.Field("anchor", anchor_);
  v.Field("axis", axis_);
  v.Field("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor_);
  v.Field("connectedAnchor", connectedAnchor_);
  v.Field("enableCollision", enableCollision_);
  v.Field("breakForce", breakForce);
  v.Field("breakTorque", breakTorque);
  // connectedAnchor counts only if automatic anchoring was off before the visit; switching it
  // during the visit is caught by the flag's own comparison. The break values are not compared, as
  // joints never break.
  if (body != connectedBody_.get() || anchor != anchor_ || axis != axis_ || autoConfigure != autoConfigureConnectedAnchor_ ||
      (!autoConfigure && connected != connectedAnchor_))
    DefinitionChanged(true);
  else if (collide != enableCollision_)
    DefinitionChanged(false);
}

void Joint::OnEnable() { PhysicsWorld::Get().AddJoint(this); }

void Joint::OnDisable() {
  if (state_) PhysicsWorld::Get().RemoveJoint(this);
}

Joint::~Joint() {
  if (state_) PhysicsWorld::Get().RemoveJoint(this);
}

}  // namespace engine
