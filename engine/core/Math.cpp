/*
 * Implements the scalar, colour, vector and rotation helpers as functions that keep no state of
 * their own. The only thing carried between calls is the velocity that SmoothDamp reads and writes
 * through its reference, so the caller must keep it from frame to frame. The angle helpers rest on
 * Repeat, and the vector and rotation code leans on Mathf for clamping. Vec3::Normalized returns
 * an exact zero for very short input, which AngleAxis, LookRotation and FromToRotation test for in
 * order to return identity.
 */
#include "engine/core/Math.h"


namespace engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace Mathf {
bool Approximately(float a, float b) {
  // The outer max puts a floor of 1e-6 under the tolerance; a purely relative one would shrink to
  // nothing near zero. At 1000 the tolerance is 0.001.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}
// floor rounds towards minus infinity, so negative t wraps upwards: Repeat(-1, 3) gives 2. The
// clamp catches rounding that lands just outside the range.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
float PingPong(float t, float length) {
  // Folds a sawtooth of twice the length into a triangle wave: with length 3, t = 4 gives 3 - |4 -
  // 3| = 2.
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
float DeltaAngle(float current, float target) {
  // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which the next step
  // turns into -20.
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  // Aims at current + d rather than target so the step takes the short way: 350 towards 10 by 5
  // gives 355. The result is not wrapped back into 0..360.
  return MoveTowards(current, current + d, maxDelta);
}
float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}
// Follows a critically damped spring, with a rational approximation of e^-x as the decay. From 0
// at rest to 10, with smoothTime 1, dt 0.5 and no speed limit, x is 1, exp about 0.368, the result
// about 2.63 and the velocity about 7.37.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
  // No time passed (a time scale of 0): nothing moves, and the velocity is not divided by 0.
  if (!(dt > 0.0f)) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance still to cover is what enforces maxSpeed; target is then moved to match,
  // so original keeps the real goal for the overshoot test.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float out = target + (change + temp) * exp;
  // True when the step passed the goal; the result then snaps to it and the velocity becomes 0,
  // which prevents oscillation.
  if ((original - current > 0.0f) == (out > original)) {
    out = original;
    velocity = (out - original) / dt;
  }
  return out;
}
}  // namespace Mathf

namespace Vec3 {
Vector3 Normalized(const Vector3& v) {
  float m = glm::length(v);
  return m > 1e-5f ? v / m : Vector3(0);
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
  Vector3 d = target - current;
  float m = glm::length(d);
  if (m <= maxDistance || m == 0.0f) return target;
  return current + d / m * maxDistance;
}
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
  float m2 = glm::dot(v, v);
  if (m2 > maxLength * maxLength) return v / std::sqrt(m2) * maxLength;
  return v;
}
Vector3 Project(const Vector3& v, const Vector3& n) {
  float d = glm::dot(n, n);
  // A near-zero normal projects to zero, so ProjectOnPlane then returns v unchanged. Dividing by d
  // means n need not be unit length.
  if (d < 1e-12f) return Vector3(0);
  return n * (glm::dot(v, n) / d);
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) { return v - Project(v, n); }
Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
float Angle(const Vector3& from, const Vector3& to) {
  float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine slightly past 1, where acos would return NaN.
  float c = Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * Mathf::Rad2Deg;
}
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  float a = Angle(from, to);
  float s = Mathf::Sign(glm::dot(axis, glm::cross(from, to)));
  return a * s;
}
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float dt) {
  Vector3 out;
  for (int i = 0; i < 3; ++i) out[i] = Mathf::SmoothDamp(current[i], target[i], velocity[i], smoothTime, maxSpeed, dt);
  return out;
}
}  // namespace Vec3

namespace Quat {
Quaternion AngleAxis(float degrees, const Vector3& axis) {
  Vector3 a = Vec3::Normalized(axis);
  if (a == Vector3(0)) return identity();
  return glm::angleAxis(degrees * Mathf::Deg2Rad, a);
}
Quaternion Euler(float x, float y, float z) {
  // Z first, then X, then Y (each about the world axes).
  return AngleAxis(y, Vec3::up) * AngleAxis(x, Vec3::right) * AngleAxis(z, Vec3::forward);
}
Quaternion Euler(const Vector3& d) { return Euler(d.x, d.y, d.z); }
Vector3 EulerAngles(const Quaternion& q) {
  // Inverse of Euler(): R = Ry * Rx * Rz.
  glm::mat3 m = glm::mat3_cast(q);
  // m[col][row]
  float sx = -m[2][1];
  sx = Mathf::Clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Near x = ±90 the Y and Z turns share one axis and cannot be told apart, so z is set to 0 and y
  // takes the combined turn: Euler(90, 50, 20) reads back as about (90, 30, 0).
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg < 0) deg += 360.0f;
    // Keeps a tiny negative angle, such as -0.0001, from reading as almost 360.
    if (deg >= 359.9995f) deg = 0.0f;
    return deg;
  };
  return {wrap(x * Mathf::Rad2Deg), wrap(y * Mathf::Rad2Deg), wrap(z * Mathf::Rad2Deg)};
}
Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = Vec3::Normalized(forward);
  if (f == Vector3(0)) return identity();
  Vector3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-10f) {
    // Looking straight along up: pick any perpendicular right.
    r = glm::cross(std::fabs(f.x) < 0.9f ? Vec3::right : Vec3::forward, f);
  }
  r = glm::normalize(r);
  Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns
  return glm::normalize(glm::quat_cast(m));
}
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return glm::normalize(glm::slerp(a, b, Mathf::Clamp01(t)));
}
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  // b and -b are the same rotation; picking the one on a's side blends along the shorter arc.
  Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
  return glm::normalize(Quaternion(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                                   a.z + (bb.z - a.z) * t));
}
float Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
  // Angles below about 0.16 degrees count as 0, which makes RotateTowards finish exactly on its
  // goal.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}
Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 f = Vec3::Normalized(from), t = Vec3::Normalized(to);
  if (f == Vector3(0) || t == Vector3(0)) return identity();
  float d = glm::dot(f, t);
  if (d >= 1.0f - 1e-6f) return identity();
  // For opposite vectors the cross product vanishes and s nears 0, so a half turn about any
  // perpendicular axis is used instead.
  if (d <= -1.0f + 1e-6f) {
    Vector3 axis = glm::cross(Vec3::right, f);
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vec3::up, f);
    return glm::angleAxis(Mathf::PI, glm::normalize(axis));
  }
  Vector3 c = glm::cross(f, t);
  // s is twice the cosine of the half angle, which avoids trigonometric calls: at 90 degrees d is
  // 0, s about 1.414 and w about 0.707.
  float s = std::sqrt((1.0f + d) * 2.0f);
  return glm::normalize(Quaternion(s * 0.5f, c.x / s, c.y / s, c.z / s));
}
Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
}  // namespace Quat

}  // namespace engine
