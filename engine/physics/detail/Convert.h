#pragma once
/// Conversions between engine math and Bullet math (private to engine/physics).
#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"

namespace engine::detail {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vector3 ToVec(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline Quaternion ToQuat(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& r) { return btTransform(ToBt(r), ToBt(p)); }

}  // namespace engine::detail
