// Street-fight level 0 with its largest wave (four enemies) fighting the player, headless: the
// cost of a whole frame and its heap allocations, against an empty engine frame in the same run.
// Both sides fight: the player punches through the keyboard path every 12 frames, the enemies
// attack; health is topped up so nobody dies and the fight stays steady.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "AllocCounter.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "streetfight/EnemyWaveSystem.h"
#include "streetfight/HealthSystem.h"

using namespace engine;

namespace {

std::vector<HealthSystem*> g_fighters;
long g_damage = 0;

// One frame of the fight: a punch press or release when due, then the frame, then fresh health.
void FightFrame(long frame) {
  if (frame % 12 == 0) Input::InjectKey(KeyCode::J, true);
  if (frame % 12 == 2) Input::InjectKey(KeyCode::J, false);
  Engine::Frame(1.0f / 60.0f);
  for (HealthSystem* h : g_fighters) {
    g_damage += h->MaxHp - h->CurrentHp;
    h->CurrentHp = h->MaxHp;
  }
}

// Level `level` straight at its last area, with the enemies of wave `alsoWave` (-1: none) joining
// the last wave's; 30 s of fighting in, so the pools hold as many effects as ever overlap.
bool LoadFight(int level, int alsoWave) {
  Engine::Reset();
  Assets::Clear();
  SceneManager::deterministic = true;
  Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  Prefs::SetString("SelectedMode", "StreetFight");
  Prefs::SetInt("SelectedLevel", level);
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
  if (alsoWave >= 0 && alsoWave < waves->currentWave) {
    auto& joining = waves->EnemyWaves[size_t(alsoWave)].EnemyList;
    auto& last = waves->EnemyWaves.back().EnemyList;
    last.insert(last.end(), joining.begin(), joining.end());
    joining.clear();
  }
  waves->StartNewWave();
  player->transform()->SetPosition(Vector3(-38.0f, 0.0f, 0.0f));
  Engine::Frame(1.0f / 60.0f);
  g_fighters.clear();
  World::FindObjectsOfType<HealthSystem>(g_fighters);
  // 30 s in: the fight is on and the pools hold as many effects, sounds and icons as ever
  // overlap (reused from then on)
  for (int i = 0; i < 1800; ++i) FightFrame(i);
  return true;
}

bool LoadLargestWave() { return LoadFight(0, -1); }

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
  g_damage = 0;
  for (auto _ : state) FightFrame(frames++);
  state.counters["allocs_per_frame"] = double(bench::Allocations() - before) / double(frames);
  state.counters["damage_per_s"] = double(g_damage) / (double(frames) / 60.0);
}

// Eight enemies at once: level 2's last area (four) joined by its middle wave (four).
void BM_EightEnemies(benchmark::State& state) {
  if (!LoadFight(2, 1)) {
    state.SkipWithError("level 2 did not load");
    return;
  }
  long before = bench::Allocations();
  long frames = 0;
  g_damage = 0;
  for (auto _ : state) FightFrame(frames++);
  state.counters["allocs_per_frame"] = double(bench::Allocations() - before) / double(frames);
  state.counters["enemies"] = double(g_fighters.size() - 1);
}

}  // namespace

BENCHMARK(BM_EmptyEngineFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelZeroLargestWave)->Unit(benchmark::kMillisecond)->Iterations(1200)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_EightEnemies)->Unit(benchmark::kMillisecond)->Iterations(1200)->Repetitions(3)->ReportAggregatesOnly(true);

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
