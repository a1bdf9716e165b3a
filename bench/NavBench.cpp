// 50 agents crossing an arena with pillars, back and forth: our NavMeshAgent step for all of them
// against the raw crowd update for the same agents on the same mesh, measured in the same run,
// and the heap allocations of our step in steady state.
//
//   NavBench [google-benchmark flags]
//
// Prints one line per benchmark, then the ratios (goal: ours <= 1.3x raw) and allocations per
// frame (goal: 0).
#include <DetourCommon.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"

// ---------------------------------------------------------------- counting allocator

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
void* Allocate(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

constexpr int kAgents = 50;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kSide = 18.0f;  // agents walk between x = -18 and x = +18

// A 40 x 40 floor with a 5 x 5 grid of 1.5 m pillars.
void BuildArena() {
  Engine::Reset();
  auto box = [](Vector3 c, Vector3 s, bool walkable) {
    GameObject* go = GameObject::Create("Box");
    go->transform()->SetPosition(c);
    auto* src = go->AddComponent<NavMeshSource>();
    src->size = s;
    src->walkable = walkable;
  };
  box({0, -0.1f, 0}, {40, 0.2f, 40}, true);
  for (int i = -2; i <= 2; ++i)
    for (int j = -2; j <= 2; ++j) box({6.0f * float(i), 1.0f, 6.0f * float(j) + 3.0f}, {1.5f, 2.0f, 1.5f}, false);
  GameObject::Create("NavMesh")->AddComponent<NavMeshSurface>()->BuildNavMesh();
}

Vector3 Start(int i) { return {i % 2 ? -kSide + 1.5f : -kSide, 0.0f, -17.5f + 1.45f * float(i / 2)}; }
Vector3 Mirror(const Vector3& p) { return {-p.x, p.y, p.z}; }
float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// ---- ours: NavMeshAgent components stepped by NavMesh::UpdateAgents ----
struct Ours {
  std::vector<NavMeshAgent*> agents;
  std::vector<Vector3> goals;
  bool readLikeTheGame = false;
  void Setup() {
    BuildArena();
    for (int i = 0; i < kAgents; ++i) {
      GameObject* go = GameObject::Create("Agent");
      go->transform()->SetPosition(Start(i));
      auto* a = go->AddComponent<NavMeshAgent>();
      agents.push_back(a);
      goals.push_back(Mirror(Start(i)));
      a->SetDestination(goals.back());
    }
  }
  // Arrival is checked as the raw crowd checks it (straight distance), so both loops do the same work.
  void Frame() {
    NavMesh::UpdateAgents(kDt);
    if (readLikeTheGame)
      for (NavMeshAgent* a : agents) {  // what an enemy's controller reads every frame
        benchmark::DoNotOptimize(a->remainingDistance());
        benchmark::DoNotOptimize(a->desiredVelocity());
        benchmark::DoNotOptimize(a->path().corners.size());
        a->SetNextPosition(a->nextPosition());
      }
    for (size_t i = 0; i < agents.size(); ++i)
      if (Flat(agents[i]->nextPosition(), goals[i]) < 0.5f) {
        goals[i] = Mirror(goals[i]);
        agents[i]->SetDestination(goals[i]);
      }
  }
};

// ---- raw: a crowd of our own on the same mesh, same parameters ----
struct Raw {
  dtCrowd* crowd = nullptr;
  dtNavMeshQuery* query = nullptr;
  std::vector<int> ids;
  std::vector<Vector3> goals;
  bool wallsOutOfAvoidance = false;  // do what NavMeshAgent does with walls, by hand

  void Setup(bool walls) {
    wallsOutOfAvoidance = walls;
    BuildArena();
    dtNavMesh* mesh = NavWorld::Get().mesh();
    query = dtAllocNavMeshQuery();
    query->init(mesh, 4096);
    crowd = dtAllocCrowd();
    crowd->init(64, NavWorld::kCrowdAgentRadius, mesh);
    dtObstacleAvoidanceParams p{};
    p.velBias = 0.4f, p.weightDesVel = 2.0f, p.weightCurVel = 0.75f, p.weightSide = 0.75f, p.weightToi = 2.5f;
    p.horizTime = 2.5f, p.gridSize = 33, p.adaptiveDivs = 7, p.adaptiveRings = 3, p.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(3, &p);
    crowd->getEditableFilter(0)->setIncludeFlags(0xffff);
    for (int i = 0; i < kAgents; ++i) {
      dtCrowdAgentParams ap{};
      ap.radius = 0.5f, ap.height = 2.0f, ap.maxAcceleration = 8.0f, ap.maxSpeed = 3.5f;
      ap.collisionQueryRange = 6.0f, ap.pathOptimizationRange = 15.0f, ap.separationWeight = 4.0f * 50.0f / 99.0f;
      ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
      ap.obstacleAvoidanceType = 3;
      Vector3 s = Start(i);
      ids.push_back(crowd->addAgent(&s.x, &ap));
      goals.push_back(Mirror(s));
      Request(i);
    }
  }
  void Request(int i) {
    float nearest[3];
    dtPolyRef ref = 0;
    const float ext[3] = {2, 2, 2};
    query->findNearestPoly(&goals[size_t(i)].x, ext, crowd->getFilter(0), &ref, nearest);
    crowd->requestMoveTarget(ids[size_t(i)], ref, nearest);
  }
  void Frame() {
    if (wallsOutOfAvoidance)
      for (int id : ids) {
        dtCrowdAgent* ag = crowd->getEditableAgent(id);
        if (dtVdist2DSqr(ag->npos, ag->boundary.getCenter()) > 0.75f * 0.75f ||
            !ag->boundary.isValid(query, crowd->getFilter(0)))
          ag->boundary.update(ag->corridor.getFirstPoly(), ag->npos, 0.01f, query, crowd->getFilter(0));
      }
    crowd->update(kDt, nullptr);
    for (size_t i = 0; i < ids.size(); ++i) {
      const dtCrowdAgent* ag = crowd->getAgent(ids[i]);
      if (dtVdist2D(ag->npos, &goals[i].x) < 0.5f) {
        goals[i] = Mirror(goals[i]);
        Request(int(i));
      }
    }
  }
  ~Raw() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
  }
};

constexpr int kWarmup = 120;

void BM_RawCrowd(benchmark::State& state) {
  Raw raw;
  raw.Setup(false);
  for (int f = 0; f < kWarmup; ++f) raw.Frame();
  for (auto _ : state) raw.Frame();
}
BENCHMARK(BM_RawCrowd)->Unit(benchmark::kMicrosecond)->Repetitions(3);

void BM_RawCrowdWallsOutOfAvoidance(benchmark::State& state) {
  Raw raw;
  raw.Setup(true);
  for (int f = 0; f < kWarmup; ++f) raw.Frame();
  for (auto _ : state) raw.Frame();
}
BENCHMARK(BM_RawCrowdWallsOutOfAvoidance)->Unit(benchmark::kMicrosecond)->Repetitions(3);

void BM_NavMeshAgents(benchmark::State& state) {
  Ours ours;
  ours.Setup();
  for (int f = 0; f < kWarmup; ++f) ours.Frame();
  for (auto _ : state) ours.Frame();
  Engine::Reset();
}
BENCHMARK(BM_NavMeshAgents)->Unit(benchmark::kMicrosecond)->Repetitions(3);

// Keeps the fastest repetition of each benchmark (the least disturbed by the machine).
class Collector : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> best;  // microseconds per frame
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      std::string name = r.run_name.function_name;
      double t = r.GetAdjustedRealTime();
      auto it = best.find(name);
      if (it == best.end() || t < it->second) best[name] = t;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const double raw = reporter.best["BM_RawCrowd"];
  const double rawWalls = reporter.best["BM_RawCrowdWallsOutOfAvoidance"];
  const double ours = reporter.best["BM_NavMeshAgents"];
  if (raw > 0 && ours > 0) {
    std::printf("\n%d agents, per frame: NavMeshAgent %.1f us, raw dtCrowd::update %.1f us", kAgents, ours, raw);
    if (rawWalls > 0) std::printf(", raw with walls out of avoidance %.1f us", rawWalls);
    std::printf("\nratio NavMeshAgent / raw crowd: %.2fx (goal <= 1.3x)\n", ours / raw);
    if (rawWalls > 0) std::printf("ratio NavMeshAgent / raw crowd doing the same wall handling: %.2fx\n", ours / rawWalls);
  }

  // Steady state: the same walk for 10 s after a warm-up, also reading what game code reads,
  // counting every allocation.
  Ours steady;
  steady.Setup();
  steady.readLikeTheGame = true;
  for (int f = 0; f < 300; ++f) steady.Frame();
  constexpr int kFrames = 600;
  g_allocations = 0;
  g_counting = true;
  for (int f = 0; f < kFrames; ++f) steady.Frame();
  g_counting = false;
  std::printf("heap allocations per frame in steady state: %.2f (%ld in %d frames; goal 0)\n",
              double(g_allocations.load()) / kFrames, g_allocations.load(), kFrames);
  Engine::Reset();
  return 0;
}
