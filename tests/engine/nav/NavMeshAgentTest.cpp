// Agents stepped by the frame loop: arriving, stopping, being driven by game code, links.
#include "NavLevel.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshLink.h"

using namespace engine;
using namespace nav_testing;

namespace {

// Notes where its agent stands in Update and in LateUpdate.
class Watcher : public Behaviour {
  COMPONENT(Watcher, Behaviour)
public:
  Vector3 atUpdate{0.0f}, atLateUpdate{0.0f};
  void Update() override { atUpdate = transform()->position(); }
  void LateUpdate() override { atLateUpdate = transform()->position(); }
};

}  // namespace
REGISTER_COMPONENT(Watcher)

namespace {

// The tests here never call BuildNavMesh: the surface builds its mesh when something first asks
// for it, so each test lays its floors and adds the surface before it creates an agent.
class NavMeshAgentMove : public NavTest {
protected:
  NavMeshAgent* Agent(const Vector3& at) {
    GameObject* go = GameObject::Create("Agent");
    // The body is put in place before the component is added, so the agent starts from this spot
    // and not from the default position.
    go->transform()->SetPosition(at);
    return go->AddComponent<NavMeshAgent>();
  }
  // Steps until the agent stands still near the end of its path; returns the frames it took.
  int RunUntilArrived(NavMeshAgent* a, int maxFrames) {
    // Counting from 1 keeps every success above 0, so callers can test for > 0 and a timeout still
    // reads as -1.
    for (int f = 1; f <= maxFrames; ++f) {
      Engine::Frame(kDt);
      // Both halves are needed: distance alone would accept an agent still rolling past, and
      // stillness alone one that waits somewhere along the path. An agent off the mesh reports
      // infinity and so never counts as arrived.
      if (a->remainingDistance() <= a->stoppingDistance + 0.05f && glm::length(a->velocity()) < 0.01f) return f;
    }
    return -1;
  }
};

// Height is left out because the voxel grid may put the mesh up to about 0.1 m away from the top
// of the floor.
float Flat(const Vector3& a, const Vector3& b) { return glm::length(Vector2(a.x - b.x, a.z - b.z)); }

TEST_F(NavMeshAgentMove, ReachesItsDestinationWithinTheStoppingDistance) {
  struct Case {
    float stoppingDistance;
    bool autoBraking;
  } cases[] = {{0.0f, true}, {1.0f, true}, {2.5f, true}, {1.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stopping " << c.stoppingDistance << " braking " << c.autoBraking);
    // SetUp runs once for the whole test, so each case clears the previous case's floor, surface
    // and agent itself.
    Engine::Reset();
    Floor(0, 0, 20, 20);
    Surface();
    NavMeshAgent* a = Agent({-6, 0, -6});
    a->stoppingDistance = c.stoppingDistance;
    a->autoBraking = c.autoBraking;
    const Vector3 target{6, 0, 6};
    ASSERT_TRUE(a->SetDestination(target));
    EXPECT_TRUE(a->hasPath());
    EXPECT_FALSE(a->pathPending());
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
    // 12 m along both axes is 12 * sqrt(2), about 16.97 m in a straight line.
    EXPECT_NEAR(a->remainingDistance(), Flat({-6, 0, -6}, target), 0.05f);

    // 17 m at 3.5 m/s with 8 m/s² to start and stop: about 5 s.
    int frames = RunUntilArrived(a, 600);
    ASSERT_GT(frames, 0) << "still " << a->remainingDistance() << " m to go";
    // Even the case that stops 2.5 m short has some 14.5 m to cover, which is 4.1 s or 248 frames
    // at full speed. Fewer than 240 frames would mean the agent jumped or went too fast.
    EXPECT_GT(frames, 240);
    Vector3 at = a->transform()->position();
    EXPECT_LE(Flat(at, target), c.stoppingDistance + 0.15f);
    // Without braking the agent may coast on inside the stopping distance, so only the outer bound
    // above holds for that case.
    if (c.autoBraking) {
      EXPECT_GE(Flat(at, target), c.stoppingDistance - 0.15f);
    }
    // Exact equality works since baseOffset is left alone and the agent writes its own position to
    // the transform.
    EXPECT_EQ(at, a->nextPosition());
    // Turned to face where it went.
    EXPECT_GT(Vec3::Dot(a->transform()->forward(), glm::normalize(Vector3(1, 0, 1))), 0.95f);
    EXPECT_TRUE(a->hasPath());
    // Arriving does not drop the path; there is only nothing left to steer for.
    EXPECT_LT(glm::length(a->desiredVelocity()), 0.1f);
  }
}

TEST_F(NavMeshAgentMove, WithUpdatePositionOffTheBodyStaysWhileTheAgentAdvances) {
  Floor(0, 0, 20, 20);
  Surface();
  NavMeshAgent* a = Agent({-6, 0, 0});
  a->updatePosition = false;
  a->updateRotation = false;
  const Quaternion turned = Quat::Euler(0, 30, 0);
  a->transform()->SetRotation(turned);
  ASSERT_TRUE(a->SetDestination({6, 0, 0}));
  Frames(60);
  // With both update flags off nothing writes to the transform, so it can be compared exactly.
  EXPECT_EQ(a->transform()->position(), Vector3(-6, 0, 0));
  EXPECT_LT(Quat::Angle(a->transform()->rotation(), turned), 0.01f);
  // Reaching 3.5 m/s at 8 m/s² takes 0.44 s and 0.77 m; the other 0.56 s of this second adds 1.97
  // m. About 2.7 m in all leaves room above the 2 m asked for.
  EXPECT_GT(a->nextPosition().x, -6.0f + 2.0f);
  Vector3 want = a->desiredVelocity();
  EXPECT_NEAR(want.x, a->speed, 0.1f);
  EXPECT_NEAR(want.z, 0.0f, 0.1f);

  // The game moves its body along the desired velocity and hands its position back each frame,
  // half as fast as the agent would go: the agent keeps to the body.
  a->Warp({-6, 0, 0});
  ASSERT_TRUE(a->SetDestination({6, 0, 0}));
  // The body never left x = -6, so after the warp it and the agent start level again and the sums
  // below count from there.
  Vector3 body = a->transform()->position();
  for (int f = 0; f < 90; ++f) {
    Engine::Frame(kDt);
    // Read after the frame, so the velocity is the one this step worked out. The transform has to
    // be set by hand as well, because updatePosition is still off.
    body += a->desiredVelocity() * 0.5f * kDt;
    a->transform()->SetPosition(body);
    a->SetNextPosition(body);
    ASSERT_LT(Flat(a->nextPosition(), body), 1e-3f);
  }
  // 90 frames are 1.5 s, and half of 3.5 m/s over that time is 2.6 m, so the body ends near x =
  // -3.4. The slack covers the time spent getting up to speed.
  EXPECT_NEAR(body.x, -6.0f + 0.5f * 3.5f * 1.5f, 0.5f);
  EXPECT_NEAR(a->remainingDistance(), 6.0f - body.x, 0.05f);

  // Handing back a position beyond a wall (or the mesh edge) stops at the edge.
  a->SetNextPosition({20, 0, 0});
  // The floor ends at x = 10 and the mesh stops one agent radius (0.5 m) short of it, give or take
  // a voxel of 0.125 m.
  EXPECT_NEAR(a->nextPosition().x, 9.5f, 0.135f);
}

TEST_F(NavMeshAgentMove, AgentsMoveAfterUpdateAndBeforeLateUpdate) {
  Floor(0, 0, 20, 20);
  Surface();
  NavMeshAgent* a = Agent({-6, 0, 0});
  auto* w = a->gameObject()->AddComponent<Watcher>();
  ASSERT_TRUE(a->SetDestination({6, 0, 0}));
  // Ten frames get the agent moving, so the single frame measured next shifts it by a visible
  // amount.
  Frames(10);
  Vector3 before = a->transform()->position();
  Engine::Frame(kDt);
  // Update still sees where the last frame left the agent, while LateUpdate of the same frame
  // already sees the new place. A camera following in LateUpdate therefore does not lag a frame.
  EXPECT_EQ(w->atUpdate, before);
  EXPECT_GT(w->atLateUpdate.x, before.x);
  EXPECT_EQ(w->atLateUpdate, a->transform()->position());
}

TEST_F(NavMeshAgentMove, BaseOffsetAndMovesByGameCode) {
  Floor(0, 0, 20, 20);
  Surface();
  NavMeshAgent* a = Agent({-6, 1, 0});
  a->baseOffset = 1.0f;
  // The agent was placed while baseOffset still had its default, so it is warped again to be
  // placed with the new offset.
  a->Warp({-6, 1, 0});
  // nextPosition includes the offset; taking it off gives the height of the mesh itself, which the
  // later checks build on.
  const float meshY = a->nextPosition().y - 1.0f;
  EXPECT_NEAR(meshY, 0.0f, 0.11f);
  ASSERT_TRUE(a->SetDestination({6, 1, 0}));
  EXPECT_NEAR(a->destination().y, meshY + 1.0f, 0.01f);
  Frames(20);
  EXPECT_NEAR(a->transform()->position().y, meshY + 1.0f, 0.01f);

  // Game code moves the object the agent drives: the agent follows over the mesh, walls included.
  a->transform()->SetPosition({0, 1, 4});
  Frames(1);
  EXPECT_LT(Flat(a->nextPosition(), {0, 0, 4}), 0.2f);
  // z = 30 is far off the floor, so the agent is held at the walkable edge near z = 9.5 and pulls
  // the body back there.
  a->transform()->SetPosition({0, 1, 30});
  Frames(1);
  EXPECT_LT(a->transform()->position().z, 9.6f);
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
}

TEST_F(NavMeshAgentMove, ResetPathStopsIt) {
  Floor(0, 0, 20, 20);
  Surface();
  NavMeshAgent* a = Agent({-6, 0, 0});
  ASSERT_TRUE(a->SetDestination({6, 0, 0}));
  Frames(40);
  // 40 frames are 0.67 s, more than the 0.44 s needed for full speed, so there is real motion for
  // ResetPath to stop.
  ASSERT_GT(glm::length(a->velocity()), 2.0f);
  a->ResetPath();
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathInvalid);
  // No path counts as 0 m to go, unlike an agent off the mesh, which reports infinity. Code that
  // waits on this value alone cannot tell a reset from an arrival.
  EXPECT_EQ(a->remainingDistance(), 0.0f);
  EXPECT_TRUE(a->path().corners.empty());
  Frames(40);  // braking at 8 m/s² takes under half a second
  Vector3 stopped = a->transform()->position();
  EXPECT_LT(glm::length(a->velocity()), 0.01f);
  Frames(30);
  EXPECT_LT(Vec3::Distance(a->transform()->position(), stopped), 1e-3f);
  // About 1.6 m of walking and 0.8 m of braking end near x = -3.7, far short of the old target.
  EXPECT_LT(stopped.x, 0.0f);
}

TEST_F(NavMeshAgentMove, IsStoppedHoldsTheAgentOnItsPath) {
  Floor(0, 0, 20, 20);
  Surface();
  NavMeshAgent* a = Agent({-6, 0, 0});
  ASSERT_TRUE(a->SetDestination({6, 0, 0}));
  Frames(30);
  a->isStopped = true;
  Frames(40);
  Vector3 held = a->transform()->position();
  Frames(30);
  EXPECT_LT(Vec3::Distance(a->transform()->position(), held), 1e-3f);
  EXPECT_TRUE(a->hasPath());
  EXPECT_NEAR(a->remainingDistance(), 6.0f - held.x, 0.05f);
  a->isStopped = false;
  // No new SetDestination is given: clearing the flag alone must set the agent going again.
  EXPECT_GT(RunUntilArrived(a, 300), 0);
  EXPECT_LT(Flat(a->transform()->position(), {6, 0, 0}), 0.15f);
}

TEST_F(NavMeshAgentMove, PathCornersLeadAroundAWall) {
  Floor(0, 0, 20, 20);
  // The two boxes cover x = -10 .. 3 and 5 .. 10, which leaves a gap of 2 m. Start and target both
  // lie at x = -5, so the route has to swing out to the gap and back.
  Box({-3.5f, 1.0f, 0.0f}, {13.0f, 2.0f, 0.4f}, false);
  Box({7.5f, 1.0f, 0.0f}, {5.0f, 2.0f, 0.4f}, false);
  Surface();
  NavMeshAgent* a = Agent({-5, 0, -5});
  ASSERT_TRUE(a->SetDestination({-5, 0, 5}));
  const NavMeshPath& p = a->path();
  // The start, at least one bend at the gap, and the end.
  ASSERT_GE(p.corners.size(), 3u);
  EXPECT_EQ(p.corners.front(), a->nextPosition());
  EXPECT_NEAR(p.corners.back().z, 5.0f, 0.01f);
  EXPECT_NEAR(a->remainingDistance(), p.Length(), 0.01f);
  EXPECT_GT(a->steeringTarget().x, 3.0f);
  EXPECT_GT(RunUntilArrived(a, 600), 0);
  EXPECT_LT(Flat(a->transform()->position(), {-5, 0, 5}), 0.15f);
}

TEST_F(NavMeshAgentMove, UnreachableDestinationGivesAPartialPathToTheNearestPoint) {
  Floor(0, 0, 10, 10);
  Floor(12, 0, 6, 6);
  Surface();
  NavMeshAgent* a = Agent({-3, 0, 0});
  ASSERT_TRUE(a->SetDestination({12, 0, 0}));
  EXPECT_TRUE(a->hasPath());
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
  // The destination stays the point asked for, while remainingDistance runs only to the end of the
  // partial path: from x = -3 to the walkable edge at 4.5 is 7.5 m.
  EXPECT_NEAR(a->destination().x, 12.0f, 0.01f);
  EXPECT_NEAR(a->remainingDistance(), 7.5f, 0.135f);
  ASSERT_GT(RunUntilArrived(a, 300), 0);
  EXPECT_NEAR(a->transform()->position().x, 4.5f, 0.15f);
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);

  EXPECT_FALSE(a->SetDestination({40, 0, 0}));  // nothing near the target at all
}

TEST_F(NavMeshAgentMove, AnAgentOffTheMeshWaitsUntilPlacedOnIt) {
  Floor(0, 0, 10, 10);
  Surface();
  NavMeshAgent* a = Agent({0, 10, 0});
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->SetDestination({3, 0, 3}));
  EXPECT_EQ(a->remainingDistance(), Mathf::Infinity);
  EXPECT_EQ(a->nextPosition(), Vector3(0, 10, 0));
  Frames(2);
  // Nothing pulls a stray agent down: it hangs where it was put until a warp or a move brings it
  // near the mesh.
  EXPECT_EQ(a->transform()->position(), Vector3(0, 10, 0));

  EXPECT_FALSE(a->Warp({30, 0, 0}));
  EXPECT_TRUE(a->Warp({1, 0.3f, 1}));
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_LT(Flat(a->transform()->position(), {1, 0, 1}), 1e-3f);
  EXPECT_NEAR(a->transform()->position().y, 0.0f, 0.11f);

  // Dropped onto the mesh by game code: placed at the next step.
  NavMeshAgent* b = Agent({-2, 5, 0});
  EXPECT_FALSE(b->isOnNavMesh());
  b->transform()->SetPosition({-2, 0.2f, 0});
  Frames(1);
  EXPECT_TRUE(b->isOnNavMesh());
}

TEST_F(NavMeshAgentMove, ReenablingPlacesTheAgentAtItsBody) {
  Floor(0, 0, 20, 20);
  Surface();
  NavMeshAgent* a = Agent({-6, 0, 0});
  // Letting the simulated position run ahead of the body makes the two differ, so the checks after
  // re-enabling show that the body's place is the one used.
  a->updatePosition = false;
  ASSERT_TRUE(a->SetDestination({6, 0, 0}));
  Frames(60);
  ASSERT_GT(Flat(a->nextPosition(), a->transform()->position()), 2.0f);
  a->SetEnabled(false);
  EXPECT_FALSE(a->isOnNavMesh());
  a->transform()->SetPosition({-6, 0, 3});
  a->SetEnabled(true);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_LT(Flat(a->nextPosition(), {-6, 0, 3}), 1e-3f);
  // Its destination survives: it heads on from the new place.
  EXPECT_TRUE(a->hasPath());
  EXPECT_NEAR(a->remainingDistance(), Flat({-6, 0, 3}, {6, 0, 0}), 0.05f);
}

TEST_F(NavMeshAgentMove, AgentsAvoidEachOtherAndTheCrowdGrows) {
  Floor(0, 0, 44, 44);
  Surface();
  // Two files walking through each other, and enough agents to outgrow the first crowd.
  constexpr size_t kFile = 35;
  std::vector<NavMeshAgent*> agents;
  for (size_t i = 0; i < 2 * kFile; ++i) {
    // Agents stand 1.1 m apart from z = -18.7 to 18.7, just over the 1 m that two radii take. The
    // remainder gives both files the same z values, so agent i meets agent i + 35 head on.
    float z = -18.7f + float(i % kFile) * 1.1f;
    bool left = i < kFile;
    NavMeshAgent* a = Agent({left ? -12.0f : 12.0f, 0, z});
    ASSERT_TRUE(a->isOnNavMesh()) << i;
    ASSERT_TRUE(a->SetDestination({left ? 12.0f : -12.0f, 0, z}));
    agents.push_back(a);
  }
  float closest = 1e9f;
  for (int f = 0; f < 1000; ++f) {  // about 13 s for both files to get through
    Engine::Frame(kDt);
    // Each sample compares 35 * 35 = 1225 pairs, so it is taken on every tenth frame only.
    if (f % 10) continue;
    for (size_t i = 0; i < kFile; ++i)
      for (size_t j = kFile; j < 2 * kFile; ++j)
        closest = std::min(closest, Flat(agents[i]->transform()->position(), agents[j]->transform()->position()));
  }
  EXPECT_GT(closest, 0.5f);  // two radii are 1 m; squeezing past may dent it, never pass through
  int arrived = 0;
  for (NavMeshAgent* a : agents) arrived += a->remainingDistance() < 0.5f;
  // Up to three of the 70 may end jostled away from their targets.
  EXPECT_GE(arrived, int(2 * kFile) - 3);
}

// Derives from the fixture above to reuse Agent and RunUntilArrived; the tests declared on that
// fixture do not run again for this one.
class NavMeshAgentLinks : public NavMeshAgentMove {
protected:
  // Two floors with a 3 m gap between them (x = 5 .. 8), joined by a link when asked.
  void Level(bool link) {
    Floor(0, 0, 10, 10);
    Floor(13, 0, 10, 10);
    if (link) {
      auto* l = GameObject::Create("Link")->AddComponent<NavMeshLink>();
      l->transform()->SetPosition({6.5f, 0, 0});
      // Both ends are offsets from the link's own position and land on walkable mesh, which
      // reaches x = 4.5 on the near floor and begins at x = 8.5 on the far one.
      l->startPoint = {-2.5f, 0, 0};  // world x = 4
      l->endPoint = {2.5f, 0, 0};     // world x = 9
    }
    Surface();
  }
};

TEST_F(NavMeshAgentLinks, WithoutALinkTheFarFloorIsUnreachable) {
  Level(false);
  NavMeshAgent* a = Agent({-3, 0, 0});
  ASSERT_TRUE(a->SetDestination({15, 0, 0}));
  // The same trip is complete in the next test, so the link alone makes the difference.
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
}

TEST_F(NavMeshAgentLinks, AgentsCrossLinksByThemselves) {
  Level(true);
  NavMeshAgent* a = Agent({-3, 0, 0});
  ASSERT_TRUE(a->SetDestination({15, 0, 0}));
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
  bool crossed = false;
  for (int f = 0; f < 600 && a->remainingDistance() > 0.05f; ++f) {
    Engine::Frame(kDt);
    if (!a->isOnOffMeshLink()) continue;
    crossed = true;
    OffMeshLinkData link = a->currentOffMeshLinkData();
    EXPECT_TRUE(link.valid);
    EXPECT_NEAR(link.startPos.x, 4.0f, 0.01f);
    EXPECT_NEAR(link.endPos.x, 9.0f, 0.01f);
  }
  // The checks inside the loop run only while the agent is on the link; without this one they
  // could all be skipped unnoticed.
  EXPECT_TRUE(crossed);
  EXPECT_FALSE(a->isOnOffMeshLink());
  EXPECT_LT(Flat(a->transform()->position(), {15, 0, 0}), 0.15f);
}

TEST_F(NavMeshAgentLinks, CompletingALinkMidCrossingEndsItAtOnce) {
  Level(true);
  NavMeshAgent* a = Agent({-3, 0, 0});
  ASSERT_TRUE(a->SetDestination({15, 0, 0}));
  int f = 0;
  while (!a->isOnOffMeshLink() && f++ < 300) Engine::Frame(kDt);
  ASSERT_TRUE(a->isOnOffMeshLink());
  // Still over the near floor, so the move to x = 9 below comes from CompleteOffMeshLink and not
  // from the crossing.
  EXPECT_LT(a->transform()->position().x, 5.0f);
  a->CompleteOffMeshLink();
  EXPECT_FALSE(a->isOnOffMeshLink());
  EXPECT_NEAR(a->transform()->position().x, 9.0f, 0.05f);
  float last = a->transform()->position().x;
  for (int i = 0; i < 30; ++i) {  // on from the far end, never back over the gap
    Engine::Frame(kDt);
    EXPECT_GE(a->transform()->position().x, last - 1e-4f);
    last = a->transform()->position().x;
  }
  ASSERT_GT(RunUntilArrived(a, 300), 0);
  EXPECT_LT(Flat(a->transform()->position(), {15, 0, 0}), 0.15f);
}

TEST_F(NavMeshAgentLinks, WithoutAutoTraverseTheAgentWaitsForCompleteOffMeshLink) {
  Level(true);
  NavMeshAgent* a = Agent({-3, 0, 0});
  a->autoTraverseOffMeshLink = false;
  ASSERT_TRUE(a->SetDestination({15, 0, 0}));
  // The 7 m to the link start take a little over 2 s, so after 4 s the agent has long been waiting
  // there.
  Frames(240);
  ASSERT_TRUE(a->isOnOffMeshLink());
  Vector3 waiting = a->transform()->position();
  EXPECT_LT(waiting.x, 4.5f);
  EXPECT_GT(waiting.x, 2.0f);
  Frames(30);
  EXPECT_LT(Vec3::Distance(a->transform()->position(), waiting), 1e-3f);
  EXPECT_NEAR(a->currentOffMeshLinkData().endPos.x, 9.0f, 0.01f);

  a->CompleteOffMeshLink();
  EXPECT_FALSE(a->isOnOffMeshLink());
  // No frame runs in between: the call itself puts the body at the far end, and the path then
  // leads on from there.
  EXPECT_NEAR(a->transform()->position().x, 9.0f, 0.05f);
  EXPECT_TRUE(a->hasPath());
  ASSERT_GT(RunUntilArrived(a, 300), 0);
  EXPECT_LT(Flat(a->transform()->position(), {15, 0, 0}), 0.15f);
}

}  // namespace
