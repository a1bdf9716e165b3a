#pragma once
/// An AI character's senses, navigation and orders: it sees targets in a view cone (with sight
/// rays that the target's own body does not block), remembers where its target is for a while
/// after losing sight, walks paths on the navigation mesh (refreshed on an interval, across links,
/// re-synchronised when the body drifts from its agent), patrols waypoints and turns on whoever
/// hurts it.
///
/// Index:
///   - fields           tControlAI (settings, then state)
///   - tIControlAI      orders, targets, sense settings, state, looking, triggers
///   - frame            Start, Update, OnAnimatorMove, TakeDamage
///   - internals        path refresh, movement direction, agent control, sight, target upkeep, waypoints
#include <string>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "opponents/skAIMotor.h"
#include "opponents/tIControlAI.h"
#include "opponents/tWaypointArea.h"

namespace Tarnell::tCharacterController::AI {

class tControlAI : public com::skelmor::games::skAIMotor, public virtual tIControlAI {
  COMPONENT(tControlAI, com::skelmor::games::skAIMotor)
public:
  // ---------------------------------------------------------------- settings
  bool disableAgentOnStart = true;
  bool useNavAgent = true;  ///< steer by the navigation agent
  tAIUpdateQuality updatePathQuality = tAIUpdateQuality::Medium;
  float aceleration = 8;    ///< input blend rate per second
  float _stopingDistance = 0.2f;           ///< m, base stopping distance
  float _walkingStopingDistance = 0;       ///< m extra at the walking pace
  float _runningStopingDistance = 0.1f;    ///< m extra at the running pace
  float _sprintingStopingDistance = 0.15f; ///< m extra at the sprinting pace
  engine::Ref<tWaypointArea> _waypointArea;
  float _changeWaypointDistance = 0;       ///< m
  bool _invertWaypointsOrder = false, _randomStartingPoint = true, _randomWaypoint = true;
  bool startUsingSpecificWaypoint = false;
  int startWaypointIndex = 0;
  bool startUsingNearWayPoint = false;
  bool _selfStartingPoint = false;
  engine::Ref<engine::Transform> _customStartingPoint;
  /// The eye; without it the eye is the centre of the body collider.
  engine::Ref<engine::Transform> detectionPointReference;
  int sightMethod = int(tAISightMethod::Center) | int(tAISightMethod::Top);  ///< tAISightMethod flags
  tAIUpdateQuality findTargetUpdateQuality = tAIUpdateQuality::High;
  tAIUpdateQuality canseeTargetUpdateQuality = tAIUpdateQuality::Medium;
  bool findOtherTarget = false;   ///< may switch away from a current target
  int maxTargetsDetection = 10;   ///< size of the overlap buffer [Limit: >= 1]
  float _changeTargetDelay = 2;   ///< s
  bool findTargetByDistance = true;  ///< the nearest visible candidate instead of the first
  float _fieldOfView = 90;        ///< degrees, full cone width
  float _minDistanceToDetect = 3; ///< m; nearer is always inside the cone
  float _maxDistanceToDetect = 6; ///< m; sight and search radius
  float _lostTargetDistance = 4;  ///< m beyond the search radius at which a target is lost
  float _timeToLostWithoutSight = 5;  ///< s a target out of sight is still located
  engine::LayerMask _detectLayer;     ///< layers searched for targets
  std::vector<std::string> _detectTags;  ///< tags that make a target
  engine::LayerMask _obstacles = 1;   ///< layers that block sight
  bool _debugRaySight = false;
  tAITarget _currentTarget;           ///< editor: a fixed target
  FIELDS(disableAgentOnStart, useNavAgent, updatePathQuality, aceleration, _stopingDistance, _walkingStopingDistance,
         _runningStopingDistance, _sprintingStopingDistance, _waypointArea, _changeWaypointDistance,
         _invertWaypointsOrder, _randomStartingPoint, _randomWaypoint, startUsingSpecificWaypoint, startWaypointIndex,
         startUsingNearWayPoint, _selfStartingPoint, _customStartingPoint, detectionPointReference, sightMethod,
         findTargetUpdateQuality, canseeTargetUpdateQuality, findOtherTarget, maxTargetsDetection, _changeTargetDelay,
         findTargetByDistance, _fieldOfView, _minDistanceToDetect, _maxDistanceToDetect, _lostTargetDistance,
         _timeToLostWithoutSight, _detectLayer, _detectTags, _obstacles, _debugRaySight, _currentTarget)

  // ---------------------------------------------------------------- state
  bool _hasPositionOfTheTarget = false;
  bool _targetInLineOfSight = false;
  std::vector<tAITarget> targetsInRange;
  std::vector<tAITarget> _secundaryTargets;
  tAIReceivedDamegeInfo _receivedDamage;
  std::vector<engine::Collider*> targetsBuffer;
  engine::Vector3 _lastTargetPosition{0.0f};
  int _currentWaypoint = -1;
  float lostTargetTime = 0;
  engine::Vector3 _destination{0.0f}, lasDestination{0.0f};
  engine::Ref<engine::NavMeshAgent> navAgent;
  float updatePathTime = 0, updateFindTargetTime = 0, canseeTargetUpdateTime = 0, forceUpdatePathTime = 0;
  float timeToResetOutDistance = 0;
  bool isOutOfDistance = false;
  int findAgentDestinationRadius = 0;
  engine::Vector3 _selfStartPosition{0.0f};
  engine::Ref<tWaypoint> _targetWaypoint;
  std::vector<engine::Ref<tWaypoint>> _visitedWaypoints;
  float changeWaypointDistance_ = 0;
  std::vector<engine::Ref<engine::Collider>> triggers;
  float changeTargetTime = 0;

  // ---------------------------------------------------------------- tIControlAI
  void MoveTo(const engine::Vector3& destination, tAIMovementSpeed speed) override;
  void StrafeMoveTo(const engine::Vector3& destination, const engine::Vector3& forwardDirection,
                    tAIMovementSpeed speed) override;
  void StrafeMoveTo(const engine::Vector3& destination, tAIMovementSpeed speed) override;
  void RotateTo(const engine::Vector3& direction) override;
  void RollTo(const engine::Vector3& direction) override;
  void Stop() override;
  void SetSpeed(tAIMovementSpeed speed) override;
  void ForceUpdatePath(float seconds) override { forceUpdatePathTime = seconds; }
  void NextWayPoint() override { _targetWaypoint = GetWaypoint(); }

  tAITarget& currentTarget() override { return _currentTarget; }
  void SetCurrentTarget(engine::Transform* target, bool overrideCanseeTarget = false) override;
  void SetCurrentTarget(const tAITarget& target, bool overrideCanseeTarget = false) override;
  void RemoveCurrentTarget() override;
  void FindTarget(bool checkForObstacles = true) override;
  void FindSpecificTarget(const std::vector<std::string>& tags, int layerMask, bool checkForObstacles) override;
  bool TryGetTarget(tAITarget& out) override;
  bool TryGetTarget(std::string_view tag, tAITarget& out) override;
  bool TryGetTarget(const std::vector<std::string>& tags, tAITarget& out) override;
  const std::vector<tAITarget>& GetTargetsInRange() const override { return targetsInRange; }
  std::vector<tAITarget>& secundaryTargets() override { return _secundaryTargets; }
  float targetDistance() const override;
  bool targetInLineOfSight() const override { return _targetInLineOfSight; }
  bool hasPositionOfTheTarget() const override { return _hasPositionOfTheTarget; }
  engine::Vector3 lastTargetPosition() const override { return _lastTargetPosition; }

  void SetDetectionLayer(int mask) override { _detectLayer = mask; }
  void SetDetectionTags(const std::vector<std::string>& tags) override { _detectTags = tags; }
  void SetObstaclesLayer(int mask) override { _obstacles = mask; }
  void SetLineOfSight(float fieldOfView, float minDistanceToDetect, float maxDistanceToDetect,
                      float lostTargetDistance) override;
  float fieldOfView() const override { return _fieldOfView; }
  float minDistanceToDetect() const override { return _minDistanceToDetect; }
  float maxDistanceToDetect() const override { return _maxDistanceToDetect; }
  int SightMethod() const override { return sightMethod; }
  tAIUpdateQuality UpdatePathQuality() const override { return updatePathQuality; }
  tAIUpdateQuality FindTargetUpdateQuality() const override { return findTargetUpdateQuality; }
  tAIUpdateQuality CanseeTargetUpdateQuality() const override { return canseeTargetUpdateQuality; }

  bool isInDestination() const override;
  bool isMoving() const override { return Vec3SqrLen(input) > 0.1f; }
  float remainingDistance() const override;
  float stopingDistance() const override;
  engine::Vector3 desiredVelocity() const override;
  engine::Vector3 destination() const override { return _destination; }
  engine::Vector3 targetDestination() const override;
  tAIMovementSpeed movementSpeed() const override { return currentSpeed; }
  bool isStrafing() const override { return isStrafing_; }
  bool isRolling() const override { return isRolling_; }
  tAIReceivedDamegeInfo& receivedDamage() override { return _receivedDamage; }
  engine::Vector3 selfStartPosition() const override { return _selfStartPosition; }
  tWaypointArea* waypointArea() const override;
  tWaypoint* targetWaypoint() const override { return _targetWaypoint.get(); }
  std::vector<engine::Ref<tWaypoint>>& visitedWaypoints() override { return _visitedWaypoints; }
  float changeWaypointDistance() const override { return changeWaypointDistance_; }
  engine::Transform* customStartingPoint() const override { return _selfStartingPoint ? nullptr : _customStartingPoint.get(); }
  engine::Collider* selfCollider() const override { return bodyCollider(); }

  void LookAround() override {}
  void LookTo(const engine::Vector3& point, float stayLookTime = 1.0f, float offsetLookHeight = -1.0f) override;
  void LookToTarget(engine::Transform* target, float stayLookTime = 1.0f, float offsetLookHeight = -1.0f) override;

  bool IsInTriggerWithTag(std::string_view tag, engine::Collider** result = nullptr) const override;
  bool IsInTriggerWithName(std::string_view name, engine::Collider** result = nullptr) const override;

  // ---------------------------------------------------------------- senses, for the layers above
  /// The point is inside the view cone (`fieldOfView` full width) and sight range.
  bool InFOVAngle(const engine::Vector3& point, float fieldOfView) const;
  /// The collider is in the cone and a sight ray reaches it past the obstacles.
  bool CheckCanSeeTarget(engine::Collider* target) const;
  /// The same for the current target.
  bool CheckCanSeeTarget() const;
  /// The next patrol point (see NextWayPoint), or none.
  tWaypoint* GetWaypoint();
  engine::Vector3 EyePosition() const;

  // ---------------------------------------------------------------- frame
  void Start() override;
  void Update() override;
  void OnAnimatorMove() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  void TakeDamage(const tDamage& damage) override;
  void SetIsDead(bool value) override;

protected:
  virtual void HandleTarget();
  void CalcMovementDirection();
  void UpdateAgentPath();
  void ControlNavAgent();
  bool AgentUsable() const;
  bool SightLineClear(const engine::Vector3& from, const engine::Vector3& to, engine::Transform* target) const;
  bool IsOwnCollider(const engine::Collider* c) const;
  static float Vec3SqrLen(const engine::Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

private:
  bool firstWaypointPicked_ = false;
  bool aiStarted_ = false;
};

}  // namespace Tarnell::tCharacterController::AI
