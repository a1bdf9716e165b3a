// Building a level's mesh from its marked geometry: what is gathered, when, and the cache.
#include "NavLevel.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/nav/NavMeshPath.h"

using namespace engine;
using namespace nav_testing;

namespace {

class NavMeshSurfaceBuild : public NavTest {};

// A level: a floor cut in two by a wall with a gap at 3 < x < 5.
void Level() {
  Floor(0, 0, 20, 20);
  Box({-3.5f, 1.0f, 0.0f}, {13.0f, 2.0f, 0.4f}, false);
  Box({7.5f, 1.0f, 0.0f}, {5.0f, 2.0f, 0.4f}, false);
}

float PathLength(const Vector3& a, const Vector3& b) {
  NavMeshPath path;
  EXPECT_TRUE(NavMesh::CalculatePath(a, b, NavMesh::AllAreas, path));
  return path.Length();
}

TEST_F(NavMeshSurfaceBuild, BuildsAtFirstUseAfterItIsEnabled) {
  const int builds = NavMesh::buildCount();
  NavMeshSurface* surface = Surface();
  Level();  // sources added after the surface: still gathered, since nothing asked yet
  EXPECT_EQ(NavMesh::buildCount(), builds);
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0, -5}, hit, 1.0f, NavMesh::AllAreas));
  EXPECT_EQ(NavMesh::buildCount(), builds + 1);
  EXPECT_GT(PathLength({-5, 0, -5}, {-5, 0, 5}), 18.0f);  // the wall was in it

  surface->SetEnabled(false);
  EXPECT_FALSE(NavMesh::hasData());
  surface->SetEnabled(true);  // the same input again: from memory
  Frames(1);
  EXPECT_TRUE(NavMesh::hasData());
  EXPECT_EQ(NavMesh::buildCount(), builds + 1);
}

TEST_F(NavMeshSurfaceBuild, SameGeometryIsNotBuiltTwice) {
  const int builds = NavMesh::buildCount();
  Level();
  NavMeshSurface* surface = Surface();
  ASSERT_TRUE(surface->BuildNavMesh());
  ASSERT_TRUE(surface->BuildNavMesh());
  EXPECT_EQ(NavMesh::buildCount(), builds + 1);

  // The level is unloaded and loaded again: new objects, same geometry.
  Engine::Reset();
  EXPECT_FALSE(NavMesh::hasData());
  Level();
  ASSERT_TRUE(Surface()->BuildNavMesh());
  EXPECT_EQ(NavMesh::buildCount(), builds + 1);
  EXPECT_GT(PathLength({-5, 0, -5}, {-5, 0, 5}), 18.0f);

  // Changed geometry or settings build anew; going back to a known one does not.
  GameObject* crate = Box({-5, 0.5f, -5}, {1, 1, 1}, false);
  ASSERT_TRUE(Surface()->BuildNavMesh());
  EXPECT_EQ(NavMesh::buildCount(), builds + 2);
  crate->transform()->SetPosition({5, 0.5f, -5});
  ASSERT_TRUE(Surface()->BuildNavMesh());
  EXPECT_EQ(NavMesh::buildCount(), builds + 3);
  NavMeshSurface* wide = Surface();
  wide->agentRadius = 0.8f;
  ASSERT_TRUE(wide->BuildNavMesh());
  EXPECT_EQ(NavMesh::buildCount(), builds + 4);
  crate->transform()->SetPosition({-5, 0.5f, -5});
  ASSERT_TRUE(Surface()->BuildNavMesh());
  EXPECT_EQ(NavMesh::buildCount(), builds + 4);

  NavMesh::ClearCache();
  ASSERT_TRUE(wide->BuildNavMesh());
  EXPECT_EQ(NavMesh::buildCount(), builds + 5);
}

TEST_F(NavMeshSurfaceBuild, GathersOnlyActiveSourcesOfItsScene) {
  Floor(0, 0, 20, 20);
  GameObject* wall = Box({0, 1, 0}, {20, 2, 0.4f}, false);  // closes the floor completely
  wall->SetActive(false);
  Scene* other = World::CreateScene("Other");
  GameObject* elsewhere = GameObject::Create("Elsewhere", other);
  auto* s = elsewhere->AddComponent<NavMeshSource>();
  s->size = {20, 2, 0.4f};
  s->walkable = false;
  ASSERT_TRUE(Surface()->BuildNavMesh());
  EXPECT_NEAR(PathLength({0, 0, -5}, {0, 0, 5}), 10.0f, 0.1f);

  wall->SetActive(true);
  ASSERT_TRUE(Surface()->BuildNavMesh());
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
}

TEST_F(NavMeshSurfaceBuild, SettingsShapeTheWalkableArea) {
  // A 1 m step and a 1.5 m high gap under a slab: the agent climbs and fits only with matching settings.
  Floor(0, 0, 10, 10);
  Floor(0, 7.5f, 10, 5, 0.35f);                     // a 0.35 m step up, beyond z = 5
  Box({-3, 1.75f, 0}, {4, 0.5f, 4}, false);         // a slab 1.5 m above the floor
  struct Case {
    float climb, height;
    bool stepReachable, underSlabWalkable;
  } cases[] = {{0.4f, 2.0f, true, false}, {0.3f, 2.0f, false, false}, {0.4f, 1.4f, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "climb " << c.climb << " height " << c.height);
    NavMeshSurface* surface = Surface();
    surface->maxClimb = c.climb;
    surface->agentHeight = c.height;
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {0, 0.35f, 8}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status == NavMeshPathStatus::PathComplete, c.stepReachable);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({-3, 0, 0}, hit, 3.0f, NavMesh::AllAreas));
    EXPECT_EQ(hit.distance < 0.2f, c.underSlabWalkable);
    Destroy(surface->gameObject());
    Frames(1);
  }
}

// Built off the main thread and kept on disk: the switches are process-wide, so each test
// puts them back.
class NavMeshSurfaceStore : public NavTest {
protected:
  void SetUp() override {
    NavTest::SetUp();
    folder = std::filesystem::temp_directory_path() /
             ("brawler-navcache-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
  }
  void TearDown() override {
    NavMesh::SetBuildInBackground(false);
    NavMesh::SetCacheFolder("");
    std::filesystem::remove_all(folder);
    NavTest::TearDown();
  }
  std::filesystem::path folder;
};

TEST_F(NavMeshSurfaceStore, ABackgroundBuildLetsFramesRunAndArrivesWhole) {
  NavMesh::SetBuildInBackground(true);
  const int builds = NavMesh::buildCount();
  Level();
  Surface();
  int frames = 0;
  for (; frames < 3000; ++frames) {
    Frames(1);
    if (!NavMesh::isBuilding()) break;
    EXPECT_FALSE(NavMesh::hasData()) << "no half-made mesh while it builds";
    float p = NavMesh::buildProgress();
    EXPECT_TRUE(p >= 0.0f && p <= 1.0f) << p;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(NavMesh::isBuilding()) << "still building after " << frames << " frames";
  EXPECT_EQ(NavMesh::buildProgress(), 1.0f);
  ASSERT_TRUE(NavMesh::hasData());
  EXPECT_EQ(NavMesh::buildCount(), builds + 1);
  EXPECT_GT(PathLength({-5, 0, -5}, {-5, 0, 5}), 18.0f);  // the wall was in it

  // A surface that goes away while its build runs leaves nothing behind.
  Engine::Reset();
  NavMesh::RemoveAllNavMeshData();
  NavMesh::ClearCache();
  Level();
  NavMeshSurface* gone = Surface();
  Frames(1);
  World::Destroy(gone->gameObject());
  Frames(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Frames(2);
  EXPECT_FALSE(NavMesh::isBuilding());
  EXPECT_FALSE(NavMesh::hasData());
}

TEST_F(NavMeshSurfaceStore, ASecondRunLoadsTheMeshFromDiskAndADamagedFileIsRebuilt) {
  NavMesh::SetCacheFolder(folder.string());
  Level();
  NavMeshSurface* surface = Surface();
  const int builds = NavMesh::buildCount();
  ASSERT_TRUE(surface->BuildNavMesh());
  EXPECT_EQ(NavMesh::buildCount(), builds + 1);
  std::vector<std::filesystem::path> files;
  for (auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u) << "one file, no temporary left";
  const auto file = files[0];
  const auto size = std::filesystem::file_size(file);

  auto rebuild = [&] {
    NavMesh::RemoveAllNavMeshData();
    NavMesh::ClearCache();  // as a new run: nothing in memory
    return surface->BuildNavMesh();
  };
  ASSERT_TRUE(rebuild());
  EXPECT_EQ(NavMesh::buildCount(), builds + 1) << "read from disk, not built";
  EXPECT_GT(PathLength({-5, 0, -5}, {-5, 0, 5}), 18.0f);

  struct Damage {
    const char* what;
    void (*apply)(const std::filesystem::path&, uintmax_t);
  } damages[] = {
      {"cut short", [](const std::filesystem::path& f, uintmax_t n) { std::filesystem::resize_file(f, n / 2); }},
      {"a byte of the mesh changed",
       [](const std::filesystem::path& f, uintmax_t n) {
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekg(std::streamoff(n - 10));
         char c = 0;
         io.get(c);
         io.seekp(std::streamoff(n - 10));
         io.put(char(c ^ 0x5A));
       }},
      {"not a mesh file", [](const std::filesystem::path& f, uintmax_t) { std::ofstream(f, std::ios::trunc) << "hello"; }},
      {"empty", [](const std::filesystem::path& f, uintmax_t) { std::ofstream(f, std::ios::trunc); }},
  };
  int expected = builds + 1;
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    d.apply(file, size);
    LogCapture log;
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(NavMesh::buildCount(), ++expected) << "rebuilt, not trusted";
    EXPECT_EQ(log.Count(LogLevel::Warning, "NavMesh cache"), 1);
    EXPECT_GT(PathLength({-5, 0, -5}, {-5, 0, 5}), 18.0f);
    EXPECT_EQ(std::filesystem::file_size(file), size) << "written again whole";
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(NavMesh::buildCount(), expected) << "the rewritten file is trusted";
  }

  // A folder that cannot be written: the mesh still builds, the problem is said.
  NavMesh::SetCacheFolder("/proc/no-such-place/navcache");
  LogCapture log;
  ASSERT_TRUE(rebuild());
  EXPECT_EQ(log.Count(LogLevel::Warning, "NavMesh cache: cannot write"), 1);
}

}  // namespace
