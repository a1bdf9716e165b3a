/*
 * Answers ray casts, shape sweeps and overlap tests against the Bullet world. Rays and overlaps
 * walk the broadphase with a visitor that turns each candidate object into colliders, filters them
 * and runs an exact test per collider; sweeps hand that walk to Bullet and sort out its results in
 * a callback. Rays and sweeps are first cut to the world's bounds, which makes an infinite reach
 * finite. State lives in a visitor or callback made for each call. Nothing here syncs the world,
 * so pending changes and moved Transforms count only once the caller has synced them.
 */
#include "engine/physics/detail/SceneQuery.h"

#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/Convert.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {
namespace {

/// m: a cast that touches within this distance of its start may have started inside.
constexpr float kStartSlop = 1e-3f;
/// m: the longest ray or cast (also the reach of "infinite" ones inside a huge world).
constexpr float kMaxReach = 1e5f;
/// Static objects' broadphase boxes are exact: queries look a little wider so that surfaces
/// touched exactly at the end of a ray or at the edge of a box are still tested.
const btVector3 kPad(0.01f, 0.01f, 0.01f);

/// Cuts the reach of a ray to where it leaves the world's bounds (grown by `grow`); false when
/// the ray misses them.
bool ClipToWorld(PhysicsWorld& w, const Vector3& o, const Vector3& d, float grow, float& maxDist) {
  btVector3 mn, mx;
  // Slab test: [t0, t1] is the part of the ray inside the box on the axes handled so far, and an
  // empty range means a miss. With x bounds -10 to 10, no grow, origin x = -20 and direction +x, a
  // = 9.99 and b = 30.01, so a longer reach is cut to 30.01. Only the far end is cut; the origin
  // stays put.
  w.broadphase()->getBroadphaseAabb(mn, mx);
  float t0 = 0.0f, t1 = std::min(maxDist, kMaxReach);
  for (int i = 0; i < 3; ++i) {
    float lo = mn[i] - grow - 0.01f, hi = mx[i] + grow + 0.01f;
    // A ray parallel to this pair of planes never crosses them, so it is in or out for its whole
    // length; dividing by the tiny component would give huge or undefined values.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < lo || o[i] > hi) return false;
      continue;
    }
    float a = (lo - o[i]) / d[i], b = (hi - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  maxDist = t1;
  return true;
}

// The user pointer may be null; callers skip such objects.
const ObjectInfo* InfoOf(const btBroadphaseProxy* p) {
  auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
  return static_cast<const ObjectInfo*>(o->getUserPointer());
}

/// The object a collider's shape can be tested against on its own (a compound child gets a
/// stand-in object placed where the child is).
btCollisionObject* TestObject(ColliderState* c, btCollisionObject& standIn) {
  // Testing the body's whole compound would mix in the contacts of its other children. The
  // returned pointer may be `standIn` itself, so that object must outlive the test.
  if (c->solid && c->body && c->body->compound) {
    standIn.setCollisionShape(c->shape);
    standIn.setWorldTransform(c->WorldFrame());
    return &standIn;
  }
  return c->BulletObject();
}

/// Smallest distance between two objects' shapes where they are within Bullet's contact reach.
struct Closest final : btCollisionWorld::ContactResultCallback {
  // Stays infinite when Bullet reports no contact, so "no contact" reads as far apart; negative
  // values are penetration depth.
  float distance = INFINITY;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    distance = std::min(distance, float(cp.getDistance()));
    return 0;
  }
};

struct RayVisitor final : btBroadphaseRayCallback {
  // Must be set before the walk starts, since Test dereferences it unchecked.
  const QueryFilter* filter = nullptr;
  Vector3 o{0.0f}, d{0.0f};
  float maxDist = 0;
  // Nearest only.
  bool all = false;
  const ColliderState* best = nullptr;
  float bestT = 0;
  Vector3 bestN{0.0f};
  int bestTri = -1;
  // All hits.
  RaycastHit* out = nullptr;
  int max = 0;
  int count = 0;

  RayVisitor(const Vector3& origin, const Vector3& dir, float reach) : o(origin), d(dir), maxDist(reach) {
    for (int i = 0; i < 3; ++i) {
      // The broadphase reads these inherited fields for its box tests. A zero component gets a
      // large finite inverse instead of a division by zero.
      m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0;
    }
    m_lambda_max = reach;
  }

  bool process(const btBroadphaseProxy* p) override {
    const ObjectInfo* info = InfoOf(p);
    if (!info) return true;
    // A static collider or trigger has its own object, while a body's object stands for all of its
    // solid colliders, each of which is tested separately.
    if (info->collider)
      Test(info->collider);
    else if (info->body)
      for (ColliderState* c : info->body->solids) Test(c);
    return true;
  }

  void Test(const ColliderState* c) {
    if (!filter->Accept(c)) return;
    float t;
    Vector3 n;
    int tri;
    // In nearest mode each hit shortens the reach for the colliders after it; when collecting all
    // hits the full reach is needed, because a farther hit still counts.
    float limit = all || !best ? maxDist : bestT;
    if (!SceneQuery::RayCollider(c, o, d, limit, t, n, tri)) return;
    if (!all) {
      if (!best || t < bestT) {
        best = c;
        bestT = t;
        bestN = n;
        bestTri = tri;
      }
      return;
    }
    // The nearest hit per collider; the farthest are dropped when the buffer is full.
    for (int i = 0; i < count; ++i) {
      if (out[i].collider != c->self) continue;
      if (t >= out[i].distance) return;
      for (int k = i; k + 1 < count; ++k) out[k] = out[k + 1];
      --count;
      break;
    }
    // The buffer is kept sorted by distance, so the last entry is the farthest. With max = 2 and
    // hits at 3 and 7, a new hit at 5 drops the 7 and leaves 3, 5. Needs max of at least 1.
    if (count == max) {
      if (t >= out[max - 1].distance) return;
      --count;
    }
    int pos = count;
    while (pos > 0 && out[pos - 1].distance > t) {
      out[pos] = out[pos - 1];
      --pos;
    }
    SceneQuery::Fill(out[pos], c, o + d * t, n, t, tri);
    ++count;
  }
};

struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
  PhysicsWorld* world = nullptr;
  const QueryFilter* filter = nullptr;
  const btConvexShape* shape = nullptr;
  btTransform from;
  float travel = 0;
  ColliderState* hit = nullptr;
  btVector3 point{0, 0, 0}, normal{0, 0, 0};
  int tri = -1;
  static constexpr int kMaxRejected = 8;
  const ColliderState* rejected[kMaxRejected] = {};
  int rejectedCount = 0;

  bool Rejected(const ColliderState* c) const {
    for (int i = 0; i < rejectedCount; ++i)
      if (rejected[i] == c) return true;
    return false;
  }

  // Coarse check per object: a body passes if at least one of its solids is acceptable, so
  // addSingleResult has to filter again for the child that was really hit.
  bool needsCollision(btBroadphaseProxy* p) const override {
    const ObjectInfo* info = InfoOf(p);
    if (!info) return false;
    if (info->collider) return filter->Accept(info->collider) && !Rejected(info->collider);
    if (info->body)
      for (const ColliderState* c : info->body->solids)
        if (filter->Accept(c) && !Rejected(c)) return true;
    return false;
  }

  bool StartsInside(ColliderState* c) const {
    btCollisionObject query;
    query.setCollisionShape(const_cast<btConvexShape*>(shape));
    query.setWorldTransform(from);
    btCollisionObject standIn;
    Closest cb;
    world->world()->contactPairTest(&query, TestObject(c, standIn), cb);
    // Contact within the slop is treated as touching, not as inside, so a shape resting on a
    // surface can still hit it.
    return cb.distance < -kStartSlop;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // Bullet uses this one field for the child index of a compound and for the triangle index of a
    // mesh, which is why `tri` below takes it only for mesh colliders.
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* c = PhysicsWorld::ColliderOf(r.m_hitCollisionObject, index);
    if (!c || !filter->Accept(c) || Rejected(c)) return m_closestHitFraction;
    // The contact test is costly, so it runs only for hits almost at the start: a fraction of
    // 0.00005 over 10 m is 0.0005 m, below the 0.001 m slop.
    if (r.m_hitFraction * travel < kStartSlop && StartsInside(c)) {
      // Casts ignore what they start inside: this collider is out of the query for good.
      if (rejectedCount < kMaxRejected) rejected[rejectedCount++] = c;
      if (hit == c) {
        hit = nullptr;
        m_closestHitFraction = 1;
      }
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    hit = c;
    point = r.m_hitPointLocal;
    // A normal given in the object's frame is rotated into the world; Sweep normalizes it later.
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    tri = c->geo.type == ShapeType::Mesh ? index : -1;
    return r.m_hitFraction;
  }
};

struct OverlapVisitor final : btBroadphaseAabbCallback {
  PhysicsWorld* world = nullptr;
  btCollisionObject* query = nullptr;
  const QueryFilter* filter = nullptr;
  Collider** out = nullptr;
  int max = 0;
  int count = 0;

  bool process(const btBroadphaseProxy* p) override {
    // Returning false tells the broadphase to stop once the limit is reached.
    if (count >= max) return false;
    const ObjectInfo* info = InfoOf(p);
    if (!info) return true;
    if (info->collider)
      Test(info->collider);
    else if (info->body)
      for (ColliderState* c : info->body->solids) Test(c);
    return true;
  }

  void Test(ColliderState* c) {
    if (count >= max || !filter->Accept(c)) return;
    btCollisionObject standIn;
    Closest cb;
    world->world()->contactPairTest(query, TestObject(c, standIn), cb);
    // Shapes that exactly touch (distance 0) count as overlapping.
    if (cb.distance > 0) return;
    // Without an output array the hits are only counted, still up to `max`.
    if (out) out[count] = c->self;
    ++count;
  }
};

}  // namespace

bool QueryFilter::Accept(const ColliderState* c) const {
  int layer = c->self->gameObject()->layer;
  // The range check comes first because shifting by a negative amount or by more than 31 is
  // undefined. A mask of 5 accepts layers 0 and 2.
  if (layer < 0 || layer > 31 || !((unsigned(mask) >> layer) & 1u)) return false;
  return triggers || !c->trigger;
}

void SceneQuery::Fill(RaycastHit& h, const ColliderState* c, const Vector3& point, const Vector3& normal,
                      float distance, int tri) {
  h.point = point;
  h.normal = normal;
  h.distance = distance;
  h.collider = c->self;
  h.rigidbody = c->body ? c->body->self : nullptr;
  // A collider attached to a body reports the body's transform, even when it sits on a child
  // object.
  h.transform = h.rigidbody ? h.rigidbody->transform() : c->self->transform();
  h.triangleIndex = tri;
}

// Tests one collider exactly: meshes go through Bullet's ray test, other shapes through RayLocal
// in the collider's own frame. `t` counts multiples of `d`, so it is a distance only when `d` has
// unit length.
bool SceneQuery::RayCollider(const ColliderState* c, const Vector3& o, const Vector3& d, float tMax, float& t,
                             Vector3& n, int& tri) {
  btTransform frame = c->WorldFrame();
  tri = -1;
  if (c->geo.type == ShapeType::Mesh) {
    if (!c->meshArray || !c->BulletObject()) return false;
    struct MeshHit final : btCollisionWorld::RayResultCallback {
      bool any = false;
      btVector3 normal{0, 0, 0};
      bool worldNormal = false;
      int triangle = -1;
      btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (any && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        any = true;
        m_closestHitFraction = r.m_hitFraction;
        normal = r.m_hitNormalLocal;
        worldNormal = normalInWorldSpace;
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return m_closestHitFraction;
      }
    } cb;
    // Triangles facing away from the ray are ignored, so a ray starting inside a closed mesh
    // passes out through it.
    cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    float reach = std::min(tMax, kMaxReach);
    btTransform from(btQuaternion::getIdentity(), ToBt(o));
    btTransform to(btQuaternion::getIdentity(), ToBt(o + d * reach));
    btCollisionWorld::rayTestSingle(from, to, c->BulletObject(), c->shape, frame, cb);
    if (!cb.any) return false;
    // Bullet returns a fraction of the tested segment: 0.25 of a 40 m reach is 10 m.
    t = cb.m_closestHitFraction * reach;
    n = Vec3::Normalized(ToVec(cb.worldNormal ? cb.normal : frame.getBasis() * cb.normal));
    tri = cb.triangle;
    return true;
  }
  Quaternion q = ToQuat(frame.getRotation());
  Quaternion inv = glm::conjugate(q);
  Vector3 local;
  // Moving the ray into the shape's frame is a pure rotation and shift, so `t` needs no conversion
  // back; only the normal is rotated to the world.
  if (!RayLocal(c->geo, inv * (o - ToVec(frame.getOrigin())), inv * d, tMax, t, local)) return false;
  n = q * local;
  return true;
}

bool SceneQuery::Ray(PhysicsWorld& w, const Vector3& o, const Vector3& d, float maxDist, const QueryFilter& f,
                     RaycastHit* hit) {
  // `maxDist` is a by-value copy that this call shortens; the end point below relies on it being
  // finite.
  if (!ClipToWorld(w, o, d, 0.0f, maxDist)) return false;
  RayVisitor v(o, d, maxDist);
  v.filter = &f;
  w.broadphase()->rayTest(ToBt(o), ToBt(o + d * maxDist), v, -kPad, kPad);
  if (!v.best) return false;
  if (hit) Fill(*hit, v.best, o + d * v.bestT, v.bestN, v.bestT, v.bestTri);
  return true;
}

int SceneQuery::RayAll(PhysicsWorld& w, const Vector3& o, const Vector3& d, float maxDist, const QueryFilter& f,
                       RaycastHit* out, int max) {
  // RayVisitor writes to `out` and reads its last slot when full, so a null or empty buffer must
  // be turned away here.
  if (!out || max <= 0 || !ClipToWorld(w, o, d, 0.0f, maxDist)) return 0;
  RayVisitor v(o, d, maxDist);
  v.filter = &f;
  v.all = true;
  v.out = out;
  v.max = max;
  w.broadphase()->rayTest(ToBt(o), ToBt(o + d * maxDist), v, -kPad, kPad);
  return v.count;
}

bool SceneQuery::Sweep(PhysicsWorld& w, const btConvexShape& shape, const btTransform& from, const Vector3& d,
                       float maxDist, float shapeRadius, const QueryFilter& f, RaycastHit* hit) {
  Vector3 o = ToVec(from.getOrigin());
  // The clip follows the path of the shape's origin, so the bounds grow by the shape's radius;
  // otherwise a sweep passing just outside them could miss something its side would touch.
  if (!ClipToWorld(w, o, d, shapeRadius, maxDist)) return false;
  // Same rotation at both ends: the shape slides without turning.
  btTransform to(from.getRotation(), ToBt(o + d * maxDist));
  SweepCallback cb;
  cb.world = &w;
  cb.filter = &f;
  cb.shape = &shape;
  cb.from = from;
  cb.travel = maxDist;
  w.world()->convexSweepTest(&shape, from, to, cb, 0.0f);
  if (!cb.hit) return false;
  if (hit) {
    // The fraction refers to the clipped path, which is why the shortened `maxDist` is used.
    float dist = cb.m_closestHitFraction * maxDist;
    Fill(*hit, cb.hit, ToVec(cb.point), Vec3::Normalized(ToVec(cb.normal)), dist, cb.tri);
  }
  return true;
}

int SceneQuery::Overlap(PhysicsWorld& w, const btCollisionShape& shape, const btTransform& pose, const QueryFilter& f,
                        Collider** out, int max) {
  if (max <= 0) return 0;
  // A temporary object that is never added to the world, so it cannot show up in its own results.
  // The cast is there because Bullet takes a non-const shape pointer.
  btCollisionObject query;
  query.setCollisionShape(const_cast<btCollisionShape*>(&shape));
  query.setWorldTransform(pose);
  btVector3 mn, mx;
  shape.getAabb(pose, mn, mx);
  mn -= kPad;
  mx += kPad;
  OverlapVisitor v;
  v.world = &w;
  v.query = &query;
  v.filter = &f;
  v.out = out;
  v.max = max;
  w.broadphase()->aabbTest(mn, mx, v);
  return v.count;
}

}  // namespace engine::detail
