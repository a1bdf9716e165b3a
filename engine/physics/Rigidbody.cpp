/*
 * Settings live in the component's own fields, while state_ points to the live body and is null
 * when there is none. With a body, a change of mass, kinematic state or collision detection goes
 * to BodyChanged, and one of gravity or constraints to ApplyBodySettings. Without one, velocities
 * wait in pending fields and poses go to the Transform. Forces, teleports and centre-of-mass reads
 * call SyncPending first, so they act on a body with its queued changes applied.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/Convert.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

REGISTER_COMPONENT(Rigidbody)

using detail::PhysicsWorld;
using detail::ToBt;
using detail::ToVec;

namespace {
btTransform Offset(const btVector3& v) { return btTransform(btQuaternion::getIdentity(), v); }
}  // namespace

void Rigidbody::SetMass(float kg) {
  // The floor keeps the mass above zero, because Bullet treats mass 0 as a static body: SetMass(0)
  // stores 1e-7.
  mass_ = std::max(kg, 1e-7f);
  if (state_) PhysicsWorld::Get().BodyChanged(this);
}
// Negative or NaN input becomes 0. Only the field changes: no world call is made and the body is
// not woken.
void Rigidbody::SetDrag(float d) { drag_ = std::max(0.0f, d); }
void Rigidbody::SetAngularDrag(float d) { angularDrag_ = std::max(0.0f, d); }
void Rigidbody::SetMaxAngularVelocity(float w) { maxAngularVelocity_ = std::max(0.0f, w); }

void Rigidbody::SetUseGravity(bool on) {
  useGravity_ = on;
  if (state_) {
    PhysicsWorld::Get().ApplyBodySettings(state_);
    state_->rb->activate(true);
  }
}

void Rigidbody::SetIsKinematic(bool on) {
  // Returning early keeps a repeated call from wiping the velocity of a moving body.
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  if (!state_) return;
  // A body handed back to physics starts at rest unless game code gives it a velocity.
  state_->rb->setLinearVelocity(btVector3(0, 0, 0));
  state_->rb->setAngularVelocity(btVector3(0, 0, 0));
  PhysicsWorld::Get().BodyChanged(this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints_ = c;
  if (!state_) return;
  PhysicsWorld::Get().ApplyBodySettings(state_);
  btRigidBody* rb = state_->rb.get();
  // Runs after ApplyBodySettings to use the factors then in force: velocity (3, -2, 1) with factor
  // (1, 0, 1) becomes (3, 0, 1), so motion along a frozen axis stops.
  rb->setLinearVelocity(rb->getLinearVelocity() * rb->getLinearFactor());
  rb->setAngularVelocity(rb->getAngularVelocity() * rb->getAngularFactor());
}

void Rigidbody::SetDetectCollisions(bool on) {
  if (detectCollisions_ == on) return;
  detectCollisions_ = on;
  if (state_) PhysicsWorld::Get().BodyChanged(this);
}

Vector3 Rigidbody::velocity() const { return state_ ? ToVec(state_->rb->getLinearVelocity()) : pendingVelocity_; }

void Rigidbody::SetVelocity(const Vector3& v) {
  if (!state_) {
    pendingVelocity_ = v;
    return;
  }
  btRigidBody* rb = state_->rb.get();
  // Bullet does not apply the factor to a velocity set directly, so frozen axes are masked here.
  rb->setLinearVelocity(ToBt(v) * rb->getLinearFactor());
  rb->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  return state_ ? ToVec(state_->rb->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (!state_) {
    pendingAngularVelocity_ = w;
    return;
  }
  btRigidBody* rb = state_->rb.get();
  rb->setAngularVelocity(ToBt(w) * rb->getAngularFactor());
  rb->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
  if (!state_) return pendingVelocity_;
  btRigidBody* rb = state_->rb.get();
  // Adds the turning part to the linear one: a spin of (0, 0, 2) at an offset of (1, 0, 0) from
  // the centre of mass adds (0, 2, 0).
  return ToVec(rb->getVelocityInLocalPoint(ToBt(worldPoint) - rb->getCenterOfMassPosition()));
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (!state_ || isKinematic_) return;
  PhysicsWorld::Get().SyncPending();
  // Tested again because state_ may have changed during SyncPending.
  if (!state_) return;
  btRigidBody* rb = state_->rb.get();
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(f); break;
    // Multiplying by mass cancels Bullet's division by it: mass 2 and (0, 3, 0) push with (0, 6,
    // 0), giving 3 m/s².
    case ForceMode::Acceleration: rb->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb->setLinearVelocity(rb->getLinearVelocity() + f * rb->getLinearFactor()); break;
  }
  rb->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (!state_ || isKinematic_) return;
  PhysicsWorld::Get().SyncPending();
  if (!state_) return;
  btRigidBody* rb = state_->rb.get();
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: rb->applyTorque(t); break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor()); break;
    case ForceMode::Acceleration: {
      // Torque that gives this angular acceleration: I_world x a.
      const btMatrix3x3& r = rb->getWorldTransform().getBasis();
      btVector3 inv = rb->getInvInertiaDiagLocal();
      // A zero inverse marks an axis the body cannot turn about and maps to 0, which avoids
      // dividing by zero. An inverse of 0.5 gives inertia 2.
      btVector3 diag(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0);
      // Inertia is diagonal only in the body's axes, so the vector is turned into them, scaled and
      // turned back: 3 rad/s² about an axis of inertia 2 needs torque 6.
      rb->applyTorque(r * (diag * (r.transpose() * t)));
      break;
    }
  }
  rb->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
  if (!state_ || isKinematic_) return;
  PhysicsWorld::Get().SyncPending();
  if (!state_) return;
  btRigidBody* rb = state_->rb.get();
  btVector3 f = ToBt(force);
  // Bullet measures the lever arm from the centre of mass, so a force applied exactly there causes
  // no turn.
  btVector3 rel = ToBt(position) - rb->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: rb->applyForce(f, rel); break;
    case ForceMode::Acceleration: rb->applyForce(f * mass_, rel); break;
    case ForceMode::Impulse: rb->applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: rb->applyImpulse(f * mass_, rel); break;
  }
  rb->activate(true);
}

void Rigidbody::MovePosition(const Vector3& p) {
  if (!state_) {
    transform()->SetPosition(p);
    return;
  }
  // Only a request is stored, and a second call before it is used replaces the first. Rotation has
  // its own flag, so either can be asked for alone.
  state_->hasMovePosition = true;
  state_->movePosition = ToBt(p);
}

void Rigidbody::MoveRotation(const Quaternion& r) {
  if (!state_) {
    transform()->SetRotation(r);
    return;
  }
  state_->hasMoveRotation = true;
  state_->moveRotation = ToBt(glm::normalize(r));
}

Vector3 Rigidbody::position() const {
  if (state_ && state_->inWorld) return ToVec(state_->ObjectPose().getOrigin());
  return transform()->position();
}

Quaternion Rigidbody::rotation() const {
  if (state_ && state_->inWorld) return detail::ToQuat(state_->ObjectPose().getRotation());
  return transform()->rotation();
}

namespace {
void Teleport(detail::BodyState* b, const btTransform& obj) {
  // Bullet places a body by its centre of mass: an unrotated object at (5, 0, 0) with com (0, 1,
  // 0) puts it at (5, 1, 0).
  btTransform com = obj * Offset(b->com);
  b->rb->setCenterOfMassTransform(com);
  if (b->kinematic) b->motion.target = com;
  // Refreshes the bounds at once, so a query before the next step finds the body here. Without a
  // broadphase handle there are none to update.
  if (b->rb->getBroadphaseHandle()) PhysicsWorld::Get().world()->updateSingleAabb(b->rb.get());
  b->rb->activate(true);
  b->writePose = true;
}
}  // namespace

void Rigidbody::SetPosition(const Vector3& p) {
  // Comes before the inWorld test because syncing may change its answer.
  if (state_) PhysicsWorld::Get().SyncPending();
  if (!state_ || !state_->inWorld) {
    transform()->SetPosition(p);
    return;
  }
  btTransform obj = state_->ObjectPose();
  obj.setOrigin(ToBt(p));
  Teleport(state_, obj);
}

void Rigidbody::SetRotation(const Quaternion& r) {
  if (state_) PhysicsWorld::Get().SyncPending();
  if (!state_ || !state_->inWorld) {
    transform()->SetRotation(r);
    return;
  }
  btTransform obj = state_->ObjectPose();
  // The turn is about the object's origin, so an off-centre centre of mass swings round it.
  obj.setRotation(ToBt(glm::normalize(r)));
  Teleport(state_, obj);
}

Vector3 Rigidbody::centerOfMass() const {
  // Collider changes can shift the centre, so pending ones are taken in before it is read.
  if (state_) PhysicsWorld::Get().SyncPending();
  return state_ ? ToVec(state_->com) : Vector3(0.0f);
}

Vector3 Rigidbody::worldCenterOfMass() const {
  if (state_) PhysicsWorld::Get().SyncPending();
  return state_ ? ToVec(state_->rb->getCenterOfMassPosition()) : transform()->position();
}

void Rigidbody::WakeUp() {
  if (state_) state_->rb->activate(true);
}

void Rigidbody::Sleep() {
  if (!state_ || isKinematic_) return;
  btRigidBody* rb = state_->rb.get();
  // Clearing the velocities keeps the body from resuming its old motion when woken.
  rb->setLinearVelocity(btVector3(0, 0, 0));
  rb->setAngularVelocity(btVector3(0, 0, 0));
  rb->setActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::IsSleeping() const {
  return state_ && state_->inWorld && !state_->kinematic && !state_->rb->isActive();
}

void Rigidbody::VisitFields(FieldVisitor& v) {
  Behaviour::VisitFields(v);
  // Copies are taken first because the visitor may write to the fields; comparing afterwards tells
  // an edit from a read.
  float mass = mass_;
  bool gravity = useGravity_, kinematic = isKinematic_, detect = detectCollisions_;
  RigidbodyConstraints constraints = constraints_;
  v.Field("mass", mass_);
  v.Field("drag", drag_);
  v.Field("angularDrag", angularDrag_);
  v.Field("maxAngularVelocity", maxAngularVelocity_);
  v.Field("useGravity", useGravity_);
  v.Field("isKinematic", isKinematic_);
  v.Field("constraints", constraints_);
  v.Field("detectCollisions", detectCollisions_);
  // Clamping comes before the comparison, so an entered mass of 0 counts as 1e-7, and entering 0
  // again is no change.
  mass_ = std::max(mass_, 1e-7f);
  drag_ = std::max(drag_, 0.0f);
  angularDrag_ = std::max(angularDrag_, 0.0f);
  // Readers (inspector, traces) visit too: only a real change rebuilds the body.
  if (state_ && (mass != mass_ || kinematic != isKinematic_ || detect != detectCollisions_))
    PhysicsWorld::Get().BodyChanged(this);
  else if (state_ && (gravity != useGravity_ || constraints != constraints_))
    PhysicsWorld::Get().ApplyBodySettings(state_);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().AddBody(this); }

void Rigidbody::OnDisable() {
  if (state_) PhysicsWorld::Get().RemoveBody(this);
}

Rigidbody::~Rigidbody() {
  if (state_) PhysicsWorld::Get().RemoveBody(this);
}

}  // namespace engine
