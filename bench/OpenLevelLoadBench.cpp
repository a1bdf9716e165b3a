// Loading the gameplay scene in open mode at level 4 (the final ring), headless: the scene read and
// built from its files, the level switched on, and the first frame, in which the level's navigation
// mesh is made. Three ways, in turn in the same run:
//   - cold: no mesh kept anywhere, so the first frame runs the navigation builder (the baseline);
//   - disk: the mesh is read from the navigation cache folder (every start after the first);
//   - memory: the mesh is still in memory from the run before (Next and Restart in one session).
// Prints the median of each and the ratio of the cold load to the cached ones.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMesh.h"
#include "engine/prefs/Prefs.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kLevel = 4;

enum class Cache { Cold, Disk, Memory };

std::string CacheFolder() {
  static const std::string folder =
      (std::filesystem::temp_directory_path() / ("brawler-bench-navcache-" + std::to_string(::getpid()))).string();
  return folder;
}

/// One load; the time from the start of the scene load to the end of the first frame, in ms.
/// `ok` is false when the level did not come up with a navigation mesh.
double LoadOnce(Cache cache, bool& ok) {
  Engine::Reset();
  Assets::Clear();
  NavMesh::RemoveAllNavMeshData();
  if (cache != Cache::Memory) NavMesh::ClearCache();
  NavMesh::SetCacheFolder(cache == Cache::Cold ? "" : CacheFolder());
  SceneManager::deterministic = true;
  Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  Prefs::SetString("SelectedMode", "OpenMode");
  Prefs::SetInt("SelectedLevel", kLevel);
  const int builtBefore = NavMesh::buildCount();
  auto t0 = std::chrono::steady_clock::now();
  std::string error;
  ok = SceneManager::LoadSceneNow("GamePlay", error);
  if (ok) Engine::Frame(kDt);
  auto t1 = std::chrono::steady_clock::now();
  if (!ok) std::fprintf(stderr, "%s\n", error.c_str());
  ok = ok && NavMesh::hasData() && ((NavMesh::buildCount() > builtBefore) == (cache == Cache::Cold));
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
  return v[v.size() / 2];
}

struct Result {
  double cold = 0, disk = 0, memory = 0;
} g_result;

void BM_OpenLevelFourLoad(benchmark::State& state) {
  bool ok = true;
  std::filesystem::remove_all(CacheFolder());
  LoadOnce(Cache::Disk, ok);  // writes the mesh into the cache folder (and warms the file cache)
  std::vector<double> cold, disk, memory;
  for (auto _ : state) {
    cold.push_back(LoadOnce(Cache::Cold, ok));
    disk.push_back(LoadOnce(Cache::Disk, ok));
    LoadOnce(Cache::Disk, ok);  // the mesh into memory for the next one
    memory.push_back(LoadOnce(Cache::Memory, ok));
    if (!ok) {
      state.SkipWithError("level 4 did not load with its navigation mesh the way it was asked to");
      break;
    }
  }
  Engine::Reset();
  std::filesystem::remove_all(CacheFolder());
  if (!ok || cold.empty()) return;
  g_result = {Median(cold), Median(disk), Median(memory)};
  state.counters["cold_ms"] = g_result.cold;
  state.counters["disk_ms"] = g_result.disk;
  state.counters["memory_ms"] = g_result.memory;
  state.counters["cold_to_disk"] = g_result.cold / g_result.disk;
}

}  // namespace

BENCHMARK(BM_OpenLevelFourLoad)->Unit(benchmark::kMillisecond)->Iterations(7);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (g_result.disk > 0)
    std::printf("GamePlay scene, open mode, level 4, load and first frame: %.0f ms with the navigation mesh from the "
                "cache folder (goal <= 1000 ms), %.0f ms with it still in memory, %.0f ms building it (no cache): "
                "%.2fx and %.2fx faster with the cache\n",
                g_result.disk, g_result.memory, g_result.cold, g_result.cold / g_result.disk,
                g_result.cold / g_result.memory);
  benchmark::Shutdown();
  return 0;
}
