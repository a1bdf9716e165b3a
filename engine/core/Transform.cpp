/*
 * Treats the local position, rotation and scale as the source of truth and caches the world matrix
 * and rotation derived from them. Local and world setters both end as local writes followed by
 * MarkDirty, which counts the write and flags the subtree. World reads go through Recompute when
 * there is a parent to combine with, and it brings the ancestors up to date first. SetParent
 * relinks the tree, can keep the world pose, and then lets World update scene and active state.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

REGISTER_COMPONENT(Transform)

// A dirty node's descendants are all dirty (a node only becomes clean after its parent does), so
// the walk stops at the first node that is already dirty: repeated writes cost one node each.
void Transform::MarkDirty() {
  // Counted even when the node is already dirty, so two writes with no read between them still
  // show up as two changes in poseVersion.
  ++version_;
  MarkSubtreeDirty();
}

void Transform::MarkSubtreeDirty() {
  if (dirty_) return;
  dirty_ = true;
  for (Transform* c : children_) c->MarkSubtreeDirty();
}

// Own version 3 under a root at version 5 gives 8, and a write to either gives 9. The sum wraps as
// unsigned, so compare it for inequality, not for order.
uint32_t Transform::poseVersion() const {
  uint32_t v = 0;
  for (const Transform* t = this; t; t = t->parent_) v += t->version_;
  return v;
}

// Const because it fills only the mutable cache. Asking the parent for its matrix cleans the
// parent first, which keeps the rule MarkSubtreeDirty depends on: no clean node below a dirty one.
void Transform::Recompute() const {
  if (!dirty_) return;
  // Translation * rotation * scale, written out (the same numbers as the three products).
  Matrix4x4 local = glm::mat4_cast(lr_);
  // Scaling the columns equals multiplying by the scale matrix on the right, so scale acts along
  // the node's own axes before the rotation.
  local[0] *= ls_.x;
  local[1] *= ls_.y;
  local[2] *= ls_.z;
  local[3] = Vector4(lp_, 1.0f);
  if (parent_) {
    world_ = parent_->localToWorldMatrix() * local;
    // Built from rotations alone, so scale does not leak in; normalizing stops rounding errors
    // from growing down a deep chain.
    worldRot_ = glm::normalize(parent_->rotation() * lr_);
  } else {
    world_ = local;
    worldRot_ = lr_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
  lp_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& r) {
  lr_ = glm::normalize(r);
  MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
  ls_ = s;
  MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& r) {
  lp_ = p;
  lr_ = glm::normalize(r);
  MarkDirty();
}
Vector3 Transform::localEulerAngles() const { return Quat::EulerAngles(lr_); }
void Transform::SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quat::Euler(e)); }

Vector3 Transform::position() const {
  // For a root, local and world are the same, so the cache is neither needed nor refreshed here.
  if (!parent_) return lp_;
  Recompute();
  return Vector3(world_[3]);
}
Quaternion Transform::rotation() const {
  if (!parent_) return lr_;
  Recompute();
  return worldRot_;
}
void Transform::SetPosition(const Vector3& p) {
  // The parent's full inverse also undoes its scale: under an unrotated parent at x = 10 with
  // scale 2, world x = 14 is stored as local 2.
  lp_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkDirty();
}
void Transform::SetRotation(const Quaternion& r) {
  // World rotation is parent times local, so the parent's inverse has to stand on the left.
  lr_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * r : r);
  MarkDirty();
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
  lp_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  lr_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * r : r);
  MarkDirty();
}
Vector3 Transform::eulerAngles() const { return Quat::EulerAngles(rotation()); }
void Transform::SetEulerAngles(const Vector3& e) { SetRotation(Quat::Euler(e)); }
// Multiplies axis by axis and ignores rotations between the levels: under a parent scaled (2, 1,
// 1), a child turned 90 degrees about z still reports the 2 on x.
Vector3 Transform::lossyScale() const {
  Vector3 s = ls_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->ls_;
  return s;
}

Vector3 Transform::forward() const { return rotation() * Vec3::forward; }
Vector3 Transform::right() const { return rotation() * Vec3::right; }
Vector3 Transform::up() const { return rotation() * Vec3::up; }
void Transform::SetForward(const Vector3& dir) { SetRotation(Quat::LookRotation(dir, Vec3::up)); }

const Matrix4x4& Transform::localToWorldMatrix() const {
  Recompute();
  return world_;
}
// Inverted anew on each call, so keep the result when converting many points.
Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.0f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}
// Rotation only, so the length is kept; TransformVector also applies scale, and its w of 0 drops
// the translation.
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0.0f)); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  return Vector3(worldToLocalMatrix() * Vector4(v, 0.0f));
}

void Transform::Translate(const Vector3& d, Space space) {
  // Self turns the offset but does not scale it, so the distance is in world units under any
  // scale.
  SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}
void Transform::Rotate(const Vector3& e, Space space) {
  Quaternion q = Quat::Euler(e);
  // Multiplying on the right turns about the node's own axes, on the left about the world's.
  if (space == Space::Self)
    SetLocalRotation(lr_ * q);
  else
    SetRotation(q * rotation());
}
void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
  Quaternion q = Quat::AngleAxis(degrees, axis);
  if (space == Space::Self)
    SetLocalRotation(lr_ * q);
  else
    SetRotation(q * rotation());
}
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  Quaternion q = Quat::AngleAxis(degrees, axis);
  // Turns the offset from the pivot: from (3, 0, 0), 180 degrees about y around (1, 0, 0) makes
  // the offset (-2, 0, 0) and the position (-1, 0, 0).
  SetPositionAndRotation(point + q * (position() - point), q * rotation());
}
void Transform::LookAt(const Vector3& p, const Vector3& worldUp) {
  Vector3 d = p - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it was.
  if (Vec3::SqrMagnitude(d) < 1e-12f) return;
  SetRotation(Quat::LookRotation(d, worldUp));
}
void Transform::LookAt(const Transform* t, const Vector3& worldUp) {
  if (t) LookAt(t->position(), worldUp);
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_) return;
  // Starts at the new parent itself, so parenting to itself is refused too. A cycle would make
  // every walk up the parents endless.
  for (Transform* a = p; a; a = a->parent_) {
    if (a == this) {
      Debug::LogError("Cannot parent '" + gameObject()->name + "' under its own descendant");
      return;
    }
  }
  // The world pose and version must be read before the links change, as they depend on the old
  // ancestors.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  uint32_t oldVersion = poseVersion();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = p;
  if (p) {
    p->children_.push_back(this);
    gameObject()->scene_ = p->gameObject()->scene_;
  }
  if (worldPositionStays) {
    if (p) {
      lp_ = p->InverseTransformPoint(wp);
      lr_ = glm::normalize(glm::inverse(p->rotation()) * wr);
      Vector3 ps = p->lossyScale();
      // World scale 6 under a parent of 2 gives local 3; an axis the parent flattens to 0 gets 0
      // instead of a division by zero.
      ls_ = Vector3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
    } else {
      lp_ = wp;
      lr_ = wr;
      ls_ = ws;
    }
  }
  // The version sums the chain of ancestors; keep it moving forward across the new chain.
  version_ += oldVersion - poseVersion();
  // Adds one on top of the balanced sum: an old sum of 7 against a new chain of 4 adds 3, and this
  // write makes it 8.
  MarkDirty();
  // Comes last because it can run behaviour handlers, which should see finished links and pose.
  World::OnHierarchyChanged(gameObject());
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

// An empty path returns this node, and "Hips/" finds the same node as "Hips". Only the first child
// with a matching name is followed, without going back to try a namesake.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject()->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

// Searches a child's whole subtree before its next sibling, so a deep match under the first child
// wins over a direct second child.
Transform* Transform::FindDeep(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->gameObject()->name == name) return c;
    if (Transform* d = c->FindDeep(name)) return d;
  }
  return nullptr;
}

// A node counts as a child of itself; nullptr gives false.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return int(std::find(s.begin(), s.end(), this) - s.begin());
}
void Transform::SetSiblingIndex(int i) {
  if (!parent_) return;
  auto& s = parent_->children_;
  std::erase(s, this);
  // Clamped after the erase, so the largest index is the end: moving A to 5 in [A, B, C] leaves
  // [B, C], clamps to 2 and gives [B, C, A].
  i = std::clamp(i, 0, int(s.size()));
  s.insert(s.begin() + i, this);
}
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::VisitFields(FieldVisitor& v) {
  Vector3 p = lp_, s = ls_;
  Quaternion r = lr_;
  v.Field("localPosition", p);
  v.Field("localRotation", r);
  v.Field("localScale", s);
  // The visitor works on copies, so one that only reads neither dirties the subtree nor raises the
  // version.
  if (p != lp_ || r != lr_ || s != ls_) {
    lp_ = p;
    lr_ = glm::normalize(r);
    ls_ = s;
    MarkDirty();
  }
}

}  // namespace engine
