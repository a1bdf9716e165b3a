#pragma once
/// How the state machine and the other enemy layers talk to an AI character: movement orders,
/// targets, senses, state, looking, triggers. The character part (health, animator, ragdoll)
/// comes from tICharacter.
#include <string>
#include <string_view>
#include <vector>

#include "character/tICharacter.h"
#include "engine/core/Math.h"
#include "opponents/tAIReceivedDamegeInfo.h"
#include "opponents/tAITarget.h"
#include "opponents/tAITypes.h"

namespace engine {
class Collider;
}

namespace Tarnell::tCharacterController::AI {

class tWaypoint;
class tWaypointArea;

class tIControlAI : public virtual Tarnell::tICharacter {
public:
  // ---- orders ----
  /// Free movement toward `destination` at `speed`.
  virtual void MoveTo(const engine::Vector3& destination, tAIMovementSpeed speed) = 0;
  /// Strafe movement toward `destination`, facing `forwardDirection` for 2 s.
  virtual void StrafeMoveTo(const engine::Vector3& destination, const engine::Vector3& forwardDirection,
                            tAIMovementSpeed speed) = 0;
  /// Strafe movement leaving the facing alone.
  virtual void StrafeMoveTo(const engine::Vector3& destination, tAIMovementSpeed speed) = 0;
  /// Faces the horizontal part of `direction` for 2 s when it is more than 20 degrees off.
  virtual void RotateTo(const engine::Vector3& direction) = 0;
  virtual void RollTo(const engine::Vector3& direction) = 0;
  virtual void Stop() = 0;
  virtual void SetSpeed(tAIMovementSpeed speed) = 0;
  /// Refreshes the path every frame for `seconds`.
  virtual void ForceUpdatePath(float seconds) = 0;
  /// Picks the next patrol point into targetWaypoint.
  virtual void NextWayPoint() = 0;

  // ---- targets ----
  virtual tAITarget& currentTarget() = 0;
  virtual void SetCurrentTarget(engine::Transform* target, bool overrideCanseeTarget = false) = 0;
  virtual void SetCurrentTarget(const tAITarget& target, bool overrideCanseeTarget = false) = 0;
  virtual void RemoveCurrentTarget() = 0;
  /// Searches the detection layers and tags; with `checkForObstacles` only targets in sight count.
  virtual void FindTarget(bool checkForObstacles = true) = 0;
  virtual void FindSpecificTarget(const std::vector<std::string>& tags, int layerMask, bool checkForObstacles) = 0;
  /// The nearest known target (of a tag, of one of the tags); false when there is none.
  virtual bool TryGetTarget(tAITarget& out) = 0;
  virtual bool TryGetTarget(std::string_view tag, tAITarget& out) = 0;
  virtual bool TryGetTarget(const std::vector<std::string>& tags, tAITarget& out) = 0;
  virtual const std::vector<tAITarget>& GetTargetsInRange() const = 0;
  virtual std::vector<tAITarget>& secundaryTargets() = 0;
  /// m to the current target; infinity without one or when it is dead.
  virtual float targetDistance() const = 0;
  virtual bool targetInLineOfSight() const = 0;
  virtual bool hasPositionOfTheTarget() const = 0;
  virtual engine::Vector3 lastTargetPosition() const = 0;

  // ---- sense settings ----
  virtual void SetDetectionLayer(int mask) = 0;
  virtual void SetDetectionTags(const std::vector<std::string>& tags) = 0;
  virtual void SetObstaclesLayer(int mask) = 0;
  virtual void SetLineOfSight(float fieldOfView, float minDistanceToDetect, float maxDistanceToDetect,
                              float lostTargetDistance) = 0;
  virtual float fieldOfView() const = 0;
  virtual float minDistanceToDetect() const = 0;
  virtual float maxDistanceToDetect() const = 0;
  virtual int SightMethod() const = 0;
  virtual tAIUpdateQuality UpdatePathQuality() const = 0;
  virtual tAIUpdateQuality FindTargetUpdateQuality() const = 0;
  virtual tAIUpdateQuality CanseeTargetUpdateQuality() const = 0;

  // ---- state ----
  virtual bool isInDestination() const = 0;
  /// The movement input is longer than sqrt(0.1).
  virtual bool isMoving() const = 0;
  virtual float remainingDistance() const = 0;
  virtual float stopingDistance() const = 0;
  virtual engine::Vector3 desiredVelocity() const = 0;
  /// Where the enemy wants to go.
  virtual engine::Vector3 destination() const = 0;
  /// Where its navigation agent is heading.
  virtual engine::Vector3 targetDestination() const = 0;
  virtual tAIMovementSpeed movementSpeed() const = 0;
  virtual bool isStrafing() const = 0;
  virtual bool isRolling() const = 0;
  virtual tAIReceivedDamegeInfo& receivedDamage() = 0;
  virtual engine::Vector3 selfStartPosition() const = 0;
  /// The patrol route, or none (also when it has no usable point).
  virtual tWaypointArea* waypointArea() const = 0;
  virtual tWaypoint* targetWaypoint() const = 0;
  virtual std::vector<engine::Ref<tWaypoint>>& visitedWaypoints() = 0;
  virtual float changeWaypointDistance() const = 0;
  /// The custom start point the enemy returns to without a route, or none.
  virtual engine::Transform* customStartingPoint() const = 0;
  virtual engine::Collider* selfCollider() const = 0;

  // ---- looking (head tracking, when the enemy has it) ----
  virtual void LookAround() = 0;
  virtual void LookTo(const engine::Vector3& point, float stayLookTime = 1.0f, float offsetLookHeight = -1.0f) = 0;
  virtual void LookToTarget(engine::Transform* target, float stayLookTime = 1.0f, float offsetLookHeight = -1.0f) = 0;

  // ---- triggers the enemy stands in ----
  virtual bool IsInTriggerWithTag(std::string_view tag, engine::Collider** result = nullptr) const = 0;
  virtual bool IsInTriggerWithName(std::string_view name, engine::Collider** result = nullptr) const = 0;
};

}  // namespace Tarnell::tCharacterController::AI
