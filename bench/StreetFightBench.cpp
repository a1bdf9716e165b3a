// Street-fight level 0 with its largest wave (four enemies) fighting the player, headless: the
// cost of a whole frame and its heap allocations, against an empty engine frame in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "AllocCounter.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "streetfight/EnemyWaveSystem.h"
#include "streetfight/HealthSystem.h"

using namespace engine;

namespace {

bool LoadLargestWave() {
  Engine::Reset();
  Assets::Clear();
  SceneManager::deterministic = true;
  Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  Prefs::SetString("SelectedMode", "StreetFight");
  Prefs::SetInt("SelectedLevel", 0);
  std::string error;
  if (!SceneManager::LoadSceneNow("GamePlay", error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  Engine::Frame(1.0f / 60.0f);
  auto* waves = World::FindObjectOfType<EnemyWaveSystem>();
  GameObject* player = GameObject::FindWithTag("Player");
  if (!waves || !player) return false;
  // Straight to the last area: its four enemies against a player who cannot fall.
  waves->DisableAllEnemies();
  waves->currentWave = int(waves->EnemyWaves.size()) - 1;
  waves->StartNewWave();
  player->transform()->SetPosition(Vector3(-38.0f, 0.0f, 0.0f));
  if (auto* h = player->GetComponent<HealthSystem>()) h->invulnerable = true;
  for (int i = 0; i < 240; ++i) Engine::Frame(1.0f / 60.0f);  // the fight is on
  return true;
}

void BM_EmptyEngineFrame(benchmark::State& state) {
  Engine::Reset();
  for (auto _ : state) Engine::Frame(1.0f / 60.0f);
}

void BM_LevelZeroLargestWave(benchmark::State& state) {
  if (!LoadLargestWave()) {
    state.SkipWithError("level 0 did not load");
    return;
  }
  long before = bench::Allocations();
  long frames = 0;
  for (auto _ : state) {
    Engine::Frame(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench::Allocations() - before) / double(frames);
}

}  // namespace

BENCHMARK(BM_EmptyEngineFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelZeroLargestWave)->Unit(benchmark::kMillisecond)->Iterations(1200)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  struct Reporter : benchmark::ConsoleReporter {
    double empty = 0, level = 0;
    void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      for (auto& r : runs) {
        if (r.benchmark_name().find("Empty") != std::string::npos) empty = r.GetAdjustedRealTime();
        if (r.benchmark_name().find("LargestWave") != std::string::npos && r.benchmark_name().find("median") != std::string::npos)
          level = r.GetAdjustedRealTime();
      }
    }
  } rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  if (rep.empty > 0 && rep.level > 0)
    std::printf("level 0, largest wave: %.3f ms per frame (median), %.1fx an empty engine frame (%.4f ms)\n", rep.level,
                rep.level / rep.empty, rep.empty);
  benchmark::Shutdown();
  return 0;
}
