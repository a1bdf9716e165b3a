// Open-mode enemies chasing a moving player across an arena with pillars, headless: 20 and 200
// of them, each with its body, navigation agent, AI controller (sight cone and rays, target
// search, path refresh, the fight: series, distances, blocks), patrol/chase/search/fight graph and
// melee kit (the grunt's animation controller, a melee manager and two fists with hit boxes, sparks
// and sounds: within reach they punch the player through the
// damage windows of their attack states), stepped by the real frame loop. Measured
// against the raw Bullet step plus dtCrowd::update of the same bodies and agents on the same mesh
// in the same run, and the heap allocations per frame in steady play.
//
// The open level with lock-on: the same 20 enemies, a camera following the player round the
// arena and the user interface drawn every frame; on top, the target registry and the player's
// lock-on (searching every other frame, the lock-on button tapped every 1.5 s: lock, then the
// next target), every enemy's target point, and the indicators placed and drawn for all 20 (the
// registry's template, the real UI pass). Measured against the same level with lock-on and
// indicators off (no registry, lock-on or target points) in the same run: the median frame of
// each, their ratio, and the heap allocations per frame.
//
//   OpponentsBench [google-benchmark flags]
//
// Prints one line per benchmark, then per count: our frame, the raw baseline, their ratio (goal
// <= 2x) and allocations per frame (goal 0); then the open level's medians with lock-on on and
// off (goal <= 1.5 ms on), their ratio, and its allocations per frame (goal 0).
#include "AllocCounter.h"

#include <DetourCrowd.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "character/tCharacter.h"
#include "character/tHitBox.h"
#include "character/tHitEffects.h"
#include "character/tInput.h"
#include "character/tMeleeManager.h"
#include "engine/anim/Animator.h"
#include "engine/physics/SphereCollider.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "engine/input/VirtualInput.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "opponents/fsm/tFSMBehaviourController.h"
#include "opponents/skControlAI.h"
#include "opponents/skControlAIMelee.h"
#include "opponents/skIndicator.h"
#include "opponents/skLockOn.h"
#include "opponents/skTargetManager.h"
#include "shell/CustomEnemyManager.h"

using namespace engine;
using com::skelmor::games::skControlAI;
using Tarnell::tCharacterController::AI::FSMBehaviour::tFSMBehaviour;
using Tarnell::tCharacterController::AI::FSMBehaviour::tFSMBehaviourController;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kHalf = 30.0f;  // the arena is 60 x 60 m
constexpr int kWarmup = 120;

// Pillars on a 6 m grid, leaving the middle free.
std::vector<Vector3> Pillars() {
  std::vector<Vector3> p;
  for (int i = -4; i <= 4; ++i)
    for (int j = -4; j <= 4; ++j)
      if (i != 0 || j != 0) p.push_back({6.0f * float(i), 1.0f, 6.0f * float(j)});
  return p;
}
const Vector3 kPillarSize{1.2f, 2.0f, 1.2f};

// Enemy i starts on one of several rings round the middle, between the pillars.
Vector3 StartOf(int i, int n) {
  const float a = 6.2831853f * float(i) / float(n);
  const float r = 9.0f + 3.0f * float(i % 6);
  return {std::cos(a) * r + 3.0f, 0.0f, std::sin(a) * r + 3.0f};
}
// The player circles the middle, slower than the enemies run: they catch it and punch.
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

// Two fists in front of the body with their hit boxes and the grunt's hit sparks and sounds, and
// the manager that names them.
void ArmFists(GameObject* go) {
  using namespace Tarnell::tMelee;
  auto* m = go->AddComponent<tMeleeManager>();
  m->hitProperties.hitDamageTags = {"Player"};
  for (const char* part : {"RightLowerArm", "LeftLowerArm"}) {
    GameObject* limb = GameObject::Create(part);
    limb->transform()->SetParent(go->transform(), false);
    limb->transform()->SetLocalPosition({part[0] == 'R' ? 0.2f : -0.2f, 1.3f, 0.55f});
    auto* attack = limb->AddComponent<tMeleeAttackObject>();
    attack->attackObjectName = part;
    GameObject* box = GameObject::Create("FistHitBox");
    box->transform()->SetParent(limb->transform(), false);
    box->AddComponent<SphereCollider>()->SetRadius(0.13f);
    attack->hitBoxes.push_back(box->AddComponent<tHitBox>());
    auto* fx = limb->AddComponent<tHitEffects>();
    fx->audioSource = "prefabs/character/SoundSource.json";
    fx->hitSounds = {Assets::Load<AudioClip>("sounds/PunchHit.wav"), Assets::Load<AudioClip>("sounds/KickHit.wav")};
    fx->recoilSounds = {Assets::Load<AudioClip>("sounds/DefendHit.wav")};
    fx->hitParticles = fx->recoilParticles = {"prefabs/character/HitSparks.json"};
    m->Members.push_back({});
    m->Members.back().bodyPart = part;
  }
}

// How much of the open level is there besides the enemies.
enum class Level {
  Enemies,  // the enemies and the player only
  View,     // and a camera following the player, the enemies' glue, the user interface drawn
  LockOn,   // and the target registry, the player's lock-on, target points and indicators
};

// ---- ours: the game's enemies in the game's frame loop ----
struct Ours {
  GameObject* player = nullptr;
  std::vector<skControlAI*> enemies;
  Level level = Level::Enemies;
  Transform* camera = nullptr;
  com::skelmor::games::skTargetManager* manager = nullptr;
  int frame = 0;
  int locks = 0;  // lock-on button taps that moved or took the lock
  void Setup(int n, Level with = Level::Enemies) {
    level = with;
    Engine::Reset();
    Physics::Reset();
    Time::fixedDeltaTime = kDt;
    BuildArena();
    auto graph = Assets::Load<tFSMBehaviour>("ai/GruntPatrolChase.json");
    auto controller = Assets::Load<AnimatorController>("anim/opponents/GruntController.json");
    player = GameObject::Create("Player");
    player->tag = "Player";
    player->transform()->SetPosition(PlayerAt(0));
    auto* c = player->AddComponent<CapsuleCollider>();
    c->SetRadius(0.3f);
    c->SetHeight(1.8f);
    c->SetCenter({0, 0.9f, 0});
    player->AddComponent<Tarnell::tCharacterController::tCharacter>()->isImmortal = true;  // punched all run long
    if (level != Level::Enemies) AddView();
    for (int i = 0; i < n; ++i) {
      GameObject* go = GameObject::Create("Enemy");
      go->tag = "Enemy";
      go->layer = 9;
      const Vector3 s = StartOf(i, n);
      go->transform()->SetPosition(s);
      go->transform()->SetForward(Vec3::Normalized(-s));
      go->AddComponent<Rigidbody>()->SetMass(60);
      auto* cap = go->AddComponent<CapsuleCollider>();
      cap->SetRadius(0.3f);
      cap->SetHeight(1.8f);
      cap->SetCenter({0, 0.9f, 0});
      go->AddComponent<Animator>()->runtimeAnimatorController = controller;
      ArmFists(go);
      auto* agent = go->AddComponent<NavMeshAgent>();
      agent->radius = 0.3f;
      agent->height = 1.8f;
      // The open-mode enemy's own controller; with no enemy glue every one of them may strike.
      auto* ai = go->AddComponent<com::skelmor::games::skControlAIMelee>();
      ai->_detectLayer = 1;
      ai->_detectTags = {"Player"};
      ai->disableAgentOnStart = false;
      ai->_maxDistanceToDetect = 40;  // everyone in the arena may see the player past the pillars
      go->AddComponent<tFSMBehaviourController>()->_fsmBehaviour = graph;
      if (level != Level::Enemies) go->AddComponent<CustomEnemyManager>()->IsMelee = true;
      if (level == Level::LockOn) {  // the grunt's target point above its head
        GameObject* point = GameObject::Create("Target");
        point->transform()->SetParent(go->transform(), false);
        point->transform()->SetLocalPosition({0, 2.15f, 0});
        auto* t = point->AddComponent<com::skelmor::games::skTarget>();
        t->debugMode = false;
        t->targetName = "GRUNT";
      }
      enemies.push_back(ai);
    }
    for (int f = 0; f < kWarmup; ++f) Frame();
  }
  // The camera, the user interface with the indicators' container, and with lock-on the
  // registry and the player's lock-on, read from the touch controls' button.
  void AddView() {
    Screen::SetSize(1280, 720);
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    camera = cam->transform();
    GameObject* canvas = GameObject::Create("UI");
    RectTransform::Of(canvas);
    canvas->AddComponent<Canvas>();
    GameObject* container = GameObject::Create("LockOnUI");
    container->transform()->SetParent(canvas->transform());
    RectTransform* rect = RectTransform::Of(container);
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    if (level != Level::LockOn) return;
    manager = GameObject::Create("TargetManager")->AddComponent<com::skelmor::games::skTargetManager>();
    manager->indicatorContainer = container;
    manager->defaultIndicatorTemplate = "prefabs/opponents/TargetIndicator.json";
    player->AddComponent<Tarnell::tCharacterController::tInput>()->SetInputDevice(
        Tarnell::tCharacterController::InputDevice::Mobile);
    auto* lockOn = player->AddComponent<com::skelmor::games::skLockOn>();
    lockOn->isTarnellPlayerCharacter = false;  // a capsule without a rig: its eye point is the offset
    lockOn->nonTarnellPlayerCharacterOffset = {0, 1.6f, 0};
  }
  void Frame() {
    const int f = frame++;
    const Vector3 at = PlayerAt(f);
    player->transform()->SetPosition(at);
    if (camera) {
      // Behind the player, turning slowly all the way round: enemies pass in and out of view.
      const float yaw = float(f) * 0.6f;
      player->transform()->SetRotation(Quat::Euler(0, yaw, 0));
      camera->SetPositionAndRotation(at + Vector3(0, 1.6f, 0) - player->transform()->forward() * 3.0f,
                                     Quat::Euler(8, yaw, 0));
    }
    if (manager) {  // the lock-on button: pressed for a frame every 1.5 s
      if (f % 90 == 0) VirtualInput::SetButtonDown("LockOn");
      if (f % 90 == 1) VirtualInput::SetButtonUp("LockOn");
    }
    com::skelmor::games::skTarget* before = manager ? manager->CurrentTarget() : nullptr;
    const bool tapped = manager && f % 90 == 0;
    Engine::Frame(kDt);
    if (tapped && manager->CurrentTarget() && (manager->CurrentTarget() != before || manager->CurrentTarget()->isLocked))
      ++locks;  // the frame's render step also laid the user interface out and built its draw list
  }
  int Shown() const {
    int n = 0;
    if (manager)
      for (auto& r : manager->targetIndicatorList)
        if (r && r->indicator && r->indicator->gameObject()->activeInHierarchy()) ++n;
    return n;
  }
  int Chasing() const {
    int n = 0;
    for (skControlAI* e : enemies) n += e->currentTarget().valid();
    return n;
  }
  /// Punches that landed on the player so far.
  int hits = 0;
  void CountHits() {
    player->GetComponent<Tarnell::tCharacterController::tCharacter>()->onReceiveDamage().AddListener(
        [this](const Tarnell::tDamage&) { ++hits; });
  }
};

// ---- raw: a Bullet world and a crowd of our own with the same bodies and agents ----
struct Raw {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundShape{btVector3(kHalf, 0.1f, kHalf)};
  btBoxShape pillarShape{btVector3(kPillarSize.x / 2, kPillarSize.y / 2, kPillarSize.z / 2)};
  btCapsuleShape capsule{0.3f, 1.2f};
  std::vector<std::unique_ptr<btRigidBody>> statics, bodies;
  dtCrowd* crowd = nullptr;
  dtNavMeshQuery* query = nullptr;
  std::vector<int> ids;
  int frame = 0;

  void Setup(int n) {
    Engine::Reset();
    Physics::Reset();
    BuildArena();  // the same mesh (from the cache)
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
    crowd->init(n, NavWorld::kCrowdAgentRadius, mesh);
    dtObstacleAvoidanceParams p{};
    p.velBias = 0.4f, p.weightDesVel = 2.0f, p.weightCurVel = 0.75f, p.weightSide = 0.75f, p.weightToi = 2.5f;
    p.horizTime = 2.5f, p.gridSize = 33, p.adaptiveDivs = 7, p.adaptiveRings = 3, p.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(3, &p);
    crowd->getEditableFilter(0)->setIncludeFlags(0xffff);
    btVector3 inertia;
    capsule.calculateLocalInertia(60, inertia);
    for (int i = 0; i < n; ++i) {
      const Vector3 s = StartOf(i, n);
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
      ap.obstacleAvoidanceType = 3;
      ids.push_back(crowd->addAgent(&s.x, &ap));
    }
    for (int f = 0; f < kWarmup; ++f) Frame();
  }
  void Frame() {
    const Vector3 target = PlayerAt(frame);
    // Paths toward the player on the same interval as the enemies' (0.75 s).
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
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& b : statics) world.removeRigidBody(b.get());
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
  }
};

void BM_Opponents(benchmark::State& state) {
  Ours ours;
  ours.Setup(int(state.range(0)));
  ours.CountHits();
  for (auto _ : state) ours.Frame();
  state.counters["chasing"] = double(ours.Chasing());
  state.counters["punches"] = double(ours.hits);
  Engine::Reset();
}
BENCHMARK(BM_Opponents)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond)->Repetitions(3);

void BM_RawBulletAndCrowd(benchmark::State& state) {
  auto raw = std::make_unique<Raw>();
  raw->Setup(int(state.range(0)));
  for (auto _ : state) raw->Frame();
  raw.reset();
  Engine::Reset();
}
BENCHMARK(BM_RawBulletAndCrowd)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond)->Repetitions(3);

void BM_OpenLevel(benchmark::State& state) {
  Ours ours;
  ours.Setup(20, state.range(0) ? Level::LockOn : Level::View);
  ours.CountHits();
  for (auto _ : state) ours.Frame();
  state.counters["punches"] = double(ours.hits);
  state.counters["indicators"] = double(ours.Shown());
  Engine::Reset();
}
BENCHMARK(BM_OpenLevel)->ArgName("lockOn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(3);

// The median of `frames` frames of the level, each timed on its own, after a further warm-up.
double MedianFrameUs(Ours& level, int frames) {
  std::vector<double> t(static_cast<size_t>(frames));
  for (double& us : t) {
    const auto a = std::chrono::steady_clock::now();
    level.Frame();
    us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count();
  }
  std::nth_element(t.begin(), t.begin() + frames / 2, t.end());
  return t[size_t(frames / 2)];
}

// Keeps the fastest repetition of each benchmark and count (the least disturbed by the machine).
class Collector : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> best;  // microseconds per frame, by "name/count"
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      std::string name = r.run_name.function_name + "/" + r.run_name.args;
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
  Debug::SetEcho(false);
  Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n");
  for (int n : {20, 200}) {
    const double ours = reporter.best["BM_Opponents/" + std::to_string(n)];
    const double raw = reporter.best["BM_RawBulletAndCrowd/" + std::to_string(n)];
    if (ours > 0 && raw > 0)
      std::printf("%3d enemies, per frame: %.1f us (%.3f ms), raw Bullet step + dtCrowd::update %.1f us; "
                  "ratio %.2fx (goal <= 2x)\n", n, ours, ours / 1000.0, raw, ours / raw);
  }
  const double o20 = reporter.best["BM_Opponents/20"], o200 = reporter.best["BM_Opponents/200"];
  if (o20 > 0 && o200 > 0) std::printf("growth 20 -> 200 enemies: %.1fx the time for 10x the enemies\n", o200 / o20);

  // Steady play: 10 s after the warm-up, every allocation counted.
  for (int n : {20, 200}) {
    Ours steady;
    steady.Setup(n);
    for (int f = 0; f < 300; ++f) steady.Frame();
    steady.CountHits();
    constexpr int kFrames = 600;
    const long before = bench::Allocations();
    bench::Trace(true);
    for (int f = 0; f < kFrames; ++f) steady.Frame();
    bench::Trace(false);
    const long allocs = bench::Allocations() - before;
    std::printf("%3d enemies (%d chasing, %d punches landed): heap allocations per frame in steady play: %.2f "
                "(%ld in %d frames; goal 0)\n",
                n, steady.Chasing(), steady.hits, double(allocs) / kFrames, allocs, kFrames);
    Engine::Reset();
  }

  // The open level with lock-on and indicators, against the same level without them: the two
  // stepped in alternating blocks so the machine's drift falls on both.
  {
    constexpr int kBlock = 300, kBlocks = 4;
    Ours off, on;
    std::vector<double> offT, onT;
    for (int b = 0; b < kBlocks; ++b) {
      for (Level l : {Level::View, Level::LockOn}) {
        Ours& s = l == Level::LockOn ? on : off;
        s = Ours{};
        s.Setup(20, l);
        for (int f = 0; f < 300; ++f) s.Frame();
        (l == Level::LockOn ? onT : offT).push_back(MedianFrameUs(s, kBlock));
        if (b + 1 < kBlocks || l == Level::View) Engine::Reset();
      }
    }
    std::sort(offT.begin(), offT.end());
    std::sort(onT.begin(), onT.end());
    const double mOff = offT[offT.size() / 2], mOn = onT[onT.size() / 2];
    std::printf("\nopen level, 20 enemies, median frame: with lock-on and indicators %.1f us (%.3f ms, goal <= 1.5 ms) "
                "%s, without %.1f us; ratio %.2fx\n",
                mOn, mOn / 1000.0, mOn <= 1500.0 ? "ok" : "OVER", mOff, mOn / mOff);
    // `on` is still alive: 10 s more of it, every allocation counted.
    on.CountHits();
    const int hitsBefore = on.hits, locksBefore = on.locks;
    constexpr int kFrames = 600;
    const long before = bench::Allocations();
    bench::Trace(true);
    for (int f = 0; f < kFrames; ++f) on.Frame();
    bench::Trace(false);
    const long allocs = bench::Allocations() - before;
    std::printf("open level with lock-on (%d indicators shown, %d of %d taps took or moved the lock, %d punches "
                "landed): heap allocations per frame: %.2f (%ld in %d frames; goal 0) %s\n",
                on.Shown(), on.locks - locksBefore, kFrames / 90 + 1, on.hits - hitsBefore, double(allocs) / kFrames,
                allocs, kFrames, allocs == 0 ? "ok" : "OVER");
    Engine::Reset();
  }
  return 0;
}
