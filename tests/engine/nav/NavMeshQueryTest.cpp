// Point, path and ray queries on meshes built from boxes and triangles.
#include <functional>

#include "NavLevel.h"
#include "engine/core/Debug.h"
#include "engine/nav/NavMeshPath.h"

using namespace engine;
using namespace nav_testing;

namespace {

class NavMeshQuery : public NavTest {};

// Edges of the mesh lie on the voxel grid: within one cell of where the geometry puts them.
constexpr float kVoxel = 0.125f + 0.01f;

// Mesh height over a floor whose top is at y = 0 (the voxel grid may lift it a little).
float MeshHeightAt(float x, float z) {
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({x, 0.0f, z}, hit, 1.0f, NavMesh::AllAreas));
  return hit.position.y;
}

// Where the segment a-b crosses the plane z = 0, as x; NaN when it does not.
float CrossingX(const Vector3& a, const Vector3& b) {
  if ((a.z < 0) == (b.z < 0)) return NAN;
  float t = a.z / (a.z - b.z);
  return a.x + (b.x - a.x) * t;
}

std::vector<Vector3> BoxTriangles(const Vector3& half, std::vector<int>& indices) {
  std::vector<Vector3> v;
  for (int c = 0; c < 8; ++c)
    v.push_back({(c & 1) ? half.x : -half.x, (c & 2) ? half.y : -half.y, (c & 4) ? half.z : -half.z});
  indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
  return v;
}

TEST_F(NavMeshQuery, PathAroundAWallGoesThroughItsGap) {
  // A wall along z = 0 across a 20 x 20 floor, open for 3 < x < 5; however the wall is made.
  struct Case {
    const char* how;
    std::function<void()> build;
  } cases[] = {
      {"two boxes", [] {
         Box({-3.5f, 1.0f, 0.0f}, {13.0f, 2.0f, 0.4f}, false);
         Box({7.5f, 1.0f, 0.0f}, {5.0f, 2.0f, 0.4f}, false);
       }},
      {"boxes turned a quarter", [] {
         Wall(-10.0f, 0.0f, 3.0f, 0.0f);
         Wall(10.0f, 0.0f, 5.0f, 0.0f);
       }},
      {"triangles under a parent", [] {
         GameObject* parent = GameObject::Create("Walls");
         parent->transform()->SetPosition({1.0f, 0.0f, 0.0f});
         std::vector<int> idx;
         auto left = BoxTriangles({6.5f, 1.0f, 0.2f}, idx);
         GameObject* a = GameObject::Create("Left");
         a->transform()->SetParent(parent->transform());
         a->transform()->SetLocalPosition({-4.5f, 1.0f, 0.0f});
         auto* sa = a->AddComponent<NavMeshSource>();
         sa->SetTriangles(left, idx);
         sa->walkable = false;
         auto right = BoxTriangles({2.5f, 1.0f, 0.2f}, idx);
         GameObject* b = GameObject::Create("Right");
         b->transform()->SetParent(parent->transform());
         b->transform()->SetLocalPosition({6.5f, 1.0f, 0.0f});
         auto* sb = b->AddComponent<NavMeshSource>();
         sb->SetTriangles(right, idx);
         sb->walkable = false;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Engine::Reset();
    Floor(0, 0, 20, 20);
    c.build();
    ASSERT_TRUE(Surface()->BuildNavMesh());

    NavMeshPath path;
    Vector3 from{-5.0f, 0.0f, -5.0f}, to{-5.0f, 0.0f, 5.0f};
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, from.x, 0.01f);
    EXPECT_NEAR(path.corners.back().z, to.z, 0.01f);
    int crossings = 0;
    for (size_t i = 1; i < path.corners.size(); ++i) {
      float x = CrossingX(path.corners[i - 1], path.corners[i]);
      if (std::isnan(x)) continue;
      ++crossings;
      EXPECT_GT(x, 3.0f + 0.45f);  // the gap, narrowed by the agent radius
      EXPECT_LT(x, 5.0f - 0.45f);
    }
    EXPECT_EQ(crossings, 1);
    EXPECT_GT(path.Length(), 2.0f * Vec3::Distance(from, {4.0f, 0.0f, 0.0f}) - 0.5f);
  }
}

TEST_F(NavMeshQuery, SamplePositionFindsTheNearestPointWithinTheRadius) {
  // Walkable to the agent radius (0.5 m) from each edge, give or take a voxel: |x|, |z| <= 4.5.
  Floor(0, 0, 10, 10);
  ASSERT_TRUE(Surface()->BuildNavMesh());
  const float h = MeshHeightAt(0, 0);
  EXPECT_NEAR(h, 0.0f, 0.11f);
  struct Case {
    Vector3 from;
    float maxDistance;
    bool found;
    Vector3 nearest;
  } cases[] = {
      {{1.0f, h, 2.0f}, 0.1f, true, {1.0f, h, 2.0f}},       // on the mesh
      {{0.0f, h + 1.0f, 0.0f}, 2.0f, true, {0.0f, h, 0.0f}},  // above it
      {{6.0f, h, 0.0f}, 2.0f, true, {4.5f, h, 0.0f}},        // beside an edge
      {{6.0f, h, -6.0f}, 3.0f, true, {4.5f, h, -4.5f}},      // off a corner
      {{-5.0f, h + 0.3f, 1.0f}, 1.0f, true, {-4.5f, h, 1.0f}},
      {{6.0f, h, 0.0f}, 1.3f, false, {}},                    // nearest point 1.5 m away
      {{6.0f, h, -6.0f}, 2.0f, false, {}},                   // in the box of 2 m but over 2.1 m away
      {{0.0f, h + 5.0f, 0.0f}, 3.0f, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from.x << "," << c.from.y << "," << c.from.z << " within "
                                    << c.maxDistance);
    NavMeshHit hit;
    ASSERT_EQ(NavMesh::SamplePosition(c.from, hit, c.maxDistance, NavMesh::AllAreas), c.found);
    EXPECT_EQ(hit.hit, c.found);
    if (!c.found) continue;
    EXPECT_NEAR(hit.position.x, c.nearest.x, kVoxel);
    EXPECT_NEAR(hit.position.y, c.nearest.y, 0.02f);
    EXPECT_NEAR(hit.position.z, c.nearest.z, kVoxel);
    EXPECT_NEAR(hit.distance, Vec3::Distance(c.from, hit.position), 1e-4f);
    EXPECT_NEAR(hit.distance, Vec3::Distance(c.from, c.nearest), 2 * kVoxel);
    EXPECT_EQ(hit.mask, 1 << NavMesh::kWalkableArea);
  }
}

TEST_F(NavMeshQuery, AreaMasksLimitQueriesToTheirAreas) {
  // Area 0 floors either side of a 2 m band of area 3 (-1 < x < 1).
  Floor(-5.5f, 0, 9, 10, 0.0f, 0);
  Floor(0, 0, 2, 10, 0.0f, 3);
  Floor(5.5f, 0, 9, 10, 0.0f, 0);
  ASSERT_TRUE(Surface()->BuildNavMesh());
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({0.2f, 0, 0}, hit, 0.5f, NavMesh::AllAreas));
  EXPECT_EQ(hit.mask, 1 << 3);
  ASSERT_TRUE(NavMesh::SamplePosition({0.2f, 0, 0}, hit, 5.0f, 1 << 0));
  EXPECT_EQ(hit.mask, 1 << 0);
  EXPECT_NEAR(hit.position.x, 1.0f, 0.01f);
  EXPECT_FALSE(NavMesh::SamplePosition({0.2f, 0, 0}, hit, 5.0f, 1 << 5));

  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-4, 0, 0}, {4, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_TRUE(NavMesh::CalculatePath({-4, 0, 0}, {4, 0, 0}, 1 << 0, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  EXPECT_NEAR(path.corners.back().x, -1.0f, 0.01f);

}

TEST_F(NavMeshQuery, CostlyAreasAreWalkedAroundWhenThereIsAWay) {
  // Area 0 floors either side of a band of area 3 (-1 < x < 1) that stops short of z = 2.
  Floor(-5.5f, 0, 9, 10, 0.0f, 0);
  Floor(5.5f, 0, 9, 10, 0.0f, 0);
  Floor(0, -1.5f, 2, 7, 0.0f, 3);
  Floor(0, 3.5f, 2, 3, 0.0f, 0);
  ASSERT_TRUE(Surface()->BuildNavMesh());
  auto farthestZ = [] {
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath({-4, 0, -3}, {4, 0, -3}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    float z = -1e9f;
    for (const Vector3& c : path.corners) z = std::max(z, c.z);
    return z;
  };
  EXPECT_NEAR(farthestZ(), -3.0f, 0.01f);  // straight across
  NavMesh::SetAreaCost(3, 20.0f);
  EXPECT_EQ(NavMesh::GetAreaCost(3), 20.0f);
  EXPECT_GT(farthestZ(), 1.9f);  // around the end of the band
  NavMesh::SetAreaCost(3, 1.0f);
  EXPECT_NEAR(farthestZ(), -3.0f, 0.01f);
}

TEST_F(NavMeshQuery, UnreachableTargetGivesAPartialPathToTheNearestReachablePoint) {
  Floor(0, 0, 10, 10);
  Floor(12, 0, 6, 6);  // an island 4 m beyond the first floor's edge
  ASSERT_TRUE(Surface()->BuildNavMesh());
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-3, 0, 0}, {12, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  ASSERT_FALSE(path.corners.empty());
  EXPECT_NEAR(path.corners.back().x, 4.5f, kVoxel);
  EXPECT_NEAR(path.corners.back().z, 0.0f, 0.01f);

  // Either end off the mesh: no path at all.
  EXPECT_FALSE(NavMesh::CalculatePath({-3, 0, 0}, {30, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners.empty());
  EXPECT_FALSE(NavMesh::CalculatePath({-3, 10, 0}, {0, 0, 0}, NavMesh::AllAreas, path));
}

TEST_F(NavMeshQuery, RaycastStopsAtWallsAndPassesGaps) {
  Floor(0, 0, 20, 20);
  Box({-3.5f, 1.0f, 0.0f}, {13.0f, 2.0f, 0.4f}, false);
  Box({7.5f, 1.0f, 0.0f}, {5.0f, 2.0f, 0.4f}, false);
  ASSERT_TRUE(Surface()->BuildNavMesh());
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::Raycast({-5, 0, -5}, {-5, 0, 5}, hit, NavMesh::AllAreas));
  EXPECT_TRUE(hit.hit);
  EXPECT_NEAR(hit.position.z, -0.7f, kVoxel);  // wall face at -0.2, less the agent radius
  EXPECT_NEAR(hit.distance, Vec3::Distance({-5, hit.position.y, -5}, hit.position), 0.01f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 0.01f);

  EXPECT_FALSE(NavMesh::Raycast({4, 0, -5}, {4, 0, 5}, hit, NavMesh::AllAreas));
  EXPECT_FALSE(hit.hit);
  EXPECT_NEAR(hit.position.z, 5.0f, 0.01f);
}

TEST_F(NavMeshQuery, TrianglesGivenInCodeBuildAWalkableMesh) {
  // A 10 x 10 quad; a steep ramp beside it is too steep to walk.
  std::vector<Vector3> v = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5},
                            {5, 0, -5},  {9, 8, -5}, {9, 8, 5}, {5, 0, 5}};
  std::vector<int> idx = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7};
  ASSERT_TRUE(NavMesh::Build(v, idx));
  EXPECT_TRUE(NavMesh::hasData());
  const NavMeshTriangulation& tri = NavMesh::CalculateTriangulation();
  ASSERT_FALSE(tri.indices.empty());
  ASSERT_EQ(tri.indices.size(), tri.areas.size() * 3);
  float area = 0.0f, maxX = -1e9f;
  for (size_t t = 0; t < tri.indices.size(); t += 3) {
    const Vector3 &a = tri.vertices[size_t(tri.indices[t])], &b = tri.vertices[size_t(tri.indices[t + 1])],
                  &c = tri.vertices[size_t(tri.indices[t + 2])];
    area += 0.5f * glm::length(glm::cross(b - a, c - a));
    maxX = std::max({maxX, a.x, b.x, c.x});
    EXPECT_EQ(tri.areas[t / 3], NavMesh::kWalkableArea);
  }
  EXPECT_GT(area, (9.0f - 2 * kVoxel) * (9.0f - 2 * kVoxel));
  EXPECT_LT(area, 9.0f * 9.0f + 0.01f);
  EXPECT_LT(maxX, 5.0f);
  NavMeshPath path;
  EXPECT_TRUE(NavMesh::CalculatePath({-4, 0, -4}, {4, 0, 4}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);

  NavMesh::RemoveAllNavMeshData();
  EXPECT_FALSE(NavMesh::hasData());
  EXPECT_TRUE(NavMesh::CalculateTriangulation().indices.empty());
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.0f, NavMesh::AllAreas));
}

TEST_F(NavMeshQuery, NothingWalkableFailsTheBuild) {
  LogCapture log;
  Box({0, 1, 0}, {4, 2, 4}, false);  // an obstacle only
  EXPECT_FALSE(Surface()->BuildNavMesh());
  EXPECT_FALSE(NavMesh::hasData());
  EXPECT_FALSE(NavMesh::Build({}, {}));
  EXPECT_GE(log.Count(LogLevel::Warning, "NavMesh build failed"), 2);
}

}  // namespace
