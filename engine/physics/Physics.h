#pragma once
/// The physics world and its queries. The world steps once per fixed step of the frame loop
/// (FrameHook::PhysicsStep, exactly Time::fixedDeltaTime, read at every step) and delivers the
/// trigger and collision callbacks right after (FrameHook::PhysicsCallbacks): after FixedUpdate,
/// before Update.
///
/// Queries see the world as of the last step, plus colliders and bodies added or changed
/// since (a Transform moved by game code is picked up at the next step, or at once with
/// `autoSyncTransforms` or SyncTransforms()). Rules shared by every query:
/// - `layerMask` selects the layers of the colliders that count; triggers count as
///   `QueryTriggerInteraction` says (UseGlobal: `queriesHitTriggers`).
/// - Disabled colliders and colliders of inactive objects are never found.
/// - Rays and casts ignore a collider they start inside (overlapping); overlaps and checks
///   report it. A cast's distance is how far the shape travelled before touching.
/// - Buffers are filled up to their size: rays keep the nearest hits (sorted by distance),
///   overlaps keep the first found. Nothing is written past the end.
#include "engine/core/Reflect.h"
#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

/// Whether a query finds triggers.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };
ENUM_NAMES(QueryTriggerInteraction, UseGlobal, Ignore, Collide)

class Physics {
public:
  /// Every layer.
  static constexpr int AllLayers = -1;
  /// Every layer but "Ignore Raycast" (2): the default of rays, casts and checks.
  static constexpr int DefaultRaycastLayers = ~(1 << 2);

  /// m/s², default (0, -9.81, 0).
  static Vector3 gravity();
  static void SetGravity(const Vector3& g);
  /// Whether queries find triggers when they say UseGlobal.
  static inline bool queriesHitTriggers = true;
  /// On: every query first picks up Transforms moved since the last step (costs a pass over
  /// the world per query).
  static inline bool autoSyncTransforms = false;
  /// Picks up Transforms moved by game code since the last step, now.
  static void SyncTransforms();

  /// Runs one step of `step` seconds and its callbacks, outside the frame loop (tools, tests).
  static void Simulate(float step);
  /// The world step of the frame loop (FrameHook::PhysicsStep).
  static void StepHook();
  /// The callbacks of the last step (FrameHook::PhysicsCallbacks).
  static void CallbacksHook();
  /// Empties the world and restores every setting (gravity, layer names and matrix, ignored
  /// pairs); components still in scenes are taken back in at the next step.
  static void Reset();

  // ---- collision rules ----
  /// Colliders of these two layers pass through each other (and report nothing).
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  /// These two colliders pass through each other (and report nothing).
  static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider* a, const Collider* b);

  // ---- rays ----
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// The nearest hit along the ray.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Every collider along the ray (its nearest hit each) into `results`, nearest first; returns
  /// the count. With more hits than room the farthest are dropped.
  static int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, RaycastHit* results, int maxResults,
                             float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// A ray from `start` that stops at `end`.
  static bool Linecast(const Vector3& start, const Vector3& end, int layerMask = DefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                       int layerMask = DefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // ---- casts ----
  /// A sphere of `radius` centred at `origin` swept along `direction`.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// A capsule whose cap centres are `point1` and `point2` swept along `direction`.
  static bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                          RaycastHit& hit, float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                          float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// A box of `halfExtents` turned by `orientation` swept along `direction`.
  static bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, RaycastHit& hit,
                      const Quaternion& orientation = Quaternion(1, 0, 0, 0), float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                      const Quaternion& orientation = Quaternion(1, 0, 0, 0), float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // ---- overlaps ----
  /// Colliders touching the sphere into `results`; returns the count (at most maxResults).
  static int OverlapSphereNonAlloc(const Vector3& position, float radius, Collider** results, int maxResults,
                                   int layerMask = AllLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static int OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, Collider** results,
                                int maxResults, const Quaternion& orientation = Quaternion(1, 0, 0, 0),
                                int layerMask = AllLayers,
                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static int OverlapCapsuleNonAlloc(const Vector3& point0, const Vector3& point1, float radius, Collider** results,
                                    int maxResults, int layerMask = AllLayers,
                                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Whether any collider touches the sphere / capsule / box.
  static bool CheckSphere(const Vector3& position, float radius, int layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CheckCapsule(const Vector3& start, const Vector3& end, float radius,
                           int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CheckBox(const Vector3& center, const Vector3& halfExtents,
                       const Quaternion& orientation = Quaternion(1, 0, 0, 0), int layerMask = DefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// The point of `collider` nearest to `point` (as Collider::ClosestPoint).
  static Vector3 ClosestPoint(const Vector3& point, const Collider* collider);
};

}  // namespace engine
