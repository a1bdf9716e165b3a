/*
 * Holds the scenes and game objects in one shared state and drives the life of their behaviours.
 * Changes to the hierarchy or the enabled flag lead to RefreshBehaviour, which wakes, enables or
 * disables and queues the first Start; RunStarts then enters the behaviour in the phase lists that
 * RunPhase walks. Destroy only queues, and FlushDestroyed passes the queue to DestroyNow, which
 * runs the last handlers before freeing. Handlers can call back into this code, so flags are set
 * before the calls, lists are walked by index and queued targets are looked up again before use.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

constexpr int kPhaseCount = 3;
// Indexed by the phase number that RunPhase switches on and phaseIndex_ uses, so the three must
// keep the same order.
constexpr uint32_t kPhaseBit[kPhaseCount] = {kPhaseUpdate, kPhaseFixedUpdate, kPhaseLateUpdate};
// Delayed calls and destructions may come due a hair early (float frame times summed).
constexpr double kTimeEpsilon = 1e-5;

// A cancelled or finished entry is marked dead and swept at the end of RunInvokes, because erasing
// it at once would shift entries under a running loop. The frame is the one it was added in; it
// runs in a later one at the earliest.
struct InvokeEntry {
  Ref<Behaviour> target;
  std::string op;
  double due;
  float repeat;
  int frame;
  bool dead;
};

struct DelayedDestroy {
  RefBase target;
  double due;
};

// The phase lists hold plain pointers, and a behaviour's phaseIndex_ is its slot in them. A
// removal leaves a null there and sets holes; iterating counts the passes now running over the
// list.
struct State {
  std::vector<std::unique_ptr<Scene>> scenes;
  Scene* active = nullptr;
  Scene* dontDestroy = nullptr;
  std::vector<std::unique_ptr<GameObject>> objects;
  std::vector<Behaviour*> phases[kPhaseCount];
  int iterating[kPhaseCount] = {};
  bool holes[kPhaseCount] = {};
  std::vector<Ref<Behaviour>> startQueue;
  std::vector<RefBase> destroyQueue;
  std::vector<RefBase> destroyBatch;  // the queue being flushed (kept for its capacity)
  bool flushing = false;
  // Per-nesting-level lists of DestroyNow (a handler may destroy at once while it runs).
  struct TreeScratch {
    std::vector<GameObject*> tree, doomed;
  };
  // Held by pointer so that a level's lists stay in place when a nested DestroyNow grows this
  // vector.
  std::vector<std::unique_ptr<TreeScratch>> treeScratch;
  size_t treeDepth = 0;
  std::vector<DelayedDestroy> delayedDestroy;
  std::vector<InvokeEntry> invokes;
  int suspend = 0;
  // Room for the delayed calls and destructions of a busy level (a recoil or a death each), so
  // that play does not grow them.
  State() {
    invokes.reserve(256);
    delayedDestroy.reserve(64);
  }
};

State& S() {
  static State s;
  return s;
}

// Visits a parent before its children, which OnHierarchyChanged needs to read fresh parent state.
// The callback must not free the object, as its transform is used right after.
template <class Fn>
void Walk(GameObject* go, const Fn& fn) {
  fn(go);
  // By index: handlers may reparent while we walk.
  Transform* t = go->transform();
  for (size_t i = 0; i < t->children().size(); ++i) Walk(t->children()[i]->gameObject(), fn);
}

}  // namespace

// ---------------------------------------------------------------- scenes

void World::Reset() {
  State& s = S();
  // Everything ends as if destroyed, so listeners on global events and registries let go.
  std::vector<GameObject*> roots;
  for (auto& o : s.objects)
    if (o && !o->transform()->parent()) roots.push_back(o.get());
  // Held as references because one root's handlers may destroy another root before its turn.
  std::vector<RefBase> live(roots.begin(), roots.end());
  for (RefBase& r : live)
    if (Object* o = r.object()) DestroyNow(o);
  // Handlers run above may have queued more destructions; these must finish before the lists and
  // scenes are cleared.
  FlushDestroyed();
  Routines::Reset();
  s.startQueue.clear();
  s.destroyQueue.clear();
  s.destroyBatch.clear();
  s.delayedDestroy.clear();
  s.invokes.clear();
  for (auto& p : s.phases) p.clear();
  for (int p = 0; p < kPhaseCount; ++p) s.iterating[p] = 0, s.holes[p] = false;
  s.objects.clear();
  s.scenes.clear();
  s.active = nullptr;
  s.dontDestroy = nullptr;
  s.suspend = 0;
  CreateScene("Untitled");
}

Scene* World::activeScene() {
  State& s = S();
  // The active scene is null after it was unloaded, and the next caller then gets a new empty one,
  // even if other scenes exist.
  if (!s.active) CreateScene("Untitled");
  return s.active;
}

Scene* World::CreateScene(std::string name, int buildIndex) {
  State& s = S();
  auto sc = std::make_unique<Scene>();
  sc->name = std::move(name);
  sc->buildIndex = buildIndex;
  Scene* raw = sc.get();
  s.scenes.push_back(std::move(sc));
  // The first scene becomes active by itself; later ones wait for SetActiveScene.
  if (!s.active) s.active = raw;
  return raw;
}

void World::SetActiveScene(Scene* sc) { S().active = sc; }

Scene* World::dontDestroyScene() {
  State& s = S();
  if (!s.dontDestroy) {
    auto sc = std::make_unique<Scene>();
    sc->name = "DontDestroyOnLoad";
    s.dontDestroy = sc.get();
    s.scenes.push_back(std::move(sc));
  }
  return s.dontDestroy;
}

const std::vector<std::unique_ptr<Scene>>& World::scenes() { return S().scenes; }

void World::UnloadSceneNow(Scene* sc) {
  State& s = S();
  sc->isLoaded = false;  // what its objects' OnDestroy see: the scene is going, not a single object
  std::vector<GameObject*> roots;
  sc->GetRootGameObjects(roots);
  for (GameObject* r : roots) DestroyNow(r);
  if (s.active == sc) s.active = nullptr;
  // The scene is freed after its objects, whose handlers may still reach it.
  std::erase_if(s.scenes, [sc](const std::unique_ptr<Scene>& p) { return p.get() == sc; });
}

// ---------------------------------------------------------------- objects

const std::vector<std::unique_ptr<GameObject>>& World::objects() { return S().objects; }

void World::Register(GameObject* go, Scene* scene) {
  go->scene_ = scene;
  // The list takes ownership of the raw pointer. The scene is set before this, because
  // OnHierarchyChanged keeps a root's own scene.
  S().objects.emplace_back(go);
  OnHierarchyChanged(go);
}

void World::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  GameObject* root = go->transform()->root()->gameObject();
  if (root != go) Debug::LogWarning("DontDestroyOnLoad only works for root objects; keeping '" + root->name + "'");
  Scene* dd = dontDestroyScene();
  Walk(root, [dd](GameObject* o) { o->scene_ = dd; });
}

void World::Destroy(Object* o, float delay) {
  if (!o) return;
  if (dynamic_cast<Transform*>(o)) {
    Debug::LogError("Destroying a Transform is not allowed; destroy its game object instead");
    return;
  }
  State& s = S();
  // A delayed target is not flagged as being destroyed, so it lives on normally until RunInvokes
  // finds it due and calls Destroy again.
  if (delay > 0.0f) {
    s.delayedDestroy.push_back({RefBase(o), Time::timeD + double(delay)});
    return;
  }
  // Queues an object once, however often Destroy is called on it.
  if (o->destroying_) return;
  o->destroying_ = true;
  s.destroyQueue.emplace_back(o);
}

void World::FlushDestroyed() {
  State& s = S();
  // The outer flush is still indexing destroyBatch, so a nested one must leave that alone and
  // empty the queue through its own list.
  if (s.flushing) {  // flushed from inside a flush: a private batch
    while (!s.destroyQueue.empty()) {
      std::vector<RefBase> batch;
      batch.swap(s.destroyQueue);
      for (RefBase& r : batch)
        if (Object* o = r.object()) DestroyNow(o);
    }
    return;
  }
  s.flushing = true;
  // Handlers may queue more while a batch runs, so this repeats until nothing is left. The swap
  // hands the emptied batch back as the new queue.
  while (!s.destroyQueue.empty()) {
    s.destroyBatch.swap(s.destroyQueue);
    for (size_t i = 0; i < s.destroyBatch.size(); ++i)
      if (Object* o = s.destroyBatch[i].object()) DestroyNow(o);
    s.destroyBatch.clear();
  }
  s.flushing = false;
}

void World::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject();
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    if (b->live_) {
      // Cleared before OnDisable so that a handler which comes back here does not trigger a second
      // one.
      b->live_ = false;
      RemoveFromPhases(b);
      b->OnDisable();
    }
    Routines::StopAll(b);
    CancelInvokes(b);
    if (b->awoken_) b->OnDestroy();
  }
  auto& comps = go->comps_;
  // Searched for only after the handlers, since they may have changed the component list.
  auto it = std::find_if(comps.begin(), comps.end(), [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  if (it != comps.end()) comps.erase(it);
}

// Destroys a component by itself or an object with its whole subtree; other kinds of object are
// ignored. Across the subtree, the OnDisable calls come before the first OnDestroy, so in
// OnDestroy the other behaviours still exist but are already disabled.
void World::DestroyNow(Object* o) {
  State& s = S();
  if (auto* c = dynamic_cast<Component*>(o)) {
    DestroyComponentNow(c);
    return;
  }
  auto* go = dynamic_cast<GameObject*>(o);
  if (!go) return;
  if (s.treeDepth == s.treeScratch.size()) s.treeScratch.push_back(std::make_unique<State::TreeScratch>());
  State::TreeScratch& scratch = *s.treeScratch[s.treeDepth++];
  // Gives the scratch level back on scope exit, so the next call at this depth reuses its lists.
  struct Leave {
    size_t& depth;
    ~Leave() { --depth; }
  } leave{s.treeDepth};
  std::vector<GameObject*>& tree = scratch.tree;
  std::vector<GameObject*>& doomed = scratch.doomed;
  tree.clear();
  doomed.clear();
  // Collected before handlers run, so they can move nodes without disturbing the passes below.
  Walk(go, [&](GameObject* x) {
    x->destroying_ = true;
    tree.push_back(x);
  });
  for (GameObject* x : tree)
    for (size_t i = 0; i < x->comps_.size(); ++i)
      if (auto* b = dynamic_cast<Behaviour*>(x->comps_[i].get()); b && b->live_) {
        b->live_ = false;
        RemoveFromPhases(b);
        b->OnDisable();
      }
  for (GameObject* x : tree)
    for (size_t i = 0; i < x->comps_.size(); ++i)
      if (auto* b = dynamic_cast<Behaviour*>(x->comps_[i].get())) {
        Routines::StopAll(b);
        CancelInvokes(b);
        if (b->awoken_) {
          // Cleared first, so a nested destroy of the same behaviour does not call OnDestroy
          // twice.
          b->awoken_ = false;
          b->OnDestroy();
        }
      }
  if (Transform* p = go->transform()->parent()) std::erase(p->children_, go->transform());
  // Cutting this link makes the object its own root, which the test for doomed nodes below
  // compares against.
  go->transform()->parent_ = nullptr;
  // Children that a handler moved out of the tree meanwhile are not ours to delete. Decide
  // before erasing: objects die during the erase, so nothing may be followed then.
  for (GameObject* x : tree)
    if (x->transform()->root() == go->transform()) doomed.push_back(x);
  // Sorted by address so that one pass over all objects can look each one up by binary search.
  std::sort(doomed.begin(), doomed.end());
  std::erase_if(s.objects, [&](const std::unique_ptr<GameObject>& p) {
    return std::binary_search(doomed.begin(), doomed.end(), p.get());
  });
}

// Calls neither OnDisable nor OnDestroy. With no handlers to move nodes, the collected tree is
// exactly what gets deleted.
void World::DeleteTreeSilently(GameObject* root) {
  State& s = S();
  std::vector<GameObject*> tree;
  Walk(root, [&](GameObject* x) { tree.push_back(x); });
  for (GameObject* x : tree)
    for (auto& c : x->comps_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        RemoveFromPhases(b);
        Routines::StopAll(b);
        CancelInvokes(b);
      }
  if (Transform* p = root->transform()->parent()) std::erase(p->children_, root->transform());
  root->transform()->parent_ = nullptr;
  std::sort(tree.begin(), tree.end());
  std::erase_if(s.objects, [&](const std::unique_ptr<GameObject>& p) {
    return std::binary_search(tree.begin(), tree.end(), p.get());
  });
}

// The template flag keeps the tree inactive in later hierarchy updates too. No refresh happens
// here, so no behaviour is woken or disabled by the call.
void World::MarkTemplate(GameObject* root) {
  Walk(root, [](GameObject* o) {
    o->template_ = true;
    o->scene_ = nullptr;
    o->activeInHierarchy_ = false;
  });
}

// ---------------------------------------------------------------- lifecycle

World::Suspend::Suspend() { ++S().suspend; }
// Suspensions nest, and ending the last one refreshes nothing by itself: objects changed meanwhile
// need a Refresh afterwards.
World::Suspend::~Suspend() { --S().suspend; }
bool World::suspended() { return S().suspend > 0; }

// Passes scene, template flag and active state down from the parent. An active child under an
// inactive parent comes out inactive, while its activeSelf_ is kept for when the parent returns.
void World::OnHierarchyChanged(GameObject* go) {
  Transform* p = go->transform()->parent();
  bool parentActive = p ? p->gameObject()->activeInHierarchy_ : true;
  Scene* scene = p ? p->gameObject()->scene_ : go->scene_;
  bool tmpl = p ? p->gameObject()->template_ : go->template_;
  Walk(go, [&](GameObject* o) {
    Transform* op = o->transform()->parent();
    bool pa = o == go ? parentActive : op->gameObject()->activeInHierarchy_;
    // A root has no parent to inherit from, so it keeps its own scene and template flag.
    if (o != go || p) {
      o->scene_ = scene;
      o->template_ = tmpl;
    }
    o->activeInHierarchy_ = !o->template_ && o->activeSelf_ && pa;
  });
  // Handlers run in a second walk, once the whole subtree has its new flags.
  if (!suspended()) Refresh(go);
}

void World::Refresh(GameObject* root) {
  Walk(root, [](GameObject* o) {
    for (size_t i = 0; i < o->comps_.size(); ++i)
      if (auto* b = dynamic_cast<Behaviour*>(o->comps_[i].get())) {
        // Deactivating the object stops its routines; OnEnabledChanged goes straight to
        // RefreshBehaviour and skips this step.
        if (!o->activeInHierarchy_) Routines::StopAll(b);
        RefreshBehaviour(b);
      }
  });
}

void World::OnEnabledChanged(Behaviour* b) { RefreshBehaviour(b); }

// Compares the wanted state with live_ and acts only on a difference, so repeated calls without a
// change do nothing.
void World::RefreshBehaviour(Behaviour* b) {
  if (suspended()) return;
  GameObject* go = b->gameObject();
  if (!go || go->destroying_) return;
  // Awake depends on the object being active, not on enabled_, and runs once; the flag is set
  // first in case Awake leads back here.
  if (go->activeInHierarchy_ && !b->awoken_) {
    b->awoken_ = true;
    b->Awake();
  }
  // Worked out after Awake, which may have disabled or destroyed the behaviour.
  bool want = b->enabled_ && go->activeInHierarchy_ && b->awoken_ && !b->destroying_;
  if (want && !b->live_) {
    b->live_ = true;
    // One that has not started goes through the start queue instead, so its phase methods do not
    // run before Start. startQueued_ prevents a second entry when it is switched off and on.
    if (b->started_) {
      AddToPhases(b);
    } else if (!b->startQueued_) {
      b->startQueued_ = true;
      S().startQueue.emplace_back(b);
    }
    b->OnEnable();
  } else if (!want && b->live_) {
    b->live_ = false;
    RemoveFromPhases(b);
    b->OnDisable();
  }
}

void World::AddToPhases(Behaviour* b) {
  State& s = S();
  uint32_t phases = b->type().phases;
  for (int p = 0; p < kPhaseCount; ++p) {
    // Skips phases its type does not ask for and lists it is already in, so adding twice is
    // harmless.
    if (!(phases & kPhaseBit[p]) || b->phaseIndex_[p] >= 0) continue;
    b->phaseIndex_[p] = int(s.phases[p].size());
    s.phases[p].push_back(b);
  }
}

void World::RemoveFromPhases(Behaviour* b) {
  State& s = S();
  for (int p = 0; p < kPhaseCount; ++p) {
    int i = b->phaseIndex_[p];
    if (i < 0) continue;
    // Emptied rather than erased, so a running pass keeps its positions and the other indices stay
    // valid.
    s.phases[p][size_t(i)] = nullptr;
    b->phaseIndex_[p] = -1;
    s.holes[p] = true;
  }
  for (int p = 0; p < kPhaseCount; ++p) CompactPhase(p);
}

void World::CompactPhase(int p) {
  State& s = S();
  // Waits until no pass runs over this list; the outermost RunPhase calls again when it ends. [A,
  // null, C] then becomes [A, C], and C's index goes from 2 to 1.
  if (!s.holes[p] || s.iterating[p] > 0) return;
  auto& v = s.phases[p];
  std::erase(v, nullptr);
  for (size_t i = 0; i < v.size(); ++i) v[i]->phaseIndex_[p] = int(i);
  s.holes[p] = false;
}

void World::RunStarts() {
  State& s = S();
  // New behaviours enabled by a Start get theirs in the same pass.
  for (size_t i = 0; i < s.startQueue.size(); ++i) {
    Behaviour* b = s.startQueue[i].get();
    if (!b) continue;
    b->startQueued_ = false;
    // One disabled while waiting is dropped, and its next enable queues it again.
    if (b->started_ || !b->live_) continue;
    b->started_ = true;
    b->Start();
    // Start may have disabled it; if it was re-enabled as well, it is already listed and is not
    // added twice.
    if (b->live_) AddToPhases(b);
  }
  s.startQueue.clear();
}

void World::RunPhase(int p) {
  State& s = S();
  // Blocks compaction during the pass, nested passes included, so the list cannot shrink below n.
  ++s.iterating[p];
  auto& v = s.phases[p];
  size_t n = v.size();  // behaviours added meanwhile start with the next pass
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = v[i];
    if (!b) continue;
    switch (p) {
      case 0: b->Update(); break;
      case 1: b->FixedUpdate(); break;
      default: b->LateUpdate(); break;
    }
  }
  --s.iterating[p];
  CompactPhase(p);
}

void World::RunUpdate() { RunPhase(0); }
void World::RunFixedUpdate() { RunPhase(1); }
void World::RunLateUpdate() { RunPhase(2); }

void World::BroadcastPause(bool paused) {
  // Gathered first, because handlers may create or destroy objects while the message goes out.
  std::vector<Ref<Behaviour>> live;
  for (auto& go : S().objects)
    if (go->activeInHierarchy_)
      for (auto& c : go->comps_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->live_) live.emplace_back(b);
  for (auto& r : live)
    if (Behaviour* b = r.get()) b->OnApplicationPause(paused);
}

void World::BroadcastQuit() {
  std::vector<Ref<Behaviour>> live;
  for (auto& go : S().objects)
    for (auto& c : go->comps_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken_) live.emplace_back(b);
  for (auto& r : live)
    if (Behaviour* b = r.get()) b->OnApplicationQuit();
}

bool World::OverridesAnimatorMove(const Behaviour* b) { return b->type().phases & kPhaseAnimatorMove; }

// ---------------------------------------------------------------- delayed calls

void World::AddInvoke(Behaviour* b, std::string_view op, float delay, float repeat) {
  // Checked when the call is made, so a wrong name is reported at once rather than when the delay
  // ends.
  if (!b->type().FindOperation(op)) {
    Debug::LogWarning("Trying to Invoke method: " + b->type().name + "." + std::string(op) + " couldn't be called.");
    return;
  }
  S().invokes.push_back({Ref<Behaviour>(b), std::string(op), Time::timeD + double(std::max(0.0f, delay)), repeat,
                         Time::frameCount, false});
}

void World::CancelInvokes(const Behaviour* b, std::string_view op) {
  for (auto& e : S().invokes)
    if (e.target.get() == b && (op.empty() || e.op == op)) e.dead = true;
}

bool World::HasInvoke(const Behaviour* b, std::string_view op) {
  for (auto& e : S().invokes)
    if (!e.dead && e.target.get() == b && (op.empty() || e.op == op)) return true;
  return false;
}

void World::RunInvokes() {
  State& s = S();
  // Delayed destructions that came due join this frame's destruction queue.
  if (!s.delayedDestroy.empty()) {
    for (auto& d : s.delayedDestroy)
      if (Time::timeD + kTimeEpsilon >= d.due) {
        // With no delay Destroy just queues, so this list does not change under the loop.
        if (Object* o = d.target.object()) Destroy(o);
        d.target = RefBase();
      }
    std::erase_if(s.delayedDestroy, [](const DelayedDestroy& d) { return !d.target.alive(); });
  }
  // Calls added by the operations below lie past n and wait for the next run.
  size_t n = s.invokes.size();
  for (size_t i = 0; i < n; ++i) {
    InvokeEntry& e = s.invokes[i];
    if (e.dead) continue;
    Behaviour* b = e.target.get();
    if (!b) {
      e.dead = true;
      continue;
    }
    // With due at 1.0, a clock at 0.999995 is within the tolerance and fires.
    if (Time::frameCount <= e.frame || Time::timeD + kTimeEpsilon < e.due) continue;
    const Operation* op = b->type().FindOperation(e.op);
    // The next time counts from the due time, not from now, so lateness does not add up: due 2.0
    // with repeat 0.5 run at 2.03 is next due at 2.5. After a long frame, an entry still fires
    // once per run and catches up over later frames.
    if (e.repeat > 0.0f)
      e.due += double(e.repeat);
    else
      e.dead = true;
    if (op) op->call(b, Value());  // may add invokes: `e` is not used after this
  }
  std::erase_if(s.invokes, [](const InvokeEntry& e) { return e.dead; });
}

}  // namespace engine
