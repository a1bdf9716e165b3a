// Ragdolls on top of the open-mode enemies, headless: the 20-enemy arena of OpponentsBench (grunts
// from the real prefab chasing and punching a moving player between pillars) plus 20 more grunts
// knocked down and held in their ragdolls (14 bone bodies and 13 character joints each), stepped
// by the real frame loop. Measured against the raw Bullet step of the same bodies and joints (a
// capsule per enemy, a capsule per bone tied by cone-twist constraints) plus dtCrowd::update of the
// same agents, in the same run; and the heap allocations per frame in steady play, both with the
// ragdolls lying and with every ragdoll getting up and being knocked down again over and over.
//
//   RagdollBench [google-benchmark flags]
//
// Prints one line per benchmark, then: our median frame (goal <= 3 ms), the raw baseline, their
// ratio, and the allocations per frame (goal 0), with the grunts punching and, on the last line, with
// them idle. BENCH_ALLOC_TRACE=1 prints the stack of each allocation counted in steady play.
#include "AllocCounter.h"

#include <DetourCrowd.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "character/tCharacter.h"
#include "character/tRagdoll.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "opponents/skControlAI.h"

using namespace engine;
using com::skelmor::games::skControlAI;
using Tarnell::tCharacterController::tRagdoll;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kHalf = 30.0f;  // the arena is 60 x 60 m
constexpr int kEnemies = 20;    // chasing
constexpr int kRagdolls = 20;   // knocked down
constexpr int kWarmup = 120;
constexpr int kBones = 14;

std::vector<Vector3> Pillars() {
  std::vector<Vector3> p;
  for (int i = -4; i <= 4; ++i)
    for (int j = -4; j <= 4; ++j)
      if (i != 0 || j != 0) p.push_back({6.0f * float(i), 1.0f, 6.0f * float(j)});
  return p;
}
const Vector3 kPillarSize{1.2f, 2.0f, 1.2f};

Vector3 StartOf(int i, int n) {
  const float a = 6.2831853f * float(i) / float(n);
  const float r = 9.0f + 3.0f * float(i % 6);
  return {std::cos(a) * r + 3.0f, 0.0f, std::sin(a) * r + 3.0f};
}
// The knocked-down ones lie in a row along the arena's edge, out of the chase.
Vector3 LyingAt(int i) { return {-27.0f + 2.7f * float(i % 20), 0.0f, 26.0f - 3.0f * float(i / 20)}; }
Vector3 PlayerAt(int frame) {
  const float a = float(frame) * kDt * 0.2f;
  return {std::cos(a) * 7.0f, 0.0f, std::sin(a) * 7.0f};
}

void BuildArena() {
  auto block = [](const Vector3& c, const Vector3& s, bool walkable) {
    GameObject* go = GameObject::Create(walkable ? "Floor" : "Pillar");
    go->transform()->SetPosition(c);
    go->AddComponent<BoxCollider>()->SetSize(s);
    auto* src = go->AddComponent<NavMeshSource>();
    src->size = s;
    src->walkable = walkable;
  };
  block({0, -0.1f, 0}, {2 * kHalf, 0.2f, 2 * kHalf}, true);
  for (const Vector3& p : Pillars()) block(p, kPillarSize, false);
  auto* surface = GameObject::Create("NavMesh")->AddComponent<NavMeshSurface>();
  surface->agentRadius = 0.3f;
  surface->BuildNavMesh();
}

// ---- ours: the game's grunts in the game's frame loop ----
struct Ours {
  GameObject* player = nullptr;
  std::vector<skControlAI*> enemies;
  std::vector<tRagdoll*> ragdolls;
  Tarnell::tDamage knock{0};
  bool cycle = false;  // knock a ragdoll down again once it is back on its feet
  int frame = 0;
  int knocks = 0;

  bool chase = true;  // off: the 20 enemies stand idle (no punches landing)
  void Setup(bool cycling, bool chasing = true) {
    cycle = cycling;
    chase = chasing;
    Engine::Reset();
    Physics::Reset();
    Time::fixedDeltaTime = kDt;
    BuildArena();
    player = GameObject::Create("Player");
    player->tag = "Player";
    player->layer = 8;
    player->transform()->SetPosition(PlayerAt(0));
    auto* c = player->AddComponent<CapsuleCollider>();
    c->SetRadius(0.3f);
    c->SetHeight(1.8f);
    c->SetCenter({0, 0.9f, 0});
    player->AddComponent<Tarnell::tCharacterController::tCharacter>()->isImmortal = true;
    std::string error;
    GameObject* prefab = Assets::LoadPrefab("prefabs/opponents/Grunt.json", error);
    if (!prefab) {
      std::fprintf(stderr, "RagdollBench: %s\n", error.c_str());
      std::exit(1);
    }
    for (int i = 0; i < kEnemies + kRagdolls; ++i) {
      const bool down = i >= kEnemies;
      const Vector3 at = down ? LyingAt(i - kEnemies) : StartOf(i, kEnemies);
      GameObject* go = Instantiate(prefab, at, Quat::LookRotation(Vec3::Normalized(Vector3(-at.x, 0, -at.z))));
      auto* ai = go->GetComponent<skControlAI>();
      ai->_maxDistanceToDetect = down || !chase ? 0.5f : 40.0f;  // the fallen ones do not join the chase
      if (down) ragdolls.push_back(go->GetComponent<tRagdoll>());
      else enemies.push_back(ai);
    }
    knock.activeRagdoll = true;
    knock.force = {0, 1, 2};
    Frame();
    for (tRagdoll* r : ragdolls) Knock(r);
    for (int f = 0; f < kWarmup; ++f) Frame();
  }
  void Knock(tRagdoll* r) {
    knock.senselessTime = cycle ? 0.0f : 1e6f;  // lying for good, or up again after the stabiliser
    r->gameObject()->GetComponent<skControlAI>()->TakeDamage(knock);
    ++knocks;
  }
  void Frame() {
    player->transform()->SetPosition(PlayerAt(frame++));
    Engine::Frame(kDt);
    if (cycle)
      for (tRagdoll* r : ragdolls)
        if (r->state == tRagdoll::RagdollState::animated && !r->isActive) Knock(r);
  }
  int Down() const {
    int n = 0;
    for (tRagdoll* r : ragdolls) n += r->isActive;
    return n;
  }
};

// ---- raw: the same bodies and joints in a Bullet world of our own, and the same crowd ----
struct Raw {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundShape{btVector3(kHalf, 0.1f, kHalf)};
  btBoxShape pillarShape{btVector3(kPillarSize.x / 2, kPillarSize.y / 2, kPillarSize.z / 2)};
  btCapsuleShape capsule{0.3f, 1.2f};
  btCapsuleShape bone{0.07f, 0.25f};
  std::vector<std::unique_ptr<btRigidBody>> statics, bodies, bones;
  std::vector<std::unique_ptr<btConeTwistConstraint>> joints;
  dtCrowd* crowd = nullptr;
  dtNavMeshQuery* query = nullptr;
  std::vector<int> ids;
  int frame = 0;

  void Setup() {
    Engine::Reset();
    Physics::Reset();
    BuildArena();
    world.setGravity(btVector3(0, -9.81f, 0));
    auto addStatic = [this](btCollisionShape* s, const Vector3& at) {
      auto rb = std::make_unique<btRigidBody>(0.0f, nullptr, s);
      rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
      world.addRigidBody(rb.get());
      statics.push_back(std::move(rb));
    };
    addStatic(&groundShape, {0, -0.1f, 0});
    for (const Vector3& p : Pillars()) addStatic(&pillarShape, p);
    dtNavMesh* mesh = NavWorld::Get().mesh();
    query = dtAllocNavMeshQuery();
    query->init(mesh, 4096);
    crowd = dtAllocCrowd();
    crowd->init(kEnemies, NavWorld::kCrowdAgentRadius, mesh);
    crowd->getEditableFilter(0)->setIncludeFlags(0xffff);
    btVector3 inertia;
    capsule.calculateLocalInertia(60, inertia);
    for (int i = 0; i < kEnemies; ++i) {
      const Vector3 s = StartOf(i, kEnemies);
      auto rb = std::make_unique<btRigidBody>(60.0f, nullptr, &capsule, inertia);
      rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(s.x, 0.9f, s.z)));
      rb->setAngularFactor(btVector3(0, 0, 0));
      world.addRigidBody(rb.get());
      bodies.push_back(std::move(rb));
      dtCrowdAgentParams ap{};
      ap.radius = 0.3f, ap.height = 1.8f, ap.maxAcceleration = 8.0f, ap.maxSpeed = 3.2f;
      ap.collisionQueryRange = 3.6f, ap.pathOptimizationRange = 9.0f, ap.separationWeight = 2.0f;
      ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
      ids.push_back(crowd->addAgent(&s.x, &ap));
    }
    // A ragdoll: a falling chain of bones tied by cone-twist joints (the same counts as the mannequin).
    btVector3 boneInertia;
    bone.calculateLocalInertia(2, boneInertia);
    for (int r = 0; r < kRagdolls; ++r) {
      const Vector3 at = LyingAt(r);
      btRigidBody* parent = nullptr;
      for (int b = 0; b < kBones; ++b) {
        auto rb = std::make_unique<btRigidBody>(2.0f, nullptr, &bone, boneInertia);
        rb->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                          btVector3(at.x, 0.3f + 0.4f * float(b), at.z)));
        rb->setLinearVelocity(btVector3(0, 1, 2));
        world.addRigidBody(rb.get());
        if (parent) {
          btTransform a(btQuaternion::getIdentity(), btVector3(0, -0.2f, 0));
          btTransform p(btQuaternion::getIdentity(), btVector3(0, 0.2f, 0));
          auto j = std::make_unique<btConeTwistConstraint>(*rb, *parent, a, p);
          j->setLimit(0.6f, 0.6f, 0.5f);
          world.addConstraint(j.get(), true);
          joints.push_back(std::move(j));
        }
        parent = rb.get();
        bones.push_back(std::move(rb));
      }
    }
    for (int f = 0; f < kWarmup; ++f) Frame();
  }
  void Frame() {
    const Vector3 target = PlayerAt(frame);
    if (frame++ % 45 == 0) {
      float nearest[3];
      dtPolyRef ref = 0;
      const float ext[3] = {2, 2, 2};
      query->findNearestPoly(&target.x, ext, crowd->getFilter(0), &ref, nearest);
      for (int id : ids) crowd->requestMoveTarget(id, ref, nearest);
    }
    crowd->update(kDt, nullptr);
    for (size_t i = 0; i < ids.size(); ++i) {
      const float* v = crowd->getAgent(ids[i])->vel;
      btRigidBody* rb = bodies[i].get();
      rb->setLinearVelocity(btVector3(v[0], rb->getLinearVelocity().y(), v[2]));
      rb->activate(true);
    }
    world.stepSimulation(kDt, 1, kDt);
  }
  ~Raw() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& b : bones) world.removeRigidBody(b.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& b : statics) world.removeRigidBody(b.get());
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
  }
};

void BM_EnemiesAndRagdolls(benchmark::State& state) {
  Ours ours;
  ours.Setup(state.range(0) != 0);
  for (auto _ : state) ours.Frame();
  state.counters["down"] = double(ours.Down());
  state.counters["knocks"] = double(ours.knocks);
  Engine::Reset();
}
// 0: the ragdolls lie held down; 1: each gets up and is knocked down again.
BENCHMARK(BM_EnemiesAndRagdolls)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(3)
    ->ReportAggregatesOnly(false);

void BM_RawBulletAndCrowd(benchmark::State& state) {
  auto raw = std::make_unique<Raw>();
  raw->Setup();
  for (auto _ : state) raw->Frame();
  raw.reset();
  Engine::Reset();
}
BENCHMARK(BM_RawBulletAndCrowd)->Unit(benchmark::kMicrosecond)->Repetitions(3);

/// Median frame of `frames` frames timed one by one, in microseconds.
template <class Step>
double MedianFrame(Step step, int frames) {
  std::vector<double> t(static_cast<size_t>(frames));
  for (int f = 0; f < frames; ++f) {
    auto a = std::chrono::steady_clock::now();
    step();
    t[size_t(f)] = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count();
  }
  std::nth_element(t.begin(), t.begin() + frames / 2, t.end());
  return t[size_t(frames / 2)];
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  Debug::SetEcho(false);
  Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  benchmark::RunSpecifiedBenchmarks();

  std::printf("\n");
  constexpr int kFrames = 600;
  double raw = 0;
  {
    auto r = std::make_unique<Raw>();
    r->Setup();
    raw = MedianFrame([&] { r->Frame(); }, kFrames);
    r.reset();
    Engine::Reset();
  }
  struct Variant {
    bool cycling, chasing;
    const char* name;
  } variants[] = {{false, true, "held down"},
                  {true, true, "knocked down again as they get up"},
                  {true, false, "knocked down again as they get up, the enemies idle (no punches landing)"}};
  for (const Variant& v : variants) {
    const bool cycling = v.cycling;
    Ours ours;
    ours.Setup(cycling, v.chasing);
    for (int f = 0; f < 300; ++f) ours.Frame();  // past the first get-ups when cycling
    const int knocksBefore = ours.knocks;
    const long before = bench::Allocations();
    bench::Trace(true);
    for (int f = 0; f < kFrames; ++f) ours.Frame();
    bench::Trace(false);
    const long allocs = bench::Allocations() - before;
    const double median = MedianFrame([&] { ours.Frame(); }, kFrames);
    std::printf("%d enemies + %d ragdolls %s: median frame %.1f us (%.3f ms; goal <= 3 ms), raw Bullet step + "
                "dtCrowd::update of the same bodies, joints and agents %.1f us; ratio %.2fx; %d down; %d knock-downs "
                "in the counted frames; heap allocations per frame in steady play: %.2f (%ld in %d frames; goal 0)\n",
                kEnemies, kRagdolls, v.name, median,
                median / 1000.0, raw, median / raw, ours.Down(), ours.knocks - knocksBefore,
                double(allocs) / kFrames, allocs, kFrames);
    Engine::Reset();
  }
  return 0;
}
