// Open level 0 as played, headless: the player runs along the 80-degree wall with the camera
// turned so its lens is pulled in front of the wall, every frame the whole game (input, motor,
// animator, camera, status display, touch controls). Its cost is given against two raw Bullet
// worlds built in the same run from the same colliders (the yard's blocks and triggers, the
// player's capsule, the kinematic body of each bone and the damage receivers riding on the bones),
// the three stepped in turn each frame:
//  - "replayed" (the like-for-like one): bodies are rigid bodies and triggers are plain collision
//    objects without contact response, as the game makes them (a bone body whose colliders are all
//    triggers is a shapeless kinematic body), under the game's pair rule, asked of the game once
//    per pair at load (layers, ignored pairs, nothing inside one body, trigger pairs need a body
//    on one side, solid pairs a dynamic one). Before each step it is given the poses the game
//    ended its previous frame with: every bone body's kinematic target (through a motion state, so
//    Bullet sees the bones' speed), every trigger riding on a bone, and the capsule's pose and
//    velocity. Copying those into a preset array is outside the timed part; setting them and the
//    step are timed. Its pair count is printed beside the game's.
//  - "static bones" (the old figure, kept beside it): Bullet's default pair rule, the bones and
//    receivers left where they stood at load, and the capsule pushed along the wall at run speed.
// Also the heap allocations per frame of the game.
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
#include "engine/physics/detail/PhysicsWorld.h"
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

// The like-for-like world: same objects and pair rule as the game, poses replayed from the game.
struct Replayed {
  struct Info {
    const void* owner;  // the body the object belongs to (null: the level)
    bool trigger, dynamic;
    size_t index;
  };
  struct Filter final : btOverlapFilterCallback {
    std::vector<char> allowed;  // [i * n + j]: the game lets colliders i and j meet
    size_t n = 0;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      auto* a = static_cast<const Info*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
      auto* b = static_cast<const Info*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
      if (a->index == SIZE_MAX || b->index == SIZE_MAX) return false;  // shapeless bodies meet nothing
      return allowed[a->index * n + b->index];
    }
  };
  struct Moving {
    Transform* transform;  // read outside the timed part
    Vector3 center;
    btCollisionObject* object;
    btDefaultMotionState* motion;  // kinematic bones
    btTransform pose;
  };
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  Filter filter;
  btEmptyShape empty;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btDefaultMotionState>> motions;
  std::vector<std::unique_ptr<Info>> infos;
  std::vector<Moving> moving;
  btRigidBody* player = nullptr;
  Rigidbody* playerBody = nullptr;
  Collider* playerCollider = nullptr;
  btVector3 playerVelocity{0, 0, 0};
  btTransform playerPose = btTransform::getIdentity();
  size_t triggers = 0, kinematic = 0;

  Replayed() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    std::vector<Collider*> colliders;
    World::FindObjectsOfType(colliders);
    std::vector<Collider*> used;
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
      auto info = std::make_unique<Info>(Info{rb, c->isTrigger(), dynamic && !c->isTrigger(), used.size()});
      used.push_back(c);
      btTransform pose = PoseOf(t, c->center());
      std::unique_ptr<btCollisionObject> object;
      if (c->isTrigger()) {
        // A trigger is an object of its own, carried along by the body it rides on.
        object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape.get());
        object->setWorldTransform(pose);
        object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                  (rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
        object->forceActivationState(DISABLE_DEACTIVATION);
        object->setUserPointer(info.get());
        ++triggers;
        if (rb) moving.push_back({t, c->center(), object.get(), nullptr, pose});
      } else {
        float mass = dynamic ? rb->mass() : 0.0f;
        btDefaultMotionState* motion = nullptr;
        if (rb && rb->isKinematic()) {
          motions.push_back(std::make_unique<btDefaultMotionState>(pose));
          motion = motions.back().get();
        }
        btVector3 inertia(0, 0, 0);
        if (dynamic) shape->calculateLocalInertia(mass, inertia);
        auto body = std::make_unique<btRigidBody>(mass, motion, shape.get(), inertia);
        body->setWorldTransform(pose);
        body->setUserPointer(info.get());
        if (motion) {
          body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
          body->forceActivationState(DISABLE_DEACTIVATION);
          moving.push_back({t, c->center(), body.get(), motion, pose});
          ++kinematic;
        }
        if (dynamic) {
          body->setAngularFactor(btVector3(0, 0, 0));
          player = body.get();
          playerBody = rb;
          playerCollider = c;
        }
        object = std::move(body);
      }
      shapes.push_back(std::move(shape));
      infos.push_back(std::move(info));
      objects.push_back(std::move(object));
    }
    // A kinematic bone body whose colliders are all triggers is still a body in the game's world:
    // shapeless, meeting nothing, moved with its bone.
    std::vector<Rigidbody*> shapeless;
    for (Collider* c : used)
      if (Rigidbody* rb = c->attachedRigidbody(); rb && rb->isKinematic() &&
                                                  std::find(shapeless.begin(), shapeless.end(), rb) == shapeless.end())
        shapeless.push_back(rb);
    for (Collider* c : used)
      if (!c->isTrigger()) shapeless.erase(std::remove(shapeless.begin(), shapeless.end(), c->attachedRigidbody()), shapeless.end());
    for (Rigidbody* rb : shapeless) {
      btTransform pose = PoseOf(rb->transform(), Vector3(0));
      motions.push_back(std::make_unique<btDefaultMotionState>(pose));
      auto body = std::make_unique<btRigidBody>(0.0f, motions.back().get(), &empty, btVector3(0, 0, 0));
      body->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      body->forceActivationState(DISABLE_DEACTIVATION);
      infos.push_back(std::make_unique<Info>(Info{rb, false, false, SIZE_MAX}));
      body->setUserPointer(infos.back().get());
      moving.push_back({rb->transform(), Vector3(0), body.get(), motions.back().get(), pose});
      ++kinematic;
      objects.push_back(std::move(body));
    }
    BuildPairRule(used);
    for (auto& o : objects) {
      if (auto* b = btRigidBody::upcast(o.get()))
        world.addRigidBody(b, 1, -1);
      else
        world.addCollisionObject(o.get(), 1, -1);
    }
  }
  /// The game's pair rule, asked of the game once per pair of colliders at load.
  void BuildPairRule(const std::vector<Collider*>& used) {
    filter.n = used.size();
    filter.allowed.assign(filter.n * filter.n, 0);
    for (size_t i = 0; i < filter.n; ++i)
      for (size_t j = 0; j < filter.n; ++j) {
        if (i == j) continue;
        const Info& a = *infos[i];
        const Info& b = *infos[j];
        bool ok = !(a.owner && a.owner == b.owner);
        ok = ok && !Physics::GetIgnoreLayerCollision(used[i]->gameObject()->layer, used[j]->gameObject()->layer);
        ok = ok && (a.trigger || b.trigger ? (a.owner || b.owner) : (a.dynamic || b.dynamic));
        ok = ok && !Physics::GetIgnoreCollision(used[i], used[j]);
        filter.allowed[i * filter.n + j] = ok;
      }
  }
  ~Replayed() {
    for (auto& o : objects) {
      if (auto* b = btRigidBody::upcast(o.get()))
        world.removeRigidBody(b);
      else
        world.removeCollisionObject(o.get());
    }
  }
  /// Untimed: what the game's frame left, for the next step.
  void Record() {
    for (Moving& m : moving) m.pose = PoseOf(m.transform, m.center);
    if (playerBody) {
      Vector3 v = playerBody->velocity();
      playerVelocity = btVector3(v.x, v.y, v.z);
      playerPose = PoseOf(playerCollider->transform(), playerCollider->center());
    }
  }
  void Step() {
    for (Moving& m : moving) {
      if (m.motion)
        m.motion->m_graphicsWorldTrans = m.pose;
      else
        m.object->setWorldTransform(m.pose);
    }
    if (player) {
      player->setCenterOfMassTransform(playerPose);
      player->setLinearVelocity(playerVelocity);
      player->activate(true);
    }
    world.stepSimulation(kDt, 1, kDt);
  }
  size_t Pairs() { return size_t(world.getPairCache()->getNumOverlappingPairs()); }
};

struct Result {
  double game = 0, raw = 0, replayed = 0, replayedPairs = 0, gamePairs = 0, allocsPerFrame = -1, pulledIn = 0, pulledInShare = 0;
  size_t bodies = 0, gameObjects = 0, replayedBodies = 0, moving = 0, triggers = 0, kinematic = 0;
};
Result g_result;

void BM_OpenLevelZeroRunningAlongTheWall(benchmark::State& state) {
  Game game;
  if (!game.Load()) {
    state.SkipWithError("open level 0 did not load");
    return;
  }
  Raw raw(game);
  Replayed replayed;
  replayed.Record();
  std::vector<double> tg, tr, tp;
  size_t pairs = 0, gamePairs = 0;
  tg.reserve(size_t(state.max_iterations));
  tr.reserve(size_t(state.max_iterations));
  tp.reserve(size_t(state.max_iterations));
  using Clock = std::chrono::steady_clock;
  long before = bench::Allocations(), frames = 0, rawAllocs = 0;
  bench::Trace(true);
  for (auto _ : state) {
    auto t0 = Clock::now();
    long a0 = bench::Allocations();
    raw.Step();
    rawAllocs += bench::Allocations() - a0;
    auto t1 = Clock::now();
    a0 = bench::Allocations();
    replayed.Step();
    rawAllocs += bench::Allocations() - a0;
    auto t2 = Clock::now();
    game.Frame();
    auto t3 = Clock::now();
    a0 = bench::Allocations();
    replayed.Record();
    pairs += replayed.Pairs();
    gamePairs += size_t(detail::PhysicsWorld::Get().world()->getPairCache()->getNumOverlappingPairs());
    rawAllocs += bench::Allocations() - a0;
    tr.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    tp.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    tg.push_back(std::chrono::duration<double, std::micro>(t3 - t2).count());
    ++frames;
  }
  bench::Trace(false);
  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  g_result.game = median(tg);
  g_result.raw = median(tr);
  g_result.replayed = median(tp);
  g_result.replayedPairs = double(pairs) / double(std::max(1L, frames));
  g_result.gamePairs = double(gamePairs) / double(std::max(1L, frames));
  g_result.gameObjects = size_t(detail::PhysicsWorld::Get().world()->getNumCollisionObjects());
  g_result.moving = replayed.moving.size();
  g_result.triggers = replayed.triggers;
  g_result.kinematic = replayed.kinematic;
  g_result.replayedBodies = replayed.objects.size();
  g_result.allocsPerFrame = double(bench::Allocations() - before - rawAllocs) / double(std::max(1L, frames));
  g_result.pulledIn = game.pulledIn;
  g_result.pulledInShare = double(game.pulledInFrames) / double(std::max(1L, game.frames));
  g_result.bodies = raw.bodies.size();
  state.counters["allocs_per_frame"] = g_result.allocsPerFrame;
  state.counters["ratio_to_replayed_step"] = g_result.game / g_result.replayed;
  state.counters["ratio_to_static_bones_step"] = g_result.game / g_result.raw;
}

}  // namespace

BENCHMARK(BM_OpenLevelZeroRunningAlongTheWall)->Unit(benchmark::kMicrosecond)->Iterations(3000);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (g_result.raw > 0 && g_result.replayed > 0) {
    std::printf("open level 0, running along the wall: %.1f us per frame (median); %.3f heap allocations per frame (goal "
                "0); the wall pulls the lens in (under 2.2 m of its 2.6 m) in %.0f%% of the frames, to %.2f m at the "
                "closest\n",
                g_result.game, g_result.allocsPerFrame, 100 * g_result.pulledInShare, g_result.pulledIn);
    std::printf("  vs the raw Bullet step with the game's poses replayed (%zu objects, %zu of them triggers; %zu moved "
                "each step: %zu kinematic bone bodies, the rest triggers riding on them; the capsule's pose and velocity "
                "set; the game's pair rule; %.1f pairs per step, the game's world %zu objects and %.1f pairs): %.1f "
                "us, %.2fx (goal <= 1.5x)\n",
                g_result.replayedBodies, g_result.triggers, g_result.moving, g_result.kinematic, g_result.replayedPairs,
                g_result.gameObjects, g_result.gamePairs, g_result.replayed, g_result.game / g_result.replayed);
    std::printf("  vs the raw Bullet step with the bones left still (the old figure: same %zu colliders as rigid bodies, "
                "Bullet's default pair rule, the capsule pushed along the wall): %.1f us, %.2fx\n",
                g_result.bodies, g_result.raw, g_result.game / g_result.raw);
  }
  benchmark::Shutdown();
  return 0;
}
