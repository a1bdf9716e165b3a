/*
 * Gives the state machine tests an enemy whose senses are set by hand and whose orders are
 * recorded instead of carried out. Decisions read the public fields through the interface's
 * getters, and actions call the order methods, which add a name to a list. Move and strafe orders
 * share one helper that also stores the destination and pace and marks the enemy as moving until
 * Stop. Health comes from the real character base, so a test can kill the enemy through it.
 */
#pragma once
// A stand-in enemy for the state machine tests: a real character (health) whose AI answers come
// from plain fields and whose orders are written down.
#include <map>
#include <string>
#include <vector>

#include "character/tCharacter.h"
#include "opponents/tIControlAI.h"
#include "opponents/tWaypointArea.h"

namespace opponents_testing {

using namespace engine;
using namespace Tarnell::tCharacterController::AI;

class FakeControlAI : public Tarnell::tCharacterController::tCharacter, public tIControlAI {
  COMPONENT(FakeControlAI, Tarnell::tCharacterController::tCharacter)
public:
  // Orders received, in order ("MoveTo", "Stop", ...).
  std::vector<std::string> orders;
  // Written by move and strafe orders and left alone by Stop, so it can still be read after a
  // halt.
  Vector3 lastMoveTo{0.0f};
  // Pace of the last move or strafe order. SetSpeed and Stop change `pace` but not this.
  tAIMovementSpeed lastSpeed = tAIMovementSpeed::Idle;
  // Answers.
  tAITarget target;
  // Handed out as they stand and not checked against each other: the target can be in sight at an
  // infinite distance. Only `moving` is also written by orders.
  bool inSight = false, knowsPosition = false, inDestination = false, moving = false;
  Vector3 targetPosition{0.0f}, dest{0.0f}, start{0.0f};
  // Until a test sets it, the target counts as farther away than any finite range.
  float distance = Mathf::Infinity;
  tAIReceivedDamegeInfo damage;
  Ref<tWaypointArea> area;
  Ref<tWaypoint> waypoint;
  std::vector<Ref<tWaypoint>> visited;
  std::vector<tAITarget> inRange, secundary;
  // Counts both kinds of search. A search finds nothing by itself; the test fills `target` or
  // `inRange`.
  int findCalls = 0;
  // For the tests' own decisions and actions: answers by name, and what ran.
  std::map<std::string, bool> flags;
  // Filled by the tests' own decisions and actions, apart from `orders`, which the methods below
  // write.
  std::vector<std::string> log;
  Tarnell::tCharacterController::AI::tAIMovementSpeed pace = tAIMovementSpeed::Idle;

  void MoveTo(const Vector3& d, tAIMovementSpeed s) override { Order("MoveTo", d, s); }
  // The second vector is dropped and both overloads log the same name, so a test cannot tell them
  // apart.
  void StrafeMoveTo(const Vector3& d, const Vector3&, tAIMovementSpeed s) override { Order("StrafeMoveTo", d, s); }
  void StrafeMoveTo(const Vector3& d, tAIMovementSpeed s) override { Order("StrafeMoveTo", d, s); }
  void RotateTo(const Vector3&) override { orders.push_back("RotateTo"); }
  void RollTo(const Vector3&) override { orders.push_back("RollTo"); }
  // Leaves `inDestination` as it is: stopping does not count as arriving.
  void Stop() override {
    orders.push_back("Stop");
    pace = tAIMovementSpeed::Idle;
    moving = false;
  }
  // Not written to `orders`; its effect shows only in movementSpeed().
  void SetSpeed(tAIMovementSpeed s) override { pace = s; }
  void ForceUpdatePath(float) override { orders.push_back("ForceUpdatePath"); }
  void NextWayPoint() override { orders.push_back("NextWayPoint"); }
  // Returns the field itself, so changes made by the caller stay in the fake.
  tAITarget& currentTarget() override { return target; }
  void SetCurrentTarget(Transform* t, bool) override { target.InitTarget(t); }
  void SetCurrentTarget(const tAITarget& t, bool) override { target = t; }
  void RemoveCurrentTarget() override { target.ClearTarget(); }
  void FindTarget(bool) override { ++findCalls; }
  void FindSpecificTarget(const std::vector<std::string>&, int, bool) override { ++findCalls; }
  bool TryGetTarget(tAITarget& out) override { return Try(out); }
  // The tag is ignored, here and in the list overload; a test decides the answer by what it puts
  // into `inRange`.
  bool TryGetTarget(std::string_view, tAITarget& out) override { return Try(out); }
  bool TryGetTarget(const std::vector<std::string>&, tAITarget& out) override { return Try(out); }
  const std::vector<tAITarget>& GetTargetsInRange() const override { return inRange; }
  std::vector<tAITarget>& secundaryTargets() override { return secundary; }
  float targetDistance() const override { return distance; }
  bool targetInLineOfSight() const override { return inSight; }
  bool hasPositionOfTheTarget() const override { return knowsPosition; }
  Vector3 lastTargetPosition() const override { return targetPosition; }
  void SetDetectionLayer(int) override {}
  void SetDetectionTags(const std::vector<std::string>&) override {}
  void SetObstaclesLayer(int) override {}
  void SetLineOfSight(float, float, float, float) override {}
  // These values are fixed. The setters above discard what they are given, so fieldOfView() is
  // still 90 after SetLineOfSight.
  float fieldOfView() const override { return 90; }
  float minDistanceToDetect() const override { return 3; }
  float maxDistanceToDetect() const override { return 6; }
  int SightMethod() const override { return 3; }
  tAIUpdateQuality UpdatePathQuality() const override { return tAIUpdateQuality::Medium; }
  tAIUpdateQuality FindTargetUpdateQuality() const override { return tAIUpdateQuality::High; }
  tAIUpdateQuality CanseeTargetUpdateQuality() const override { return tAIUpdateQuality::Medium; }
  bool isInDestination() const override { return inDestination; }
  bool isMoving() const override { return moving; }
  // Zero even while moving, so arrival has to be set through `inDestination`.
  float remainingDistance() const override { return 0; }
  float stopingDistance() const override { return 0.2f; }
  Vector3 desiredVelocity() const override { return Vector3(0.0f); }
  // Not updated by MoveTo, which writes `lastMoveTo`; a test sets `dest` itself.
  Vector3 destination() const override { return dest; }
  Vector3 targetDestination() const override { return dest; }
  tAIMovementSpeed movementSpeed() const override { return pace; }
  bool isStrafing() const override { return false; }
  bool isRolling() const override { return false; }
  tAIReceivedDamegeInfo& receivedDamage() override { return damage; }
  Vector3 selfStartPosition() const override { return start; }
  tWaypointArea* waypointArea() const override { return area.get(); }
  tWaypoint* targetWaypoint() const override { return waypoint.get(); }
  std::vector<Ref<tWaypoint>>& visitedWaypoints() override { return visited; }
  float changeWaypointDistance() const override { return 0; }
  Transform* customStartingPoint() const override { return nullptr; }
  Collider* selfCollider() const override { return nullptr; }
  void LookAround() override {}
  void LookTo(const Vector3&, float, float) override {}
  void LookToTarget(Transform*, float, float) override {}
  // On this false answer the collider pointer is not written, so the caller must not read it.
  bool IsInTriggerWithTag(std::string_view, Collider**) const override { return false; }
  bool IsInTriggerWithName(std::string_view, Collider**) const override { return false; }

private:
  // Also sets the current pace, so movementSpeed() answers with the ordered one straight away, as
  // if the enemy had no acceleration.
  void Order(const char* what, const Vector3& d, tAIMovementSpeed s) {
    orders.push_back(what);
    lastMoveTo = d;
    lastSpeed = s;
    pace = s;
    moving = true;
  }
  // Copies the first entry in range. With an empty list it returns false and leaves `out` as it
  // was; the current target is not touched either way.
  bool Try(tAITarget& out) {
    if (inRange.empty()) return false;
    out = inRange.front();
    return true;
  }
};

}  // namespace opponents_testing
