// 50 animated mannequins per frame: the animator phase (parameters, transitions, events, state
// times, two-clip blend trees, punches cross-fading in and out, bone writes, root motion)
// against a baseline measured in the same run: writing the same bones' rotations (and the hips'
// positions) from precomputed arrays. Prints the cost per frame, the ratio, and the heap
// allocations per frame in steady state (global operator new is counted in this file).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/MannequinClips.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

// ---- allocation counting ----
namespace {
std::atomic<long> g_allocations{0};
}
// Out of line, so that the compiler does not pair the malloc inside new with a delete.
[[gnu::noinline]] void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) { return operator new(n); }
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

constexpr int kMannequins = 50;
constexpr float kDt = 1.0f / 60.0f;

/// Takes the punches' hit test.
class HitSink : public Behaviour {
  COMPONENT(HitSink, Behaviour)
public:
  int hits = 0;
  void Check4Hit() { ++hits; }
  OPERATIONS(Check4Hit)
};

}  // namespace

REGISTER_COMPONENT(HitSink)

namespace {

const int kSpeed = Animator::StringToHash("Speed");
const int kPunch = Animator::StringToHash("Punch");

/// The crowd: each mannequin walks at its own pace and punches every 1.5 s, out of step.
struct Crowd {
  std::vector<Animator*> animators;
  std::vector<std::vector<Transform*>> bones;  // per mannequin, the bones the controller animates
  std::vector<Quaternion> poses;               // kPoseFrames x bones, for the baseline
  std::vector<Vector3> hips;
  static constexpr int kPoseFrames = 64;
  int frame = 0;

  Crowd() {
    Engine::Reset();
    auto controller = MannequinClips::Controller();
    std::string error;
    if (!controller->Prepare(error)) std::fprintf(stderr, "mannequin controller: %s\n", error.c_str());
    for (int i = 0; i < kMannequins; ++i) {
      GameObject* root = HumanoidSkeleton::Build("Mannequin");
      root->transform()->SetPosition({float(i % 10) * 2.0f, 0, float(i / 10) * 2.0f});
      root->AddComponent<HitSink>();
      auto* a = root->AddComponent<Animator>();
      a->runtimeAnimatorController = controller;
      a->applyRootMotion = true;
      animators.push_back(a);
    }
    // The baseline writes what the animator writes: every bone a clip animates.
    for (Animator* a : animators) {
      std::vector<Transform*> list;
      for (const std::string& n : controller->boneNames()) list.push_back(a->transform()->FindDeep(n));
      bones.push_back(list);
    }
    size_t n = bones[0].size();
    for (int f = 0; f < kPoseFrames; ++f)
      for (size_t b = 0; b < n; ++b)
        poses.push_back(Quat::Euler(10.0f * std::sin(0.1f * float(f + int(b))), 5.0f * float(b), 0));
    for (int f = 0; f < kPoseFrames; ++f) hips.push_back({0, 1.0f + 0.01f * std::sin(0.2f * float(f)), 0});
  }

  /// One frame of the animator phase, with the parameter writes game code makes each frame.
  void AnimateFrame() {
    Time::deltaTime = kDt;
    for (int i = 0; i < kMannequins; ++i) {
      Animator* a = animators[size_t(i)];
      float pace = 0.35f * float(i % 5);
      a->SetFloat(kSpeed, pace, 0.2f, kDt);
      if ((frame + i * 7) % 90 == 0) a->SetTrigger(kPunch);
    }
    Animator::UpdateAll(AnimatorUpdateMode::Normal);
    ++frame;
  }

  /// The baseline: the same transform writes from precomputed values.
  void WriteFrame() {
    size_t n = bones[0].size();
    const Quaternion* q = &poses[size_t(frame % kPoseFrames) * n];
    const Vector3& h = hips[size_t(frame % kPoseFrames)];
    for (auto& list : bones)
      for (size_t b = 0; b < n; ++b) {
        if (b == 0) list[b]->SetLocalPositionAndRotation(h, q[b]);  // Hips has a position curve
        else list[b]->SetLocalRotation(q[b]);
      }
    ++frame;
  }
};

Crowd& TheCrowd() {
  static Crowd c;
  return c;
}

void BM_BaselineBoneWrites(benchmark::State& state) {
  Crowd& c = TheCrowd();
  for (auto _ : state) {
    c.WriteFrame();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BaselineBoneWrites)->Unit(benchmark::kMicrosecond);

void BM_Animate50Mannequins(benchmark::State& state) {
  Crowd& c = TheCrowd();
  for (int i = 0; i < 120; ++i) c.AnimateFrame();  // past the first punches and blends
  for (auto _ : state) {
    c.AnimateFrame();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Animate50Mannequins)->Unit(benchmark::kMicrosecond);

/// Keeps each benchmark's time per iteration (µs) for the summary.
class Capture : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> micros;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) micros[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Capture capture;
  benchmark::RunSpecifiedBenchmarks(&capture);

  // Steady state: count allocations over many frames (punches, blends and events included).
  Crowd& c = TheCrowd();
  for (int i = 0; i < 240; ++i) c.AnimateFrame();
  const int frames = 600;
  long before = g_allocations.load();
  for (int i = 0; i < frames; ++i) c.AnimateFrame();
  long allocations = g_allocations.load() - before;
  int hits = 0;
  for (Animator* a : c.animators) hits += a->GetComponent<HitSink>()->hits;

  double anim = capture.micros["BM_Animate50Mannequins"], base = capture.micros["BM_BaselineBoneWrites"];
  if (anim > 0 && base > 0) {
    std::printf("\n%d animated mannequins: %.3f ms per frame (goal <= 0.5 ms)\n", kMannequins, anim / 1000.0);
    std::printf("baseline, the same bone writes from precomputed arrays: %.3f ms per frame\n", base / 1000.0);
    std::printf("ratio animators / baseline: %.2fx\n", anim / base);
  }
  std::printf("heap allocations per frame in steady state: %.3f (%ld over %d frames; goal 0)\n",
              double(allocations) / frames, allocations, frames);
  std::printf("punch hits landed in the run: %d\n", hits);
  benchmark::Shutdown();
  return 0;
}
