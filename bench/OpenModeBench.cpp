// Open level 0 as played, headless: the player runs along the 80-degree wall with the camera
// turned so its lens is pulled in front of the wall, every frame the whole game (input, motor,
// animator, camera, status display, touch controls). Its cost is given against the raw Bullet step
// of the same bodies (the yard's blocks and triggers, the player's capsule and the kinematic body
// of each bone) in the same run, the two stepped in turn; and the heap allocations per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "AllocCounter.h"
#include "character/tThirdPersonCamera.h"
#include "character/tThirdPersonController.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/Prefs.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kLap = 150;  // frames of one run along the wall before the player is put back
const Vector3 kStart(7.6f, 0.0f, 6.0f);

// ---------------------------------------------------------------- the game

struct Game {
  Ref<com::skelmor::games::skThirdPersonController> cc;
  Ref<Tarnell::tCamera::tThirdPersonCamera> camera;
  long frame = 0;
  float pulledIn = 0;  // smallest camera distance seen (m)
  long pulledInFrames = 0, frames = 0;  // frames with the lens well inside its 2.6 m preset distance

  bool Load() {
    Engine::Reset();
    Assets::Clear();
    SceneManager::deterministic = true;
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
    Prefs::SetString("SelectedMode", "OpenMode");
    Prefs::SetInt("SelectedLevel", 0);
    std::string error;
    if (!SceneManager::LoadSceneNow("GamePlay", error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return false;
    }
    for (int i = 0; i < 5; ++i) Engine::Frame(kDt);
    cc = World::FindObjectOfType<com::skelmor::games::skThirdPersonController>();
    camera = World::FindObjectOfType<Tarnell::tCamera::tThirdPersonCamera>();
    if (!cc || !camera) return false;
    Input::InjectKey(KeyCode::D, true);  // the camera looks along -X: D runs along +Z, beside the wall
    PutBack();
    pulledIn = 1e9f;
    pulledInFrames = frames = 0;
    // a few laps in: pools, tag lists and buffers have their working size
    for (int i = 0; i < 3 * kLap; ++i) Frame();
    return true;
  }
  void PutBack() {
    cc->transform()->SetPositionAndRotation(kStart, Quat::identity());
    camera->mouseX = -90;  // lens on the wall's side of the player
  }
  void Frame() {
    if (++frame % kLap == 0) PutBack();
    Engine::Frame(kDt);
    Vector3 lens = camera->transform()->position();
    Vector3 pivot = cc->transform()->position() + Vec3::up * 1.5f;
    float distance = Vec3::Distance(lens, pivot);
    pulledIn = std::min(pulledIn, distance);
    pulledInFrames += distance < 2.2f;
    ++frames;
  }
};

// ---------------------------------------------------------------- raw Bullet, the same bodies

btTransform PoseOf(const Transform* t, const Vector3& center) {
  Vector3 p = t->TransformPoint(center);
  Quaternion q = t->rotation();
  return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
}

struct Raw {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  btRigidBody* player = nullptr;
  long step = 0;

  /// Copies every collider of the loaded scene: static blocks, triggers (no response), kinematic
  /// bones, the dynamic capsule.
  explicit Raw(const Game& game) {
    world.setGravity(btVector3(0, -9.81f, 0));
    std::vector<Collider*> colliders;
    World::FindObjectsOfType(colliders);
    for (Collider* c : colliders) {
      if (!c->isActiveAndEnabled()) continue;
      Transform* t = c->transform();
      Vector3 s = t->lossyScale();
      std::unique_ptr<btCollisionShape> shape;
      if (auto* b = dynamic_cast<BoxCollider*>(c)) {
        Vector3 h = b->size() * s * 0.5f;
        shape = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
      } else if (auto* sp = dynamic_cast<SphereCollider*>(c)) {
        shape = std::make_unique<btSphereShape>(sp->radius() * std::max({s.x, s.y, s.z}));
      } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
        float r = cap->radius() * std::max(s.x, s.z);
        shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, cap->height() * s.y - 2 * r));
      } else {
        continue;
      }
      Rigidbody* rb = c->attachedRigidbody();
      bool dynamic = rb && !rb->isKinematic();
      float mass = dynamic ? rb->mass() : 0.0f;
      btVector3 inertia(0, 0, 0);
      auto body = std::make_unique<btRigidBody>(mass, nullptr, shape.get(), inertia);
      body->setWorldTransform(PoseOf(t, c->center()));
      if (c->isTrigger()) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      if (rb && rb->isKinematic()) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
      }
      if (dynamic) {
        body->setAngularFactor(btVector3(0, 0, 0));
        player = body.get();
      }
      world.addRigidBody(body.get());
      shapes.push_back(std::move(shape));
      bodies.push_back(std::move(body));
    }
    (void)game;
  }
  ~Raw() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  void Step() {
    if (player) {
      if (++step % kLap == 0) player->setWorldTransform(btTransform::getIdentity() * btTransform(btQuaternion::getIdentity(), btVector3(kStart.x, 0.9f, kStart.z)));
      player->setLinearVelocity(btVector3(0, player->getLinearVelocity().y(), 4.2f));
      player->activate(true);
    }
    world.stepSimulation(kDt, 1, kDt);
  }
};

struct Result {
  double game = 0, raw = 0, allocsPerFrame = -1, pulledIn = 0, pulledInShare = 0;
  size_t bodies = 0;
};
Result g_result;

void BM_OpenLevelZeroRunningAlongTheWall(benchmark::State& state) {
  Game game;
  if (!game.Load()) {
    state.SkipWithError("open level 0 did not load");
    return;
  }
  Raw raw(game);
  std::vector<double> tg, tr;
  tg.reserve(size_t(state.max_iterations));
  tr.reserve(size_t(state.max_iterations));
  using Clock = std::chrono::steady_clock;
  long before = bench::Allocations(), frames = 0, rawAllocs = 0;
  bench::Trace(true);
  for (auto _ : state) {
    auto t0 = Clock::now();
    long a0 = bench::Allocations();
    raw.Step();
    rawAllocs += bench::Allocations() - a0;
    auto t1 = Clock::now();
    game.Frame();
    auto t2 = Clock::now();
    tr.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    tg.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    ++frames;
  }
  bench::Trace(false);
  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  g_result.game = median(tg);
  g_result.raw = median(tr);
  g_result.allocsPerFrame = double(bench::Allocations() - before - rawAllocs) / double(std::max(1L, frames));
  g_result.pulledIn = game.pulledIn;
  g_result.pulledInShare = double(game.pulledInFrames) / double(std::max(1L, game.frames));
  g_result.bodies = raw.bodies.size();
  state.counters["allocs_per_frame"] = g_result.allocsPerFrame;
  state.counters["ratio_to_raw_step"] = g_result.game / g_result.raw;
}

}  // namespace

BENCHMARK(BM_OpenLevelZeroRunningAlongTheWall)->Unit(benchmark::kMicrosecond)->Iterations(3000);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (g_result.raw > 0)
    std::printf("open level 0, running along the wall: %.1f us per frame (median), %.2fx the raw Bullet step of the "
                "same %zu bodies (%.1f us; goal <= 1.5x); %.3f heap allocations per frame (goal 0); the wall pulls "
                "the lens in (under 2.2 m of its 2.6 m) in %.0f%% of the frames, to %.2f m at the closest\n",
                g_result.game, g_result.game / g_result.raw, g_result.bodies, g_result.raw, g_result.allocsPerFrame,
                100 * g_result.pulledInShare, g_result.pulledIn);
  benchmark::Shutdown();
  return 0;
}
