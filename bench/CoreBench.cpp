// Frame overhead of the engine loop: 10,000 objects with one empty Update each, against a plain
// loop of virtual calls over the same objects (the least any engine could do), in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
class Empty : public Behaviour {
  COMPONENT(Empty, Behaviour)
public:
  // Makes the object's address count as used, so the otherwise empty body is not optimised down to
  // nothing.
  void Update() override { benchmark::DoNotOptimize(this); }
};
constexpr int kObjects = 10000;

void Populate(std::vector<Empty*>* out = nullptr) {
  // The library may call a benchmark function several times while it settles on an iteration
  // count, so each call starts from a reset engine.
  Engine::Reset();
  for (int i = 0; i < kObjects; ++i) {
    auto* e = GameObject::Create("o")->AddComponent<Empty>();
    if (out) out->push_back(e);
  }
  // Running this before the timed loop keeps first-frame work out of the measurements.
  Engine::Frame(1.0f / 60.0f);  // Start runs once
}

void BM_RawVirtualUpdates(benchmark::State& state) {
  std::vector<Empty*> items;
  Populate(&items);
  for (auto _ : state)
    for (Empty* e : items) static_cast<Behaviour*>(e)->Update();
}

void BM_EngineFrame(benchmark::State& state) {
  Populate();
  // Read after Populate, because the counter covers the whole program and would otherwise include
  // the setup.
  long before = bench::Allocations();
  long frames = 0;
  for (auto _ : state) {
    Engine::Frame(1.0f / 60.0f);
    ++frames;
  }
  // An average: 1200 allocations over 600 frames reports 2.
  state.counters["allocs_per_frame"] = double(bench::Allocations() - before) / double(frames);
}
}  // namespace
REGISTER_COMPONENT(Empty)

BENCHMARK(BM_RawVirtualUpdates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  struct Reporter : benchmark::ConsoleReporter {
    double raw = 0, engine = 0;
    void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      for (auto& r : runs) {
        // Names are matched by substring, and a later matching run overwrites an earlier one. Both
        // benchmarks are registered in milliseconds, so the times can be divided and printed as
        // ms.
        if (r.benchmark_name().find("Raw") != std::string::npos) raw = r.GetAdjustedRealTime();
        if (r.benchmark_name().find("EngineFrame") != std::string::npos) engine = r.GetAdjustedRealTime();
      }
    }
  } rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  // raw stays 0 if a command-line filter leaves that benchmark out; the summary is then skipped,
  // which avoids dividing by zero.
  if (rep.raw > 0)
    std::printf("engine frame over %d empty updates: %.3f ms (%.2fx the raw virtual-call loop, %.3f ms)\n", kObjects,
                rep.engine, rep.engine / rep.raw, rep.raw);
  benchmark::Shutdown();
  return 0;
}
