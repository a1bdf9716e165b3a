/*
 * Computes closed-form ray entries, containment, nearest points, volumes and bounds for boxes,
 * spheres and capsules. ScaleGeometry bakes the object's scale into a ScaledShape and
 * PlaceCollider gives the frame it sits in; RayLocal, ContainsLocal and ClosestLocal then expect
 * points and directions already expressed in that frame, while WorldExtents takes only the
 * rotation. Meshes get a neutral answer from the shape functions, and the triangle functions work
 * on one triangle at a time. No state is kept between calls.
 */
#include "engine/physics/detail/ShapeMath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine::detail {
namespace {
constexpr float kPi = 3.14159265358979f;

float Max3(const Vector3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// Entry of a ray into a sphere at `c`; the origin is known to be outside it.
bool RaySphereAt(const Vector3& o, const Vector3& d, const Vector3& c, float r, float& t) {
  Vector3 m = o - c;
  float b = glm::dot(m, d);
  float cc = glm::dot(m, m) - r * r;
  // Origin outside and direction pointing away from the centre: no entry ahead, and no square root
  // needed.
  if (cc > 0 && b > 0) return false;
  // A unit d makes the leading coefficient 1. From 5 units before the centre of a sphere of radius
  // 2: b = -5, cc = 21, disc = 4, so t = 5 - 2 = 3.
  float disc = b * b - cc;
  if (disc < 0) return false;
  // Rounding can put an origin on the surface slightly inside, which gives a root below zero; the
  // clamp reports it as distance 0.
  t = std::max(0.0f, -b - std::sqrt(disc));
  return true;
}
}  // namespace

float ScaledShape::Volume() const {
  switch (type) {
    case ShapeType::Box: return 8 * halfExtents.x * halfExtents.y * halfExtents.z;
    case ShapeType::Sphere: return 4.0f / 3.0f * kPi * radius * radius * radius;
    // The two caps together make one full sphere, so halfSegment 0 gives exactly the sphere's
    // volume.
    case ShapeType::Capsule: return kPi * radius * radius * (2 * halfSegment) + 4.0f / 3.0f * kPi * radius * radius * radius;
    case ShapeType::Mesh: return 0;
  }
  return 0;
}

ScaledShape ScaleGeometry(const ColliderGeometry& g, const Vector3& s) {
  ScaledShape out;
  switch (g.type) {
    case ColliderGeometry::Type::Box:
      out.type = ShapeType::Box;
      // The scale must already be absolute, since only the size is made positive here. Size (2, 4,
      // 6) under scale (1, 1, 2) gives half extents (1, 2, 6).
      out.halfExtents = glm::abs(g.size) * s * 0.5f;
      break;
    case ColliderGeometry::Type::Sphere:
      out.type = ShapeType::Sphere;
      // A sphere stays a sphere under uneven scale by taking the largest factor: radius 0.5 under
      // (1, 3, 2) becomes 1.5.
      out.radius = std::fabs(g.radius) * Max3(s);
      break;
    case ColliderGeometry::Type::Capsule: {
      out.type = ShapeType::Capsule;
      // Keeps the axis a valid index into the vectors here and in every later use of out.axis.
      int a = std::clamp(g.direction, 0, 2);
      out.axis = a;
      // The radius follows the larger scale across the axis; the scale along the axis affects only
      // the height.
      out.radius = std::fabs(g.radius) * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
      float h = std::fabs(g.height) * s[a];
      // The height includes both caps: height 2 with radius 0.5 leaves a half segment of 0.5. A
      // height below twice the radius clamps to 0, which leaves a sphere.
      out.halfSegment = std::max(0.0f, h * 0.5f - out.radius);
      break;
    }
    case ColliderGeometry::Type::Mesh: out.type = ShapeType::Mesh; break;
  }
  return out;
}

ShapePose PlaceCollider(const Transform* t, const Vector3& center) {
  // The pose carries no scale, because the ScaledShape already has it.
  return {t->TransformPoint(center), t->rotation()};
}

bool RayLocal(const ScaledShape& s, const Vector3& o, const Vector3& d, float tMax, float& t, Vector3& n) {
  switch (s.type) {
    case ShapeType::Sphere: {
      if (glm::dot(o, o) < s.radius * s.radius) return false;
      if (!RaySphereAt(o, d, Vector3(0.0f), s.radius, t) || t > tMax) return false;
      // A sphere of radius 0 has no surface direction to divide out, so its normal faces back
      // along the ray.
      n = s.radius > 0 ? (o + d * t) / s.radius : -d;
      return true;
    }
    case ShapeType::Box: {
      const Vector3& h = s.halfExtents;
      if (std::fabs(o.x) < h.x && std::fabs(o.y) < h.y && std::fabs(o.z) < h.z) return false;
      // The part of the ray inside all slabs seen so far. Starting from 0 to tMax rejects boxes
      // behind the origin and entries out of range with the same tNear > tFar test.
      float tNear = 0.0f, tFar = tMax;
      int axis = -1;
      for (int i = 0; i < 3; ++i) {
        // A ray parallel to this slab never crosses its planes, so it only has to lie between
        // them; going on would divide by zero.
        if (std::fabs(d[i]) < 1e-12f) {
          if (o[i] < -h[i] || o[i] > h[i]) return false;
          continue;
        }
        float inv = 1.0f / d[i];
        // With h = 1, o = -3 and d = 1 the slab is entered at 2 and left at 4. A negative d yields
        // them reversed, hence the swap.
        float t0 = (-h[i] - o[i]) * inv, t1 = (h[i] - o[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        // The last slab entered is the face that was hit. The second condition lets an origin
        // exactly on a face record its axis at distance 0.
        if (t0 > tNear || (axis < 0 && t0 >= tNear)) {
          tNear = t0;
          axis = i;
        }
        tFar = std::min(tFar, t1);
        if (tNear > tFar) return false;
      }
      if (axis < 0) return false;
      t = tNear;
      n = Vector3(0.0f);
      n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
      return true;
    }
    case ShapeType::Capsule: {
      int a = s.axis, u = (a + 1) % 3, w = (a + 2) % 3;
      Vector3 top(0.0f), bottom(0.0f);
      top[a] = s.halfSegment;
      bottom[a] = -s.halfSegment;
      // Strict like ContainsLocal, so an origin on the surface still goes on to the tests below.
      if (glm::length(ClosestOnSegment(o, bottom, top) - o) < s.radius) return false;
      bool found = false;
      float best = tMax;
      // The side of the cylinder.
      float du = d[u], dw = d[w], ou = o[u], ow = o[w];
      float qa = du * du + dw * dw;
      // qa is the squared part of the direction across the axis. Near zero the ray runs along the
      // axis and can enter only through a cap, so the division is skipped.
      if (qa > 1e-12f) {
        float qb = ou * du + ow * dw, qc = ou * ou + ow * ow - s.radius * s.radius;
        float disc = qb * qb - qa * qc;
        if (disc >= 0) {
          float tc = (-qb - std::sqrt(disc)) / qa;
          if (tc >= 0 && tc <= best) {
            float along = o[a] + d[a] * tc;
            // The quadratic describes an endless cylinder; entries beyond the segment are left to
            // the caps.
            if (along >= -s.halfSegment && along <= s.halfSegment) {
              best = tc;
              found = true;
              n = o + d * tc;
              n[a] = 0;
              n /= s.radius;
            }
          }
        }
      }
      // The caps.
      for (const Vector3& c : {top, bottom}) {
        float tc;
        // best starts at tMax, so this enforces the range as well as the nearest hit. The cap
        // halves buried in the cylinder cannot win, since the side is entered first.
        if (RaySphereAt(o, d, c, s.radius, tc) && tc <= best) {
          best = tc;
          found = true;
          n = (o + d * tc - c) / s.radius;
        }
      }
      if (found) t = best;
      return found;
    }
    case ShapeType::Mesh: return false;
  }
  return false;
}

bool ContainsLocal(const ScaledShape& s, const Vector3& p) {
  switch (s.type) {
    case ShapeType::Sphere: return glm::dot(p, p) < s.radius * s.radius;
    case ShapeType::Box:
      return std::fabs(p.x) < s.halfExtents.x && std::fabs(p.y) < s.halfExtents.y && std::fabs(p.z) < s.halfExtents.z;
    case ShapeType::Capsule: {
      Vector3 top(0.0f), bottom(0.0f);
      top[s.axis] = s.halfSegment;
      bottom[s.axis] = -s.halfSegment;
      Vector3 c = ClosestOnSegment(p, bottom, top);
      return glm::dot(p - c, p - c) < s.radius * s.radius;
    }
    case ShapeType::Mesh: return false;
  }
  return false;
}

Vector3 ClosestLocal(const ScaledShape& s, const Vector3& p) {
  switch (s.type) {
    case ShapeType::Sphere: {
      float l = glm::length(p);
      // A point at the centre returns here before the division by its zero length.
      return l <= s.radius ? p : p * (s.radius / l);
    }
    case ShapeType::Box: return glm::clamp(p, -s.halfExtents, s.halfExtents);
    case ShapeType::Capsule: {
      Vector3 top(0.0f), bottom(0.0f);
      top[s.axis] = s.halfSegment;
      bottom[s.axis] = -s.halfSegment;
      Vector3 c = ClosestOnSegment(p, bottom, top);
      Vector3 off = p - c;
      float l = glm::length(off);
      return l <= s.radius ? p : c + off * (s.radius / l);
    }
    case ShapeType::Mesh: return p;
  }
  return p;
}

Vector3 WorldExtents(const ScaledShape& s, const Quaternion& r) {
  switch (s.type) {
    case ShapeType::Sphere: return Vector3(s.radius);
    case ShapeType::Box: {
      glm::mat3 m = glm::mat3_cast(r);
      Vector3 e(0.0f);
      // Each matrix column is a turned box axis, and its absolute parts add up per world axis. A
      // box of half size 1 turned 45° about z reaches about 1.414 in x and y, and 1 in z.
      for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) e[row] += std::fabs(m[col][row]) * s.halfExtents[col];
      return e;
    }
    case ShapeType::Capsule: {
      Vector3 ax(0.0f);
      ax[s.axis] = 1.0f;
      return glm::abs(r * ax) * s.halfSegment + Vector3(s.radius);
    }
    case ShapeType::Mesh: return Vector3(0.0f);
  }
  return Vector3(0.0f);
}

bool RayTriangle(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, const Vector3& c, float tMax,
                 float& t, Vector3& n) {
  Vector3 e1 = b - a, e2 = c - a;
  // Left unnormalised: its length cancels in tt. A triangle without area has a zero normal, so
  // denom is 0 and it is rejected before the normalize below.
  Vector3 normal = glm::cross(e1, e2);
  float denom = glm::dot(normal, d);
  if (denom >= 0) return false;  // back face or parallel
  float tt = glm::dot(normal, a - o) / denom;
  if (tt < 0 || tt > tMax) return false;
  Vector3 p = o + d * tt;
  // Inside test by edge sides.
  if (glm::dot(glm::cross(b - a, p - a), normal) < 0) return false;
  // Zero passes in these tests, so a point exactly on an edge counts as a hit.
  if (glm::dot(glm::cross(c - b, p - b), normal) < 0) return false;
  if (glm::dot(glm::cross(a - c, p - c), normal) < 0) return false;
  t = tt;
  n = glm::normalize(normal);
  return true;
}

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
  Vector3 ab = b - a;
  float l2 = glm::dot(ab, ab);
  // Both ends coincide, as in a capsule with halfSegment 0; dividing by l2 would fail.
  if (l2 <= 0) return a;
  float t = std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f);
  return a + ab * t;
}

Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
  // Ericson, Real-Time Collision Detection 5.1.5.
  Vector3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  // The corner and edge regions are ruled out one by one, and only a projection inside the
  // triangle reaches the end.
  if (d1 <= 0 && d2 <= 0) return a;
  Vector3 bp = p - b;
  float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  // d1 - d3 is the squared length of ab, so the quotient is the fraction along it: d1 = 1 and d3 =
  // -3 give a quarter of the way.
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  Vector3 cp = p - c;
  float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // vb and vc weigh b and c; the remaining share falls to a.
  float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace engine::detail
