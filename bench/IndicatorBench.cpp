// The target indicators of open mode for 20 enemies round a turning player: every frame the
// lock-on drives the search (every other frame) and the placement pass (project, choose the
// group, place, scale, arrow, health bars), the widgets slide their trailing bars after hits, and
// the user interface lays out and builds its draw list. Measured against the same frame with the
// indicators switched off (the baseline: the same scene, search and user interface, no widgets),
// in the same run, and the heap allocations per frame once warm.
//
//   IndicatorBench [google-benchmark flags]
//
// Prints one line per benchmark, then: the frame with indicators, the baseline, their difference
// (the indicators' own cost; goal <= 200 us) and ratio, and allocations per frame (goal 0).
#include "AllocCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "character/tDamage.h"
#include "character/tHealthController.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIDrawList.h"
#include "opponents/skIndicator.h"
#include "opponents/skLockOn.h"
#include "opponents/skTargetManager.h"

using namespace engine;
using com::skelmor::games::skLockOn;
using com::skelmor::games::skTarget;
using com::skelmor::games::skTargetManager;

namespace {

constexpr int kEnemies = 20;

Vector3 EnemyAt(int i) {
  const float a = 6.2831853f * float(i) / float(kEnemies);
  const float r = 4.0f + 1.5f * float(i % 5);
  return {std::cos(a) * r, 0.0f, std::sin(a) * r};
}

struct Bench {
  skTargetManager* manager = nullptr;
  skLockOn* lockOn = nullptr;
  Transform* player = nullptr;
  Transform* camera = nullptr;
  Tarnell::tHealthController* health[kEnemies] = {};
  int frame = 0;

  void Setup(bool indicators) {
    Engine::Reset();
    Assets::Clear();
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
    Screen::SetSize(1280, 720);
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    camera = cam->transform();
    GameObject* canvas = GameObject::Create("UI");
    RectTransform::Of(canvas);
    canvas->AddComponent<Canvas>();
    GameObject* container = GameObject::Create("Indicators");
    container->transform()->SetParent(canvas->transform());
    RectTransform* rect = RectTransform::Of(container);
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    manager = GameObject::Create("Targets")->AddComponent<skTargetManager>();
    manager->indicatorContainer = container;
    manager->defaultIndicatorTemplate = "prefabs/opponents/TargetIndicator.json";
    GameObject* p = GameObject::Create("Player");
    player = p->transform();
    lockOn = p->AddComponent<skLockOn>();
    lockOn->isTarnellPlayerCharacter = false;
    for (int i = 0; i < kEnemies; ++i) {
      GameObject* body = GameObject::Create("Enemy");
      body->transform()->SetPosition(EnemyAt(i));
      health[i] = body->AddComponent<Tarnell::tHealthController>();
      health[i]->SetCurrentHealth(100);
      GameObject* point = GameObject::Create("Target");
      point->transform()->SetParent(body->transform());
      point->transform()->SetLocalPosition({0, 1.9f, 0});
      auto* t = point->AddComponent<skTarget>();
      t->debugMode = false;
      t->targetName = "GRUNT";
    }
    Engine::Frame(1.0f / 60.0f);
    Engine::Frame(1.0f / 60.0f);
    if (!indicators) lockOn->SetUseIndicator(false), manager->SetIndicatorVisible(false);
    for (int i = 0; i < 600; ++i) Step();  // warm: every widget made, glyphs baked, buffers grown
  }
  void Step() {
    const float yaw = float(frame) * 1.5f;
    // The player sways back and forth too, so distances (and their labels) change.
    player->SetPositionAndRotation({0, 0, std::sin(float(frame) * 0.02f) * 2.0f}, Quat::Euler(0, yaw, 0));
    camera->SetPositionAndRotation(player->position() + Vector3(0, 1.6f, 0) - player->forward() * 3.0f,
                                   Quat::Euler(8, yaw, 0));
    if (frame % 20 == 0) {  // a hit now and then, healed back later, so the bars move
      Tarnell::tHealthController* h = health[(frame / 20) % kEnemies];
      if (h->currentHealth() > 40) {
        Tarnell::tDamage d;
        d.damageValue = 12;
        h->TakeDamage(d);
      } else {
        h->AddHealth(60);
      }
    }
    Engine::Frame(1.0f / 60.0f);  // the lock-on: search and placement; the widgets' trailing bars
    UI::Render();                 // layout and the draw list
    ++frame;
  }
};

void BM_FrameWithIndicators(benchmark::State& state) {
  Bench s;
  s.Setup(true);
  for (auto _ : state) s.Step();
  state.counters["widgets"] = double(UI::elements().size());
  Engine::Reset();
}
BENCHMARK(BM_FrameWithIndicators)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_FrameWithoutIndicators(benchmark::State& state) {
  Bench s;
  s.Setup(false);
  for (auto _ : state) s.Step();
  state.counters["widgets"] = double(UI::elements().size());
  Engine::Reset();
}
BENCHMARK(BM_FrameWithoutIndicators)->Unit(benchmark::kMicrosecond)->Repetitions(5);

class Collector : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> best;  // microseconds per frame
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
  const double with = reporter.best["BM_FrameWithIndicators"], without = reporter.best["BM_FrameWithoutIndicators"];
  if (with > 0 && without > 0)
    std::printf("\n%d targets, per frame: with indicators %.1f us, baseline without %.1f us; indicators' own cost "
                "%.1f us (goal <= 200 us) %s; ratio %.2fx\n",
                kEnemies, with, without, with - without, with - without <= 200.0 ? "ok" : "OVER", with / without);
  Bench steady;
  steady.Setup(true);
  int shown = 0;
  for (auto& r : steady.manager->targetIndicatorList)
    if (r && r->indicator && r->indicator->gameObject()->activeInHierarchy()) ++shown;
  constexpr int kFrames = 600;
  const long before = bench::Allocations();
  for (int i = 0; i < kFrames; ++i) steady.Step();
  const long allocs = bench::Allocations() - before;
  std::printf("widgets drawn in a frame: %d of %d; heap allocations per frame: %.2f (%ld in %d frames; goal 0) %s\n",
              shown, kEnemies, double(allocs) / kFrames, allocs, kFrames, allocs == 0 ? "ok" : "OVER");
  Engine::Reset();
  return 0;
}
