// Physics for 100 walking capsules on a ground box: one step (bodies driven by velocity, as the
// character motors do) plus 100 raycasts and 100 sphere overlaps, through the engine's Physics and
// through raw Bullet calls for the same work, in the same run. Prints the ratio (goal <= 1.3x) and
// the heap allocations per step in steady state (goal 0), counting both operator new and Bullet's
// own allocator.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

// ---- allocation counters: the whole program's operator new, and Bullet's allocator ----
namespace {
// Both counters count calls, not bytes, and no free lowers them. A step that allocates and
// releases the same block therefore still shows up in the difference of two readings.
std::atomic<long> g_news{0};
std::atomic<long> g_bulletAllocs{0};
long Allocations() { return g_news.load() + g_bulletAllocs.load(); }
// Goes straight to malloc, not operator new, so a Bullet allocation is counted once and not in
// both counters.
void* BulletAlloc(size_t n) {
  g_bulletAllocs.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n);
}
void BulletFree(void* p) { std::free(p); }
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t n) {
  g_news.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would be taken here for a failure, so a request for zero
  // bytes asks for one.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) {
  g_news.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The deletes must be replaced along with the news, because the blocks come from malloc and have
// to go back through free.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

constexpr int kBodies = 100;
constexpr float kDt = 0.02f;
constexpr float kRadius = 0.3f, kHeight = 1.8f, kMass = 70.0f;
constexpr float kProbeRadius = 1.0f;
constexpr int kOverlapMax = 16;

// A 10 x 10 grid with 1.5 m spacing, centred on the origin: i = 0 gives (-6.75, 0.9, -6.75) and i
// = 99 gives (6.75, 0.9, 6.75). The integer division i / 10 picks the row. Half the height as y
// puts the capsule's foot on the ground's top at y = 0.
Vector3 StartPosition(int i) { return {(i % 10 - 4.5f) * 1.5f, kHeight * 0.5f, (i / 10 - 4.5f) * 1.5f}; }
/// m/s: each capsule walks round a small circle.
Vector3 Walk(int i, int step) {
  // At 0.05 rad per 0.02 s step the heading turns 2.5 rad/s, so 1.5 m/s traces a circle of 0.6 m
  // radius in about 126 steps. Adding i gives neighbours different headings.
  float a = 0.05f * float(step) + float(i);
  return {std::cos(a) * 1.5f, 0.0f, std::sin(a) * 1.5f};
}
Vector3 RayOrigin(int i) { return StartPosition(i) + Vector3(0.5f, 5.0f, 0.3f); }

// ---------------------------------------------------------------- the engine

struct EngineScene {
  std::vector<Rigidbody*> bodies;
  int step = 0;
  long hits = 0;
  Collider* found[kOverlapMax];

  // The scene lives in the engine's shared state, which is reset here, so two EngineScenes must
  // not exist at once.
  EngineScene() {
    Engine::Reset();
    Physics::Reset();
    GameObject* ground = GameObject::Create("ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    // Full edge lengths here, against half extents in RawScene. Centred at y = -0.5, the 1 m thick
    // box has its top at y = 0.
    ground->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
    for (int i = 0; i < kBodies; ++i) {
      GameObject* go = GameObject::Create("walker");
      go->transform()->SetPosition(StartPosition(i));
      auto* c = go->AddComponent<CapsuleCollider>();
      c->SetRadius(kRadius);
      c->SetHeight(kHeight);
      auto* rb = go->AddComponent<Rigidbody>();
      rb->SetMass(kMass);
      rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
      bodies.push_back(rb);
    }
    for (int i = 0; i < 100; ++i) Step();  // settle, and let every buffer reach its size
  }
  ~EngineScene() { Engine::Reset(); }

  void Step(bool queries = true) {
    for (int i = 0; i < kBodies; ++i) {
      Vector3 w = Walk(i, step);
      // Only x and z are driven. The body's own y velocity is written back, so that falling and
      // ground contact stay with the solver.
      bodies[size_t(i)]->SetVelocity({w.x, bodies[size_t(i)]->velocity().y, w.z});
    }
    Physics::Simulate(kDt);
    ++step;
    if (!queries) return;
    RaycastHit hit;
    for (int i = 0; i < kBodies; ++i)
      if (Physics::Raycast(RayOrigin(i), Vec3::down, hit, 10.0f)) hits += 1;
    for (int i = 0; i < kBodies; ++i)
      hits += Physics::OverlapSphereNonAlloc(bodies[size_t(i)]->position(), kProbeRadius, found, kOverlapMax);
  }
};

// ---------------------------------------------------------------- raw Bullet

struct RawScene {
  // Declaration order matters: the world is built from the members above it, and the bodies,
  // declared after the shapes they point to, are destroyed before them.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundShape{btVector3(50, 0.5f, 50)};
  // Bullet's capsule height covers only the part between the cap centres: 1.8 - 2 * 0.3 = 1.2,
  // which makes 1.8 m overall.
  btCapsuleShape capsule{kRadius, kHeight - 2 * kRadius};
  btSphereShape probeShape{kProbeRadius};
  std::unique_ptr<btRigidBody> ground;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  int step = 0;
  long hits = 0;

  struct Found final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* objects[kOverlapMax];
    int count = 0;
    // Bullet calls this per contact point, so one object can arrive several times and is stored
    // once. A positive distance means near but not touching, and is dropped. Once 16 objects are
    // stored the rest are ignored, the same cap as the engine's query.
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
      if (cp.getDistance() > 0 || count == kOverlapMax) return 0;
      // The probe can arrive on either side of the pair, so the other side is the one recorded.
      // This needs probe set before contactTest.
      const btCollisionObject* o = a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
      for (int i = 0; i < count; ++i)
        if (objects[i] == o) return 0;
      objects[count++] = o;
      return 0;
    }
    const btCollisionObject* probe = nullptr;
  };

  RawScene() {
    // Set before any body is added, since addRigidBody passes the world's gravity on to the
    // dynamic bodies.
    world.setGravity(btVector3(0, -9.81f, 0));
    btTransform t(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0));
    ground = std::make_unique<btRigidBody>(0.0f, nullptr, &groundShape);
    ground->setWorldTransform(t);
    world.addRigidBody(ground.get());
    btVector3 inertia;
    capsule.calculateLocalInertia(kMass, inertia);
    for (int i = 0; i < kBodies; ++i) {
      auto rb = std::make_unique<btRigidBody>(kMass, nullptr, &capsule, inertia);
      Vector3 p = StartPosition(i);
      rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      // Blocks all rotation, the counterpart of FreezeRotation, so the capsules stay upright.
      rb->setAngularFactor(btVector3(0, 0, 0));
      world.addRigidBody(rb.get());
      bodies.push_back(std::move(rb));
    }
    for (int i = 0; i < 100; ++i) Step();
  }
  // The bodies are destroyed before the world, whose destructor still visits the objects
  // registered with it, so they are taken out first.
  ~RawScene() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeRigidBody(ground.get());
  }

  void Step(bool queries = true) {
    for (int i = 0; i < kBodies; ++i) {
      Vector3 w = Walk(i, step);
      btRigidBody* rb = bodies[size_t(i)].get();
      rb->setLinearVelocity(btVector3(w.x, rb->getLinearVelocity().y(), w.z));
      // Setting a velocity doesn't wake a sleeping body in Bullet, so each one is activated
      // explicitly.
      rb->activate(true);
    }
    // With the fixed step equal to the elapsed time and at most one substep, each call advances
    // exactly one 0.02 s step.
    world.stepSimulation(kDt, 1, kDt);
    ++step;
    if (!queries) return;
    for (int i = 0; i < kBodies; ++i) {
      Vector3 o = RayOrigin(i);
      btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 10.0f, o.z);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      world.rayTest(from, to, cb);
      if (cb.hasHit()) hits += 1;
    }
    // Never added to the world, so the rays and the simulation don't meet it; contactTest takes it
    // as a separate object.
    btCollisionObject probe;
    probe.setCollisionShape(&probeShape);
    for (int i = 0; i < kBodies; ++i) {
      probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bodies[size_t(i)]->getWorldTransform().getOrigin()));
      Found cb;
      cb.probe = &probe;
      world.contactTest(&probe, cb);
      hits += cb.count;
    }
  }
};

// -1 means not measured. Runs without queries write to g_unused, so they can't overwrite the
// figures that main prints.
double g_engineAllocs = -1, g_rawAllocs = -1, g_unused = -1;
double g_engineNews = -1;  // of which through operator new (the rest through Bullet's allocator)

/// Arg 1: step and queries; arg 0: the step alone.
template <class Scene>
void Run(benchmark::State& state, double& allocsPerStep) {
  // Built and settled before the counters are read, so setup allocations stay out of the result.
  Scene scene;
  bool queries = state.range(0) != 0;
  long before = Allocations();
  long newsBefore = g_news.load();
  long steps = 0;
  for (auto _ : state) {
    scene.Step(queries);
    ++steps;
  }
  allocsPerStep = double(Allocations() - before) / double(std::max(1L, steps));
  // Recognises the engine's run with queries by the address of its output variable. Both counts
  // are taken before state.counters is filled, as that may allocate.
  if (&allocsPerStep == &g_engineAllocs) g_engineNews = double(g_news.load() - newsBefore) / double(std::max(1L, steps));
  state.counters["allocs_per_step"] = allocsPerStep;
  // The settling steps also ran queries and added to hits, so the divisor is the scene's own step
  // count, not the timed steps.
  if (queries) state.counters["hits_per_step"] = double(scene.hits) / double(scene.step);
  benchmark::DoNotOptimize(scene.hits);
}

/// Median microseconds per step of each side, the two stepped in turn so that both see the same
/// machine load.
struct Interleaved {
  double engine = 0, raw = 0;
};
// Needs at least one round, as the median indexes into the samples. For 1500 rounds it takes index
// 750, the upper of the two middle values. Space is reserved up front so that storing samples
// doesn't reallocate between steps.
Interleaved MeasureInterleaved(bool queries, int rounds) {
  RawScene raw;
  EngineScene engine;
  std::vector<double> te, tr;
  te.reserve(size_t(rounds));
  tr.reserve(size_t(rounds));
  using Clock = std::chrono::steady_clock;
  for (int i = 0; i < rounds; ++i) {
    auto t0 = Clock::now();
    raw.Step(queries);
    auto t1 = Clock::now();
    engine.Step(queries);
    auto t2 = Clock::now();
    tr.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    te.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
  }
  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  return {median(te), median(tr)};
}

void BM_PhysicsRawBullet(benchmark::State& state) { Run<RawScene>(state, state.range(0) ? g_rawAllocs : g_unused); }
void BM_PhysicsEngine(benchmark::State& state) {
  Run<EngineScene>(state, state.range(0) ? g_engineAllocs : g_unused);
}

}  // namespace

BENCHMARK(BM_PhysicsRawBullet)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsEngine)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  // Before any Bullet object exists, so that every Bullet allocation is counted.
  btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The ratios, from the two sides stepped in turn (robust against a busy machine).
  Interleaved all = MeasureInterleaved(true, 1500);
  // Builds fresh scenes, which settle with queries as before; only the timed steps leave them out.
  Interleaved step = MeasureInterleaved(false, 1500);
  std::printf("physics step + %d rays + %d overlaps, %d capsules: %.1f us (%.2fx raw Bullet, %.1f us; goal <= 1.3x)\n",
              kBodies, kBodies, kBodies, all.engine, all.engine / all.raw, all.raw);
  std::printf("the step alone: %.1f us (%.2fx raw Bullet, %.1f us)\n", step.engine, step.engine / step.raw, step.raw);
  // Still -1 when a command-line filter left out the engine's run with queries, and then the line
  // is not printed.
  if (g_engineAllocs >= 0)
    std::printf("heap allocations per step in steady state: %.3f, %.3f of them by operator new (raw Bullet: %.3f; goal 0)\n",
                g_engineAllocs, g_engineNews, g_rawAllocs);
  benchmark::Shutdown();
  return 0;
}
