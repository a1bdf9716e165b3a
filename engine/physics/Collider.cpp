/*
 * Answers geometric questions about one collider and tells the physics world when its shape or
 * trigger flag changes. Bounds, closest point and ray tests work straight from the current
 * transform and do not need the collider to be in the world. Box, sphere and capsule shapes are
 * scaled, placed and solved in their own frame, while meshes are walked triangle by triangle in
 * world space. state_ and parked_ link the collider to its record in the world, and changes are
 * reported only while one of them is set.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/Convert.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/physics/detail/ShapeMath.h"

namespace engine {

REGISTER_COMPONENT(Collider)

using detail::PhysicsWorld;

namespace {
// The shape and its world frame where the transform puts it now.
detail::ScaledShape ShapeOf(const Collider* c, detail::ShapePose& pose) {
  ColliderGeometry g;
  c->GetGeometry(g);
  pose = detail::PlaceCollider(c->transform(), c->center());
  return detail::ScaleGeometry(g, glm::abs(c->transform()->lossyScale()));
}
}  // namespace

void Collider::SetIsTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  // The second argument tells whether the geometry changed; here only the flag did.
  if (state_) PhysicsWorld::Get().ColliderChanged(this, false);
}

void Collider::SetCenter(const Vector3& c) {
  center_ = c;
  GeometryChanged();
}

void Collider::SetMaterial(std::shared_ptr<PhysicMaterial> m) { material_ = std::move(m); }

void Collider::GeometryChanged() {
  if (state_) PhysicsWorld::Get().ColliderChanged(this, true);
  // A switched-off collider is reported through its parked record, so a change made meanwhile is
  // not missed when it comes back.
  if (parked_) PhysicsWorld::Get().ColliderChanged(this, true);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (state_) {
    PhysicsWorld::Get().SyncPending();
    // state_ is tested again because the sync may have changed it.
    return state_ && state_->body ? state_->body->self : nullptr;
  }
  ColliderGeometry g;
  GetGeometry(g);
  // Outside the world, a mesh counts as static even below a Rigidbody.
  if (g.type == ColliderGeometry::Type::Mesh) return nullptr;
  return GetComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
  ColliderGeometry g;
  GetGeometry(g);
  Bounds b;
  if (g.type == ColliderGeometry::Type::Mesh) {
    // Without points there is only the centre to report.
    if (!g.vertices || g.vertices->empty()) {
      b.center = transform()->TransformPoint(center_);
      return b;
    }
    Vector3 lo(INFINITY), hi(-INFINITY);
    const Matrix4x4& m = transform()->localToWorldMatrix();
    for (const Vector3& v : *g.vertices) {
      // Each point goes through the full matrix, so the box fits the rotated mesh itself rather
      // than a rotated box around it.
      Vector3 w(m * Vector4(v + center_, 1.0f));
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
    }
    return Bounds::FromMinMax(lo, hi);
  }
  detail::ShapePose pose;
  detail::ScaledShape s = ShapeOf(this, pose);
  b.center = pose.position;
  b.extents = detail::WorldExtents(s, pose.rotation);
  return b;
}

Vector3 Collider::ClosestPoint(const Vector3& p) const {
  ColliderGeometry g;
  GetGeometry(g);
  if (g.type == ColliderGeometry::Type::Mesh) {
    // With no whole triangle there is no surface, and p itself is returned.
    if (!g.vertices || !g.indices || g.indices->size() < 3) return p;
    const Matrix4x4& m = transform()->localToWorldMatrix();
    auto at = [&](int i) { return Vector3(m * Vector4((*g.vertices)[size_t(i)] + center_, 1.0f)); };
    Vector3 best = p;
    float bestD = INFINITY;
    for (size_t i = 0; i + 2 < g.indices->size(); i += 3) {
      Vector3 q = detail::ClosestOnTriangle(p, at((*g.indices)[i]), at((*g.indices)[i + 1]), at((*g.indices)[i + 2]));
      float d = Vec3::SqrMagnitude(q - p);
      if (d < bestD) {
        bestD = d;
        best = q;
      }
    }
    return best;
  }
  detail::ShapePose pose;
  detail::ScaledShape s = ShapeOf(this, pose);
  // The pose holds only position and rotation, as the scale is already in the shape; distances in
  // this local frame therefore equal world distances.
  Quaternion inv = glm::inverse(pose.rotation);
  return pose.position + pose.rotation * detail::ClosestLocal(s, inv * (p - pose.position));
}

bool Collider::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance) const {
  Vector3 d = Vec3::Normalized(direction);
  // Written as a negated comparison so that a NaN distance is refused along with negative ones.
  if (Vec3::SqrMagnitude(d) == 0 || !(maxDistance >= 0)) return false;
  ColliderGeometry g;
  GetGeometry(g);
  float t = 0;
  Vector3 n(0.0f);
  int tri = -1;
  if (g.type == ColliderGeometry::Type::Mesh) {
    if (!g.vertices || !g.indices) return false;
    const Matrix4x4& m = transform()->localToWorldMatrix();
    auto at = [&](int i) { return Vector3(m * Vector4((*g.vertices)[size_t(i)] + center_, 1.0f)); };
    // The limit shrinks to each hit found, so later triangles count only when they are nearer and
    // the last one accepted is the nearest.
    float best = maxDistance;
    for (size_t i = 0; i + 2 < g.indices->size(); i += 3) {
      float tt;
      Vector3 nn;
      if (detail::RayTriangle(origin, d, at((*g.indices)[i]), at((*g.indices)[i + 1]), at((*g.indices)[i + 2]), best,
                              tt, nn)) {
        best = tt;
        t = tt;
        n = nn;
        // Indices come in threes: a hit at i = 9 is triangle 3. Other shapes leave -1.
        tri = int(i / 3);
      }
    }
    if (tri < 0) return false;
  } else {
    detail::ShapePose pose;
    detail::ScaledShape s = ShapeOf(this, pose);
    Quaternion inv = glm::inverse(pose.rotation);
    Vector3 nl;
    if (!detail::RayLocal(s, inv * (origin - pose.position), inv * d, maxDistance, t, nl)) return false;
    n = pose.rotation * nl;
  }
  // hit is written only from here on, so a miss leaves the caller's value untouched.
  hit = RaycastHit{};
  hit.point = origin + d * t;
  hit.normal = n;
  hit.distance = t;
  hit.collider = const_cast<Collider*>(this);
  hit.rigidbody = attachedRigidbody();
  hit.transform = hit.rigidbody ? hit.rigidbody->transform() : transform();
  hit.triangleIndex = tri;
  return true;
}

void Collider::VisitFields(FieldVisitor& v) {
  Behaviour::VisitFields(v);
  // The visitor may write through the fields, so the old values are kept for comparison. The
  // trigger flag is written without SetIsTrigger, so GeometryChanged reports it as well.
  bool trigger = isTrigger_;
  Vector3 center = center_;
  v.Field("isTrigger", isTrigger_);
  v.Field("center", center_);
  v.Field("material", material_);
  // Readers (inspector, traces) visit too: only a real change rebuilds anything.
  if (trigger != isTrigger_ || center != center_) GeometryChanged();
}

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(this); }

void Collider::OnDisable() {
  if (state_) PhysicsWorld::Get().RemoveCollider(this, true, true);
}

Collider::~Collider() {
  // A collider destroyed while switched off may have only its parked record, so both pointers are
  // tested.
  if (state_ || parked_) PhysicsWorld::Get().RemoveCollider(this, false);
}

}  // namespace engine
