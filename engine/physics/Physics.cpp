/*
 * Public physics calls become work for PhysicsWorld, which holds the simulation, and SceneQuery,
 * which searches it. A ray or cast first checks its direction and distance; like an overlap, it
 * then gets an up-to-date world from QueryWorld, builds a temporary Bullet shape where needed and
 * passes on a layer and trigger filter. Spheres are handled as capsules whose two ends coincide.
 * The frame loop enters through two hooks, step before callbacks, and Simulate runs both in one
 * call.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/Convert.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/physics/detail/SceneQuery.h"

namespace engine {

using detail::PhysicsWorld;
using detail::QueryFilter;
using detail::SceneQuery;
using detail::ToBt;

namespace {
// Initialising this constant registers both frame hooks as a side effect, during static
// initialisation, so no setup call is needed. The value itself is never read.
[[maybe_unused]] const bool g_hooks = [] {
  Engine::AddHook(FrameHook::PhysicsStep, &Physics::StepHook);
  Engine::AddHook(FrameHook::PhysicsCallbacks, &Physics::CallbacksHook);
  return true;
}();

/// The world ready for a query, or nullptr when nothing physical exists yet.
PhysicsWorld* QueryWorld() {
  PhysicsWorld* w = PhysicsWorld::Existing();
  if (!w) return nullptr;
  // One of the two syncs must run before the search, or colliders added since the last step would
  // be missed.
  if (Physics::autoSyncTransforms)
    w->SyncTransforms();
  else
    w->SyncPending();
  return w;
}

QueryFilter Filter(int mask, QueryTriggerInteraction q) {
  QueryFilter f;
  f.mask = mask;
  // UseGlobal reads the static flag at call time. Collide gives true and Ignore gives false
  // whatever the flag says.
  f.triggers = q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
  return f;
}

/// Unit direction, or false for a zero one.
bool Direction(const Vector3& v, Vector3& out) {
  float l = glm::length(v);
  // The negated test makes a NaN length fail too. On failure `out` is not written, so callers must
  // return before using it.
  if (!(l > 1e-12f)) return false;
  out = v / l;
  return true;
}

btBoxShape QueryBox(const Vector3& halfExtents) {
  // Negative extents are mirrored and flat ones thickened: (-1, 0, 2) becomes (1, 0.0001, 2).
  Vector3 he = glm::max(glm::abs(halfExtents), Vector3(1e-4f));
  btBoxShape box(ToBt(he));
  // The margin is at most a fifth of the thinnest half extent, so it fits inside the box: (1,
  // 0.01, 1) gives 0.002 and (1, 1, 1) gives 0.004. Bullet takes it out of the core, so the outer
  // size stays the same.
  box.setMargin(std::min(0.004f, 0.2f * std::min(he.x, std::min(he.y, he.z))));
  return box;
}

/// A capsule shape between two cap centres: its Y axis runs from point1 to point2.
btTransform CapsuleFrame(const Vector3& p1, const Vector3& p2, float& length) {
  // From (0, 0, 0) to (2, 0, 0) the length is 2, the origin (1, 0, 0), and local Y turns onto
  // world X. The length excludes the round caps, as btCapsuleShape expects of its height.
  Vector3 axis = p2 - p1;
  length = glm::length(axis);
  btQuaternion q = btQuaternion::getIdentity();
  // Coinciding ends have no axis, so the identity stays and a division by a near-zero length is
  // avoided.
  if (length > 1e-6f) q = shortestArcQuat(btVector3(0, 1, 0), ToBt(axis / length));
  return btTransform(q, ToBt((p1 + p2) * 0.5f));
}

bool CapsuleSweep(const Vector3& p1, const Vector3& p2, float radius, const Vector3& direction, RaycastHit* hit,
                  float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  Vector3 d;
  // Negative and NaN distances fail here, while 0 and infinity pass. Checking before QueryWorld
  // means a rejected call causes no sync.
  if (!Direction(direction, d) || !(maxDistance >= 0)) return false;
  PhysicsWorld* w = QueryWorld();
  if (!w) return false;
  float length;
  btTransform from = CapsuleFrame(p1, p2, length);
  float r = std::max(radius, 1e-4f);
  if (length <= 1e-6f) {
    btSphereShape s(r);
    return SceneQuery::Sweep(*w, s, from, d, maxDistance, r, Filter(layerMask, triggers), hit);
  }
  btCapsuleShape s(r, length);
  // The reach runs from the centre to the tip of a cap: radius 0.5 and length 2 give 1.5.
  return SceneQuery::Sweep(*w, s, from, d, maxDistance, r + length * 0.5f, Filter(layerMask, triggers), hit);
}

// Counterpart of CapsuleSweep for a shape at rest. `results` may be null: the Check calls do this
// with a max of 1 to ask only whether something is there.
int CapsuleOverlap(const Vector3& p1, const Vector3& p2, float radius, Collider** results, int max, int layerMask,
                   QueryTriggerInteraction triggers) {
  PhysicsWorld* w = QueryWorld();
  if (!w) return 0;
  float length;
  btTransform pose = CapsuleFrame(p1, p2, length);
  float r = std::max(radius, 1e-4f);
  if (length <= 1e-6f) {
    btSphereShape s(r);
    return SceneQuery::Overlap(*w, s, pose, Filter(layerMask, triggers), results, max);
  }
  btCapsuleShape s(r, length);
  return SceneQuery::Overlap(*w, s, pose, Filter(layerMask, triggers), results, max);
}
}  // namespace

// ---- the world ----

Vector3 Physics::gravity() { return detail::ToVec(PhysicsWorld::Get().gravity); }
void Physics::SetGravity(const Vector3& g) { PhysicsWorld::Get().SetGravity(ToBt(g)); }

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = PhysicsWorld::Existing()) w->SyncTransforms();
}

void Physics::Simulate(float step) {
  PhysicsWorld& w = PhysicsWorld::Get();
  // Step comes first so that the callbacks delivered next include those of this step.
  w.Step(step);
  w.Deliver();
}

void Physics::StepHook() {
  if (PhysicsWorld* w = PhysicsWorld::Existing()) w->Step(Time::fixedDeltaTime);
}

void Physics::CallbacksHook() {
  if (PhysicsWorld* w = PhysicsWorld::Existing()) w->Deliver();
}

void Physics::Reset() {
  PhysicsWorld::Get().Reset();
  // The names and flags are not members of the world object, so they are reset separately. The two
  // flags must match their initial values in the class.
  LayerMask::ResetNames();
  queriesHitTriggers = true;
  autoSyncTransforms = false;
}

// ---- collision rules ----

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  PhysicsWorld::Get().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  // The range check also protects the array index and the shift. Layers outside 0 to 31 count as
  // not ignored.
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
  // A set bit means the layers collide, so the answer is inverted: with bit 3 of layerCollides[8]
  // clear, the pair 8 and 3 is ignored and this returns true.
  return !((PhysicsWorld::Get().layerCollides[layer1] >> layer2) & 1u);
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  PhysicsWorld::Get().IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
  if (!a || !b) return false;
  return PhysicsWorld::Get().IsIgnored(a->GetInstanceID(), b->GetInstanceID());
}

// ---- rays ----

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  Vector3 d;
  if (!Direction(direction, d) || !(maxDistance >= 0)) return false;
  PhysicsWorld* w = QueryWorld();
  return w && SceneQuery::Ray(*w, origin, d, maxDistance, Filter(layerMask, triggers), nullptr);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  Vector3 d;
  if (!Direction(direction, d) || !(maxDistance >= 0)) return false;
  PhysicsWorld* w = QueryWorld();
  return w && SceneQuery::Ray(*w, origin, d, maxDistance, Filter(layerMask, triggers), &hit);
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, RaycastHit* results, int maxResults,
                             float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  Vector3 d;
  if (!Direction(direction, d) || !(maxDistance >= 0)) return 0;
  PhysicsWorld* w = QueryWorld();
  return w ? SceneQuery::RayAll(*w, origin, d, maxDistance, Filter(layerMask, triggers), results, maxResults) : 0;
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask, QueryTriggerInteraction triggers) {
  // Raycast scales the difference to unit length, so it can be passed as it is, with its length as
  // the limit. Equal points have no direction and give false.
  return Raycast(start, end - start, glm::length(end - start), layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
  return Raycast(start, end - start, hit, glm::length(end - start), layerMask, triggers);
}

// ---- casts ----

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  return CapsuleSweep(origin, origin, radius, direction, &hit, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers) {
  return CapsuleSweep(origin, origin, radius, direction, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                          RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  return CapsuleSweep(point1, point2, radius, direction, &hit, maxDistance, layerMask, triggers);
}

bool Physics::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                          float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  return CapsuleSweep(point1, point2, radius, direction, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, RaycastHit& hit,
                      const Quaternion& orientation, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  Vector3 d;
  if (!Direction(direction, d) || !(maxDistance >= 0)) return false;
  PhysicsWorld* w = QueryWorld();
  if (!w) return false;
  btBoxShape box = QueryBox(halfExtents);
  // The reach is the half diagonal: half extents (1, 2, 2) give 3. The orientation is normalised
  // so that a scaled quaternion still means a pure rotation.
  return SceneQuery::Sweep(*w, box, ToBt(center, glm::normalize(orientation)), d, maxDistance,
                           glm::length(halfExtents), Filter(layerMask, triggers), &hit);
}

bool Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                      const Quaternion& orientation, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  // Passing a RaycastHit selects the other overload, so this does not call itself; the hit details
  // are dropped on return.
  RaycastHit hit;
  return BoxCast(center, halfExtents, direction, hit, orientation, maxDistance, layerMask, triggers);
}

// ---- overlaps ----

int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius, Collider** results, int maxResults,
                                   int layerMask, QueryTriggerInteraction triggers) {
  // CapsuleOverlap accepts null as a mere test, so null is caught here, or the count could cover
  // entries the caller never received.
  if (!results) return 0;
  return CapsuleOverlap(position, position, radius, results, maxResults, layerMask, triggers);
}

int Physics::OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, Collider** results,
                                int maxResults, const Quaternion& orientation, int layerMask,
                                QueryTriggerInteraction triggers) {
  if (!results) return 0;
  PhysicsWorld* w = QueryWorld();
  if (!w) return 0;
  btBoxShape box = QueryBox(halfExtents);
  return SceneQuery::Overlap(*w, box, ToBt(center, glm::normalize(orientation)), Filter(layerMask, triggers), results,
                             maxResults);
}

int Physics::OverlapCapsuleNonAlloc(const Vector3& point0, const Vector3& point1, float radius, Collider** results,
                                    int maxResults, int layerMask, QueryTriggerInteraction triggers) {
  if (!results) return 0;
  return CapsuleOverlap(point0, point1, radius, results, maxResults, layerMask, triggers);
}

bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask, QueryTriggerInteraction triggers) {
  // A limit of 1 is enough, since one touching collider already answers the question.
  return CapsuleOverlap(position, position, radius, nullptr, 1, layerMask, triggers) > 0;
}

bool Physics::CheckCapsule(const Vector3& start, const Vector3& end, float radius, int layerMask,
                           QueryTriggerInteraction triggers) {
  return CapsuleOverlap(start, end, radius, nullptr, 1, layerMask, triggers) > 0;
}

bool Physics::CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                       int layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = QueryWorld();
  if (!w) return false;
  btBoxShape box = QueryBox(halfExtents);
  return SceneQuery::Overlap(*w, box, ToBt(center, glm::normalize(orientation)), Filter(layerMask, triggers), nullptr,
                             1) > 0;
}

Vector3 Physics::ClosestPoint(const Vector3& point, const Collider* collider) {
  // Without a collider the point comes back unchanged.
  return collider ? collider->ClosestPoint(point) : point;
}

}  // namespace engine
