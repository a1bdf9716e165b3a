#pragma once
/// Position, rotation and scale of a scene object, relative to its parent; the object tree.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
  COMPONENT(Transform, Component)
public:
  Vector3 localPosition() const { return lp_; }
  Quaternion localRotation() const { return lr_; }
  Vector3 localScale() const { return ls_; }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& r);
  void SetLocalScale(const Vector3& s);
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& r);
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& e);

  Vector3 position() const;
  Quaternion rotation() const;
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& r);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& r);
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& e);
  /// World scale, assuming no skew.
  Vector3 lossyScale() const;

  Vector3 forward() const;
  Vector3 right() const;
  Vector3 up() const;
  /// Turns so that forward points along `dir`.
  void SetForward(const Vector3& dir);

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;

  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;
  Vector3 InverseTransformDirection(const Vector3& d) const;
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;

  void Translate(const Vector3& d, Space space = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vec3::up);
  void LookAt(const Transform* target, const Vector3& worldUp = Vec3::up);

  Transform* parent() const { return parent_; }
  /// Moves under `p` (nullptr: a root of its scene), keeping the world pose by default.
  void SetParent(Transform* p, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const { return int(children_.size()); }
  Transform* GetChild(int i) const { return children_[size_t(i)]; }
  const std::vector<Transform*>& children() const { return children_; }
  /// A descendant by name path ("Hips/Spine/Chest"), or nullptr.
  Transform* Find(std::string_view path) const;
  /// The first descendant with that name at any depth, or nullptr.
  Transform* FindDeep(std::string_view name) const;
  bool IsChildOf(const Transform* other) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  /// Changes whenever the world pose of this transform changes, by its own write or an ancestor's
  /// (physics uses it to see teleports).
  uint32_t poseVersion() const;

  void VisitFields(FieldVisitor& v) override;

private:
  friend class GameObject;
  friend class World;
  void MarkDirty();
  void MarkSubtreeDirty();
  void Recompute() const;

  Vector3 lp_{0.0f};
  Quaternion lr_{1, 0, 0, 0};
  Vector3 ls_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Matrix4x4 world_{1.0f};
  mutable Quaternion worldRot_{1, 0, 0, 0};
  mutable bool dirty_ = true;
  uint32_t version_ = 0;  ///< writes to this node; poseVersion() adds the ancestors'
};

}  // namespace engine
