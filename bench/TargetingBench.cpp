// The target search of open mode: 20 registered enemies round a turning player, each with its
// health, attack permission and target point; one search measures them against the camera,
// filters and orders the candidates, chooses the current target and grants the one attacker.
// Measured against the same arithmetic on plain arrays (projection, ground-plane angle,
// distance, the two stable sorts) in the same run, and the heap allocations per search.
//
//   TargetingBench [google-benchmark flags]
//
// Prints one line per benchmark, then: our search, the raw baseline, their ratio (goal <= 4x)
// and allocations per search (goal 0).
#include "AllocCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "character/tHealthController.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "opponents/skTargetManager.h"
#include "shell/CustomEnemyManager.h"

using namespace engine;
using com::skelmor::games::skTarget;
using com::skelmor::games::skTargetManager;

namespace {

constexpr int kEnemies = 20;

Vector3 EnemyAt(int i) {
  const float a = 6.2831853f * float(i) / float(kEnemies);
  const float r = 4.0f + 1.5f * float(i % 5);
  return {std::cos(a) * r, 0.0f, std::sin(a) * r};
}

// The real search on engine objects. Setup must run before Search, which uses the three pointers
// unchecked; they point into the world that Engine::Reset clears.
struct Ours {
  skTargetManager* manager = nullptr;
  Transform* player = nullptr;
  Transform* camera = nullptr;
  int frame = 0;
  void Setup() {
    Engine::Reset();
    player = GameObject::Create("Player")->transform();
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    camera = cam->transform();
    manager = GameObject::Create("Targets")->AddComponent<skTargetManager>();
    manager->SetPlayer(player, {0, 1.6f, 0});
    for (int i = 0; i < kEnemies; ++i) {
      GameObject* body = GameObject::Create("Enemy");
      body->transform()->SetPosition(EnemyAt(i));
      body->AddComponent<Tarnell::tHealthController>();
      body->AddComponent<CustomEnemyManager>();
      GameObject* point = GameObject::Create("Target");
      point->transform()->SetParent(body->transform());
      point->transform()->SetLocalPosition({0, 1.2f, 0});
      point->AddComponent<skTarget>()->debugMode = false;
    }
    Engine::Frame(1.0f / 60.0f);
    // Warm-up: these searches turn the player through 300 degrees before a caller starts timing or
    // counting allocations.
    for (int i = 0; i < 200; ++i) Search();
  }
  void Search() {
    // Turns 1.5 degrees per search, a full circle every 240, so successive searches face different
    // enemies.
    const float yaw = float(frame++) * 1.5f;
    player->SetEulerAngles({0, yaw, 0});
    // The player must be turned first, because the camera is placed 3 units behind along the
    // player's new forward direction.
    camera->SetPositionAndRotation(player->position() + Vector3(0, 1.6f, 0) - player->forward() * 3.0f,
                                   Quat::Euler(0, yaw, 0));
    manager->FindTarget();
  }
};

// The same measurements and orderings on plain data.
struct Raw {
  struct Item {
    Vector3 point, root;
    float angle, distance;
    bool onScreen;
  };
  std::vector<Item> items, candidates;
  int frame = 0;
  // Call once per object: items is only appended to, and the reserve for candidates covers just
  // kEnemies entries.
  void Setup() {
    for (int i = 0; i < kEnemies; ++i) items.push_back({EnemyAt(i) + Vector3(0, 1.2f, 0), EnemyAt(i), 0, 0, false});
    candidates.reserve(kEnemies);
  }
  void Search() {
    const float yaw = float(frame++) * 1.5f * 0.0174533f;
    const Vector3 fwd{std::sin(yaw), 0, std::cos(yaw)};
    const Vector3 eye = Vector3(0, 1.6f, 0) - fwd * 3.0f;
    const Matrix4x4 view = glm::lookAt(eye, eye + fwd, Vector3(0, 1, 0));
    const Matrix4x4 vp = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f) * view;
    candidates.clear();
    for (Item& it : items) {
      const glm::vec4 c = vp * glm::vec4(it.point, 1);
      // The w test comes first: a point behind the eye has negative w, and dividing by it could
      // put the point inside the -1 to 1 range.
      it.onScreen = c.w > 0 && std::fabs(c.x / c.w) <= 1 && std::fabs(c.y / c.w) <= 1;
      it.distance = glm::length(it.root);
      const float dx = it.point.x - eye.x, dz = it.point.z - eye.z;
      // Rounding can push the cosine just past 1, where acos gives NaN and would upset the sort,
      // hence the clamp. At yaw 0 the eye is at z -3, so enemy 0 at (4, 0) gives 3 / 5, about 53
      // degrees: within 90, yet off screen at this field of view.
      it.angle = std::acos(std::clamp((fwd.x * dx + fwd.z * dz) / std::sqrt(dx * dx + dz * dz), -1.0f, 1.0f)) * 57.29578f;
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.angle < b.angle; });
    for (const Item& it : items)
      if (it.onScreen && it.distance <= 50 && it.angle <= 90) candidates.push_back(it);
    // Being stable, this sort leaves candidates at equal distance in the angle order made above.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Item& a, const Item& b) { return a.distance < b.distance; });
    // Keeps the compiler from dropping the work as unused.
    benchmark::DoNotOptimize(candidates.data());
  }
};

void BM_TargetSearch(benchmark::State& state) {
  Ours ours;
  ours.Setup();
  for (auto _ : state) ours.Search();
  Engine::Reset();
}
BENCHMARK(BM_TargetSearch)->Unit(benchmark::kMicrosecond)->Repetitions(3);

void BM_RawSearch(benchmark::State& state) {
  Raw raw;
  raw.Setup();
  for (auto _ : state) raw.Search();
}
BENCHMARK(BM_RawSearch)->Unit(benchmark::kMicrosecond)->Repetitions(3);

// Keeps the fastest repetition of each benchmark for the ratio in main. Aggregate rows such as
// mean and median are skipped, as are failed runs. The key is the bare function name, without the
// repetition suffix.
class Collector : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> best;  // microseconds per search
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const double t = r.GetAdjustedRealTime();
      auto it = best.find(r.run_name.function_name);
      if (it == best.end() || t < it->second) best[r.run_name.function_name] = t;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  Debug::SetEcho(false);
  Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // A benchmark left out by a command-line filter reads as 0 here, and then no ratio is printed.
  const double ours = reporter.best["BM_TargetSearch"], raw = reporter.best["BM_RawSearch"];
  if (ours > 0 && raw > 0)
    std::printf("\n%d enemies, per search: %.2f us, raw arithmetic %.2f us; ratio %.2fx (goal <= 4x)\n", kEnemies, ours,
                raw, ours / raw);
  // Allocations are counted in a separate pass, so neither Setup nor the benchmark library adds to
  // them. The 600 searches make two and a half turns.
  Ours steady;
  steady.Setup();
  constexpr int kSearches = 600;
  const long before = bench::Allocations();
  for (int i = 0; i < kSearches; ++i) steady.Search();
  const long allocs = bench::Allocations() - before;
  // The raw count is printed too, since 2 allocations in 600 searches would round to 0.00.
  std::printf("heap allocations per search: %.2f (%ld in %d searches; goal 0)\n", double(allocs) / kSearches, allocs,
              kSearches);
  Engine::Reset();
  return 0;
}
