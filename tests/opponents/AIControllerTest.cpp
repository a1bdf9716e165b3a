// The AI controller core: the view cone and sight rays, keeping and losing a target, retargeting
// on damage, orders, paths on the navigation mesh (round obstacles, across links) and waypoints.
#include "AILevel.h"

#include <cmath>

#include "character/tDamage.h"
#include "opponents/tWaypointArea.h"

using namespace opponents_testing;
using namespace Tarnell::tCharacterController::AI;
using Tarnell::tDamage;

namespace {

// Yaw 0 is +Z and positive angles turn toward +X, so At(30, 1) is about (0.5, 0, 0.87). The result
// is a position for an enemy at the origin and serves as a direction when the distance is 1.
Vector3 At(float yawDegrees, float distance) {
  const float r = yawDegrees * Mathf::Deg2Rad;
  return {std::sin(r) * distance, 0.0f, std::cos(r) * distance};
}

class AISight : public AITest {};

TEST_F(AISight, TheViewConeSeesNearAllRoundAndFarOnlyInsideItsAngle) {
  Floor(0, 0, 30, 30, false);
  skControlAI* ai = Enemy({0, 0, 0}, 0, false);
  auto* target = Target({0, 0, 4});
  Frames(1);
  struct Case {
    float yaw, distance;
    bool seen;
  } cases[] = {
      {180, 2, true},   // behind, but nearer than the 3 m that always count
      {180, 6, false},  // behind and farther
      {0, 5.5f, true},  {45, 5, true}, {-45, 5, true},  // the edge of the 90-degree cone is inside
      {46, 5, false},   {-46, 5, false}, {0, 6.5f, false},  // beyond the 6 m sight range
  };
  // One enemy and one target serve all rows. The enemy looks along +Z from the origin, so yaw and
  // distance are what it sees directly, and 45 degrees to each side make up the cone.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.yaw << " degrees at " << c.distance << " m");
    target->transform()->SetPosition(At(c.yaw, c.distance));
    // No frame runs between the move and the check. Without the sync the sight rays would meet the
    // collider at its place in the row before.
    Physics::SyncTransforms();
    EXPECT_EQ(ai->CheckCanSeeTarget(target->GetComponent<Collider>()), c.seen);
  }
}

TEST_F(AISight, WallsHideATargetButItsOwnBodyDoesNot) {
  Floor(0, 0, 30, 30, false);
  skControlAI* ai = Enemy({0, 0, 0}, 0, false);
  auto* target = Target({0, 0, 5});
  // The target's collider is on the obstacle layer (Default) like the walls.
  ASSERT_TRUE(ai->_obstacles.value & (1 << target->gameObject()->layer));
  Frames(1);
  Collider* body = target->GetComponent<Collider>();
  EXPECT_TRUE(ai->CheckCanSeeTarget(body)) << "its own capsule ends every sight ray";
  GameObject* wall = Wall(0, 3, 4, 0.4f);
  // Needed after each change to the wall for the same reason: the rays must meet it where it now
  // stands.
  Physics::SyncTransforms();
  EXPECT_FALSE(ai->CheckCanSeeTarget(body));
  // A low wall hides the centre and the feet but not the head (centre + top rays).
  wall->transform()->SetPosition({0, 0.6f, 3});
  wall->transform()->SetLocalScale({1, 0.6f, 1});
  Physics::SyncTransforms();
  EXPECT_TRUE(ai->CheckCanSeeTarget(body));
  // With the centre ray alone the same low wall is enough to hide the target, which shows that the
  // top ray was the one that saw it.
  ai->sightMethod = int(tAISightMethod::Center);
  EXPECT_FALSE(ai->CheckCanSeeTarget(body));
}

TEST_F(AISight, ATargetOutOfSightIsLocatedForTheGracePeriodThenLostAndTooFarIsLostAtOnce) {
  Floor(0, 0, 40, 40, false);
  Wall(-0.5f, 3, 5, 0.4f);  // x from -3 to 2
  skControlAI* ai = Enemy({0, 0, 0}, 0, false);
  // The line of sight passes z = 3 at x = 3, a metre beyond the end of the wall at x = 2.
  auto* target = Target({4, 0, 4});  // 45 degrees right at 5.7 m: seen
  Seconds(0.5f);
  ai->FindTarget(true);
  ASSERT_EQ(ai->currentTarget().transform(), target->transform());
  Frames(1);
  ASSERT_TRUE(ai->targetInLineOfSight());

  target->transform()->SetPosition({0, 0, 5});  // behind the wall
  Seconds(1);
  EXPECT_FALSE(ai->targetInLineOfSight());
  EXPECT_TRUE(ai->hasPositionOfTheTarget());
  // Moved while hidden: the line to (1, 0, 5) crosses the wall at x = 0.6. The located position
  // must follow it there, so it is the target's present place and not the point where it was last
  // seen.
  target->transform()->SetPosition({1, 0, 5});
  Seconds(3);  // 4 s out of sight: still located, and followed
  EXPECT_TRUE(ai->hasPositionOfTheTarget());
  EXPECT_EQ(ai->lastTargetPosition(), Vector3(1, 0, 5));
  // 6.5 s in all out of sight. With a check every 0.75 s the 5 s limit is noticed by 5.75 s at the
  // latest.
  Seconds(2.5f);  // past 5 s (checked every 0.75 s): forgotten, and with it the target
  EXPECT_FALSE(ai->hasPositionOfTheTarget());
  EXPECT_FALSE(ai->currentTarget().valid());

  // Seen again, then beyond 6 + 4 m: lost on the next frame.
  target->transform()->SetPosition({0, 0, -2});
  // At 2 m behind the enemy the target is inside the 3 m that always count, so it is seen in spite
  // of the cone, and the loss that follows is due to distance only.
  ai->SetCurrentTarget(target->transform(), true);
  Frames(2);
  ASSERT_TRUE(ai->currentTarget().valid());
  target->transform()->SetPosition({0, 0, -10.5f});
  Frames(1);
  EXPECT_FALSE(ai->currentTarget().valid());
}

TEST_F(AISight, TheSearchTakesTheNearestVisibleTargetAndKeepsItsCurrentOne) {
  Floor(0, 0, 40, 40, false);
  skControlAI* ai = Enemy({0, 0, 0}, 0, false);
  // The distances are 5 m, about 3.64 m and about 4.12 m. The untagged one is nearer than the
  // first, so counting it would show up in the number of targets in range.
  auto* far = Target({0, 0, 5});
  auto* near = Target({1, 0, 3.5f});
  auto* other = Target({-1, 0, 4}, "Untagged");
  (void)other;
  Frames(1);
  ai->FindTarget(true);
  EXPECT_EQ(ai->currentTarget().transform(), near->transform());
  EXPECT_EQ(ai->GetTargetsInRange().size(), 2u) << "only tagged objects are targets";
  // A nearer one appears: without findOtherTarget the current one stays.
  far->transform()->SetPosition({-1, 0, 1.5f});
  Seconds(0.5f);
  ai->FindTarget(true);
  EXPECT_EQ(ai->currentTarget().transform(), near->transform());
  // A dead target never becomes current.
  ai->RemoveCurrentTarget();
  // Both are killed after the current target is removed, so the search starts with nothing to keep
  // and has to turn down each candidate itself.
  near->SetCurrentHealth(0);
  far->SetCurrentHealth(0);
  Seconds(0.5f);
  ai->FindTarget(true);
  EXPECT_FALSE(ai->currentTarget().valid());
}

TEST_F(AISight, DamageTurnsTheEnemyOnItsAttackerUnlessAFixedTargetIsKept) {
  struct Case {
    const char* what;
    bool fixed, findOther;
    const char* attackerTag;
    bool retargets;
  } cases[] = {
      {"no fixed target", false, false, "Player", true},
      {"fixed target kept", true, false, "Player", false},
      {"fixed, but may find others", true, true, "Player", true},
      {"attacker is not a target", false, false, "Untagged", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets an empty scene, and the floor, enemy and targets are built again. Bodies from
    // the row before would otherwise be in reach of the enemy's search.
    Engine::Reset();
    Physics::Reset();
    Floor(0, 0, 40, 40, false);
    skControlAI* ai = Enemy({0, 0, 0}, 0, false);
    ai->findOtherTarget = c.findOther;
    auto* first = Target({0, 0, 2});
    auto* attacker = Target({0, 0, -2}, c.attackerTag);
    // Written straight into the field, so that each row starts with this target and the given
    // fixed flag, without going through the rules for choosing one.
    ai->_currentTarget._transform = first->transform();
    ai->_currentTarget.isFixedTarget = c.fixed;
    Frames(1);
    tDamage hit(10);
    hit.sender = attacker->transform();
    ai->TakeDamage(hit);
    EXPECT_EQ(ai->currentTarget().transform(), c.retargets ? attacker->transform() : first->transform());
    EXPECT_FLOAT_EQ(ai->currentHealth(), 90);
    EXPECT_TRUE(ai->receivedDamage().isValid);
    // The sender is noted in each row, also where the enemy keeps its old target: recording a hit
    // and turning on the attacker are separate steps. The hit was given no type, which is recorded
    // as "unnamed".
    EXPECT_EQ(ai->receivedDamage().lastSender.get(), attacker->transform());
    EXPECT_EQ(ai->receivedDamage().lasType, "unnamed");
  }
}

TEST_F(AISight, ATargetWithoutHealthIsDeadWhenSwitchedOffOrItsColliderIsDisabled) {
  GameObject* crate = GameObject::Create("Crate");
  auto* box = crate->AddComponent<BoxCollider>();
  auto* fighter = Target({0, 0, 2});
  Frames(1);
  // Both are made once and asked again after each change, so isDead() has to look at the object's
  // present state and not at what it was when the target was made.
  tAITarget plain(crate->transform()), living(fighter->transform());
  EXPECT_FALSE(plain.isDead());
  box->SetEnabled(false);
  EXPECT_TRUE(plain.isDead());
  box->SetEnabled(true);
  crate->SetActive(false);
  EXPECT_TRUE(plain.isDead());
  // With a health controller, its answer counts, whatever the collider does.
  fighter->GetComponent<Collider>()->SetEnabled(false);
  EXPECT_FALSE(living.isDead());
  fighter->SetCurrentHealth(0);
  EXPECT_TRUE(living.isDead());
  tAITarget none;
  // A target that refers to nothing counts as dead.
  EXPECT_TRUE(none.isDead());
}

class AINavigation : public AITest {};

TEST_F(AINavigation, RotateToTurnsOnlyForMoreThanTwentyDegrees) {
  Floor(0, 0, 20, 20, false);
  skControlAI* ai = Enemy({0, 0, 0}, 0, false);
  Frames(1);
  // 15 degrees is under the limit, so no turn is begun and the time stays at or below zero. 30
  // degrees starts a turn with 2 s to complete it, and after those the body faces the direction to
  // within one degree.
  ai->RotateTo(At(15, 1));
  EXPECT_LE(ai->temporaryDirectionTime, 0.0f);
  ai->RotateTo(At(30, 1));
  EXPECT_FLOAT_EQ(ai->temporaryDirectionTime, 2.0f);
  Seconds(2);
  EXPECT_NEAR(Vec3::Angle(ai->transform()->forward(), At(30, 1)), 0.0f, 1.0f);
}

TEST_F(AINavigation, AnEnemyWalksItsPathRoundAWallAndStopsAtTheDestination) {
  Floor(0, 0, 20, 20);
  Wall(0, 0, 8, 0.4f);  // across the straight line
  Surface();
  skControlAI* ai = Enemy({0, 0, -4});
  Frames(2);
  const Vector3 goal{0, 0, 4};
  ai->MoveTo(goal, tAIMovementSpeed::Running);
  bool crossedWall = false;
  float closest = Mathf::Infinity;
  for (int f = 0; f < 60 * 12; ++f) {
    Frames(1);
    const Vector3 p = ai->transform()->position();
    // The wall reaches from x = -4 to 4 at z = 0. A position this close to z = 0 with x inside 3.9
    // lies within it, while one that passes round an end does not count.
    crossedWall = crossedWall || (std::fabs(p.z) < 0.45f && std::fabs(p.x) < 3.9f);
    closest = std::min(closest, Vec3::Distance(p, goal));
    // Both conditions must hold before the walk ends early. If they never do, the loop stops after
    // 12 s and the checks below report how near the enemy came.
    if (ai->isInDestination() && Vec3::Distance(p, goal) < 0.6f) break;
  }
  EXPECT_FALSE(crossedWall) << "went through the wall";
  EXPECT_LT(Vec3::Distance(ai->transform()->position(), goal), 0.6f) << "closest " << closest;
  EXPECT_TRUE(ai->isInDestination());

  // Idle stops the agent and clears its path.
  ai->MoveTo({5, 0, 4}, tAIMovementSpeed::Walking);
  Frames(30);
  ASSERT_TRUE(ai->navAgent->hasPath());
  ai->SetSpeed(tAIMovementSpeed::Idle);
  EXPECT_FALSE(ai->navAgent->hasPath());
  EXPECT_TRUE(ai->navAgent->isStopped);
  EXPECT_EQ(ai->input, Vector3(0.0f));
}

TEST_F(AINavigation, AnEnemyCrossesAnOffMeshLinkBetweenTwoParts) {
  // One physical floor; the navigation mesh has two parts 2 m apart, joined only by a link.
  Floor(0, 0, 24, 8, false);
  for (float x : {-6.0f, 6.0f}) {
    GameObject* part = GameObject::Create("NavPart");
    // Each part is 10 m long and centred 6 m out, so they cover x from -11 to -1 and from 1 to 11.
    // At y = -0.1 with a height of 0.2 the top lies at 0.
    part->transform()->SetPosition({x, -0.1f, 0});
    part->AddComponent<NavMeshSource>()->size = {10, 0.2f, 8};
  }
  GameObject* link = GameObject::Create("Link");
  auto* l = link->AddComponent<NavMeshLink>();
  // The ends lie half a metre inside each part, not on the edges of the gap.
  l->startPoint = {-1.5f, 0, 0};
  l->endPoint = {1.5f, 0, 0};
  Surface();
  skControlAI* ai = Enemy({-8, 0, 0}, 90);
  Frames(2);
  const Vector3 goal{8, 0, 2};
  ai->MoveTo(goal, tAIMovementSpeed::Walking);
  bool sawLink = false;
  for (int f = 0; f < 60 * 15 && Vec3::Distance(ai->transform()->position(), goal) > 0.6f; ++f) {
    Frames(1);
    // Asked after each frame and remembered, since the agent is on the link only while it crosses.
    // Arriving alone would not show which way it took.
    sawLink = sawLink || ai->navAgent->isOnOffMeshLink();
  }
  EXPECT_TRUE(sawLink);
  EXPECT_LT(Vec3::Distance(ai->transform()->position(), goal), 0.6f) << ai->transform()->position().x;
}

TEST_F(AINavigation, ABodyLeftBehindByItsAgentIsResynchronisedAfterThreeSeconds) {
  Floor(0, 0, 20, 20);
  // A hole in the navigation mesh the body can stand in (no collider: nothing stops the body).
  GameObject* hole = GameObject::Create("Hole");
  hole->transform()->SetPosition({4, 1, 0});
  auto* s = hole->AddComponent<NavMeshSource>();
  // Covers x from 2.5 to 5.5 and z from -1.5 to 1.5, so a body at (4, 0, 0) stands 1.5 m from the
  // nearest edge of the mesh.
  s->size = {3, 2, 3};
  s->walkable = false;
  Surface();
  skControlAI* ai = Enemy({0, 0, 0});
  Frames(2);
  ASSERT_TRUE(ai->navAgent->enabled());
  // Pushed into the hole: the agent stops at its edge, over a metre away.
  ai->transform()->SetPosition({4, 0, 0});
  Frames(2);
  EXPECT_TRUE(ai->isOutOfDistance);
  EXPECT_TRUE(ai->navAgent->enabled());
  // With the two frames before it this makes about 2.83 s, just under the limit, and the 0.3 s
  // that follow pass it.
  Seconds(2.8f);
  EXPECT_TRUE(ai->navAgent->enabled()) << "3 s have not passed";
  Seconds(0.3f);
  EXPECT_FALSE(ai->navAgent->enabled()) << "still apart after 3 s: the agent lets go";
  // Back on the mesh the agent is placed at the body again.
  ai->transform()->SetPosition({-2, 0, 0});
  Frames(2);
  EXPECT_TRUE(ai->navAgent->enabled());
  EXPECT_LT(Vec3::Distance(ai->navAgent->nextPosition(), ai->transform()->position()), 0.1f);
}

class AIWaypoints : public AITest {
protected:
  tWaypointArea* Route(std::initializer_list<Vector3> points) {
    GameObject* area = GameObject::Create("Route");
    int i = 0;
    for (const Vector3& p : points) {
      // The number at the end of the name is how the order test tells the points apart. It reads
      // one character, so a route may have at most ten points there.
      GameObject* w = GameObject::Create("Point" + std::to_string(i++));
      w->transform()->SetParent(area->transform());
      w->transform()->SetPosition(p);
      w->AddComponent<tWaypoint>()->timeToStay = 0.5f;
    }
    return area->AddComponent<tWaypointArea>();
  }
};

TEST_F(AIWaypoints, PointsComeInRouteOrderFromTheChosenStartAndWrap) {
  Floor(0, 0, 20, 20, false);
  tWaypointArea* area = Route({{0, 0, 3}, {3, 0, 3}, {3, 0, 0}});
  struct Case {
    const char* what;
    bool specific, nearest, inverted;
    int startIndex;
    std::vector<int> order;  // point numbers
  } cases[] = {
      {"from index 4 mod 3", true, false, false, 4, {1, 2, 0, 1}},
      {"nearest first", false, true, false, 0, {2, 0, 1, 2}},
      {"inverted from 0", true, false, true, 0, {2, 1, 0, 2}},
      {"no choice: the first", false, false, false, 0, {0, 1, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    skControlAI* ai = Enemy({3.2f, 0, -0.5f}, 0, false);
    ai->_waypointArea = area;
    // Random choice is switched off, as it would make the order differ from the table.
    ai->_randomWaypoint = false;
    ai->startUsingSpecificWaypoint = c.specific;
    ai->startUsingNearWayPoint = c.nearest;
    ai->startWaypointIndex = c.startIndex;
    ai->_invertWaypointsOrder = c.inverted;
    Frames(1);
    std::vector<int> got;
    for (size_t i = 0; i < c.order.size(); ++i) {
      ai->NextWayPoint();
      ASSERT_TRUE(ai->targetWaypoint());
      got.push_back(ai->targetWaypoint()->gameObject()->name.back() - '0');
      // The enemy does not walk here, so each point is marked as visited by hand before the next
      // one is asked for.
      ai->visitedWaypoints().emplace_back(ai->targetWaypoint());
    }
    EXPECT_EQ(got, c.order);
    Destroy(ai->gameObject());
    Frames(1);
  }
}

TEST_F(AIWaypoints, ARouteWithoutAUsablePointIsNoRoute) {
  Floor(0, 0, 20, 20, false);
  tWaypointArea* area = Route({{0, 0, 3}, {3, 0, 3}});
  // Switched off before the enemy is made, so it never meets the route with a point it could use.
  for (Transform* p : area->transform()->children()) p->gameObject()->SetActive(false);
  skControlAI* ai = Enemy({0, 0, 0}, 0, false);
  ai->_waypointArea = area;
  Frames(1);
  // The field was set, yet the getter gives null: an area with no active point is treated as if
  // none were assigned. NextWayPoint can still be called and leaves the target empty.
  EXPECT_EQ(ai->waypointArea(), nullptr);
  ai->NextWayPoint();
  EXPECT_EQ(ai->targetWaypoint(), nullptr);
}

}  // namespace
