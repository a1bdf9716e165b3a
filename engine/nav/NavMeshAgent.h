#pragma once
/// A body that follows paths on the active navigation mesh, steered with the other agents once per
/// frame after Update (see NavWorld.cpp for where in the frame).
///
/// With `updatePosition` on the agent moves its object; with it off the object stays where game code
/// puts it and the agent only simulates: game code reads `desiredVelocity()` and `nextPosition()`,
/// moves its body, and hands the body's position back with `SetNextPosition`. `updateRotation` does
/// the same for turning. Paths are computed at once: `pathPending()` is always false.
///
/// Avoidance is between agents; walls are kept off by the path alone, so agents walk right up to
/// a destination at a wall.
#include "engine/core/Reflect.h"
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshPath.h"

namespace engine {

enum class ObstacleAvoidanceType {
  NoObstacleAvoidance,
  LowQualityObstacleAvoidance,
  MedQualityObstacleAvoidance,
  GoodQualityObstacleAvoidance,
  HighQualityObstacleAvoidance,
};
ENUM_NAMES(ObstacleAvoidanceType, NoObstacleAvoidance, LowQualityObstacleAvoidance, MedQualityObstacleAvoidance, GoodQualityObstacleAvoidance, HighQualityObstacleAvoidance)

/// The link an agent is crossing.
struct OffMeshLinkData {
  Vector3 startPos{0.0f};
  Vector3 endPos{0.0f};
  bool valid = false;
  bool activated = false;
};

class NavMeshAgent : public Behaviour {
  COMPONENT(NavMeshAgent, Behaviour)
public:
  float speed = 3.5f;                ///< m/s, top speed along the path
  float angularSpeed = 120.0f;       ///< degrees/s, turning of the object while updateRotation
  float acceleration = 8.0f;         ///< m/s²
  float stoppingDistance = 0.0f;     ///< m; the agent brakes to stand this far (along the path) from the end
  bool autoBraking = true;           ///< brake to arrive at the stopping distance; off: full speed up to it
                                     ///< (the last two radii before the very end still slow down)
  float radius = 0.5f;               ///< m, for avoidance between agents
  float height = 2.0f;               ///< m
  float baseOffset = 0.0f;           ///< m from the mesh surface up to the object's pivot
  ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
  int avoidancePriority = 50;        ///< 0 (most important, never gives way) .. 99 (gives way most)
  int areaMask = NavMesh::AllAreas;  ///< areas the agent may walk on
  bool autoTraverseOffMeshLink = true;  ///< cross links straight at `speed`; off: wait near the start
                                        ///< (isOnOffMeshLink) until CompleteOffMeshLink
  bool updatePosition = true;        ///< the agent moves its object
  bool updateRotation = true;        ///< the agent turns its object toward its movement
  /// Holds the agent on its path (it brakes to a stop and keeps the path).
  bool isStopped = false;

  FIELDS(speed, angularSpeed, acceleration, stoppingDistance, autoBraking, radius, height, baseOffset,
         obstacleAvoidanceType, avoidancePriority, areaMask, autoTraverseOffMeshLink, updatePosition, updateRotation)

  /// Plans a path to the mesh point nearest `target`; the agent follows it from the next step.
  /// True when a path (complete or partial) was found; false off the mesh or with no target nearby.
  bool SetDestination(const Vector3& target);
  /// The point the agent is heading for (on the mesh); its own position when it has no path.
  Vector3 destination() const;
  bool hasPath() const { return hasPath_; }
  bool pathPending() const { return false; }
  NavMeshPathStatus pathStatus() const { return hasPath_ ? pathStatus_ : NavMeshPathStatus::PathInvalid; }
  /// Corners from the agent's position to the end of its path (empty without a path).
  const NavMeshPath& path() const;
  /// Along the path to its end; 0 without a path, Infinity when not on the mesh.
  float remainingDistance() const;
  /// The next corner the agent is heading for.
  Vector3 steeringTarget() const;
  /// Clears the path; the agent brakes to a stop.
  void ResetPath();

  /// Velocity the agent wants this step (its path and avoidance), m/s.
  Vector3 desiredVelocity() const;
  /// Current velocity, m/s; setting it replaces the simulated velocity.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);

  /// The simulated position (with baseOffset); equals the object's position while updatePosition.
  Vector3 nextPosition() const;
  /// Moves the simulated position toward `p` over the mesh (walls stop it).
  void SetNextPosition(const Vector3& p);
  /// Moves by `offset` over the mesh (and the object, while updatePosition).
  void Move(const Vector3& offset);
  /// Places the agent at the mesh point nearest `position`, dropping its path; false when none is near.
  bool Warp(const Vector3& position);

  bool isOnNavMesh() const;
  bool isOnOffMeshLink() const;
  OffMeshLinkData currentOffMeshLinkData() const { return isOnOffMeshLink() ? link_ : OffMeshLinkData{}; }
  /// Ends the link being crossed: the agent stands at its far end and goes on along its path.
  void CompleteOffMeshLink();

  /// A path from the agent to `target`, without following it.
  bool CalculatePath(const Vector3& target, NavMeshPath& out) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  ~NavMeshAgent() override;

private:
  friend class NavWorld;
  // Crowd placement, called by NavWorld when meshes come and go.
  void Place(const Vector3* at);  // at the object when null
  void Unplace();
  void PrepareStep();
  void FinishStep(float dt);
  bool PlanTo(const Vector3& target);
  void SyncFromTransform();
  void Invalidate() { remainingValid_ = false, pathValid_ = false; }

  int crowdIndex_ = -1;
  bool hasPath_ = false;
  bool wantDestination_ = false;  // re-plan after a mesh change
  Vector3 requested_{0.0f};       // the target as asked
  Vector3 destination_{0.0f};     // the target on the mesh
  NavMeshPathStatus pathStatus_ = NavMeshPathStatus::PathInvalid;
  uint32_t writtenPose_ = 0;      // the transform's pose version after the agent last moved it
  bool replanAfterLink_ = false;  // a destination was given while crossing a link
  int filterSlot_ = 0;
  int filterMask_ = NavMesh::AllAreas;
  // The link being waited at or crossed. Agents cross links themselves (straight, at their speed)
  // rather than leaving it to the crowd, whose crossing cannot be cut short.
  enum class LinkState : unsigned char { None, Waiting, Crossing };
  LinkState linkState_ = LinkState::None;
  OffMeshLinkData link_;
  Vector3 linkFrom_{0.0f};   // where the crossing began
  Vector3 linkVel_{0.0f};    // velocity while crossing
  float linkT_ = 0.0f, linkTime_ = 0.0f;  // s into the crossing, s it takes
  bool NearLink(float* start, float* end, uint32_t* ref) const;
  void StartLink(uint32_t ref, const float* start, const float* end);
  void AdvanceLink(float dt);
  void EndLink();
  mutable bool remainingValid_ = false;
  mutable float remaining_ = 0.0f;
  mutable bool pathValid_ = false;
  mutable NavMeshPath path_;
};

}  // namespace engine
