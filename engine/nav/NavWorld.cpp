/*
 * Keeps one navigation mesh active, with the query object, crowd, debug triangles and link ends
 * derived from it. A surface's request waits in pending_, becomes a job on this thread or a
 * worker, and FinishJob hands the result to Activate, which replaces the whole set. Built results
 * are cached in memory by input hash, and on disk when a folder is set. Agents outlive a mesh:
 * their crowd indices are reset with each crowd and they are placed again in the next one. The
 * frame hook drives both the jobs and the agents' steps; only RunJob runs off the main thread.
 */
#include "engine/nav/NavWorld.h"

#include <DetourAlloc.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

static_assert(sizeof(dtPolyRef) == sizeof(uint32_t), "agents keep polygon references in 32 bits");

namespace {
constexpr int kMaxCachedMeshes = 8;
constexpr int kQueryNodes = 4096;

// Avoidance sampling per quality level (adaptive divisions, rings, depth): low, medium, good, high.
constexpr unsigned char kAvoidance[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
}  // namespace

NavWorld& NavWorld::Get() {
  // Never destroyed: components may unregister from static destructors at exit.
  static NavWorld* world = new NavWorld();
  return *world;
}

NavWorld::NavWorld() {
  std::fill(std::begin(areaCost_), std::end(areaCost_), 1.0f);
  // Slot 0 starts as the all-areas mask and crowdFilterCount_ starts at 1, so CrowdFilterFor can
  // fall back to slot 0.
  std::fill(std::begin(crowdFilterMasks_), std::end(crowdFilterMasks_), NavMesh::AllAreas);
  agents_.reserve(256);
  ApplyCostsToFilters();
}

// ---------------------------------------------------------------- mesh

bool NavWorld::BuildAndActivate(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings,
                                NavMeshSurface* owner) {
  // Dropping the pointer does not stop a running worker: it holds its own reference to the job,
  // and its result is no longer looked at.
  job_.reset();  // a build asked for now replaces one under way
  jobOwner_ = nullptr;
  const uint64_t hash = input.Hash(settings);
  if (active_ && active_->hash == hash && mesh_) {
    owner_ = owner;
    return true;
  }
  // Passed by value, so the result stays alive while Activate clears active_.
  if (auto it = cache_.find(hash); it != cache_.end()) return Activate(it->second, owner);
  auto job = std::make_shared<Job>();
  job->input = input;
  job->settings = settings;
  job->hash = hash;
  job->folder = cacheFolder_;
  // Runs on the calling thread, so the job is already done when FinishJob(false) looks at it.
  RunJob(job);
  job_ = std::move(job);
  jobOwner_ = owner;
  FinishJob(false);
  // The hash is compared because a build without a result leaves the earlier mesh active, and that
  // must not count as success.
  return mesh_ != nullptr && active_ && active_->hash == hash;
}

// The worker: the mesh from disk when a trusted copy is there, else built (and written there).
void NavWorld::RunJob(std::shared_ptr<Job> job) {
  if (!job->folder.empty()) {
    auto loaded = std::make_shared<NavMeshBuildResult>();
    if (NavMeshCache::Load(job->folder, job->hash, *loaded, job->cacheProblem)) job->result = std::move(loaded);
  }
  if (!job->result) {
    job->built = true;
    job->result = NavMeshBuilder::Build(job->input, job->settings, job->warning, &job->progress);
    std::string problem;
    // A save problem is kept only if loading reported none, so the first problem is the one
    // logged.
    if (job->result && !job->folder.empty() && !NavMeshCache::Save(job->folder, *job->result, problem) &&
        job->cacheProblem.empty())
      job->cacheProblem = problem;
  }
  job->progress.store(1.0f);
  // The release store pairs with the acquire load in FinishJob: once done reads true, the result
  // and messages written above are visible there. It must stay the last write to the job.
  job->done.store(true, std::memory_order_release);
}

void NavWorld::FinishJob(bool wait) {
  if (!job_) return;
  if (!job_->done.load(std::memory_order_acquire)) {
    if (!wait) return;
    while (!job_->done.load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // The job leaves job_ before its result is used, so building() turns false and a second call
  // returns at once, whatever happens below.
  std::shared_ptr<Job> job = std::move(job_);
  job_.reset();
  NavMeshSurface* owner = jobOwner_.get();
  jobOwner_ = nullptr;
  if (!job->cacheProblem.empty()) Debug::LogWarning("NavMesh cache: " + job->cacheProblem);
  if (!job->warning.empty()) Debug::LogWarning(job->warning);
  if (job->built) ++buildCount_;
  // No result leaves the current mesh in place.
  if (!job->result) return;
  std::shared_ptr<const NavMeshBuildResult> built = job->result;
  if (!Activate(built, owner)) {
    // A mesh the builder has just made is not tried again; only one read from disk gets the second
    // attempt below, which builds on this thread.
    if (job->built) return;
    // Read back whole but unusable: never trusted again, built afresh.
    NavMeshCache::Remove(job->folder, job->hash);
    ++buildCount_;
    std::string warning;
    auto fresh = NavMeshBuilder::Build(job->input, job->settings, warning, nullptr);
    if (!warning.empty()) Debug::LogWarning(warning);
    std::string problem;
    if (fresh && !job->folder.empty() && !NavMeshCache::Save(job->folder, *fresh, problem))
      Debug::LogWarning("NavMesh cache: " + problem);
    if (!fresh || !Activate(fresh, owner)) return;
    built = fresh;
  }
  // With 8 meshes held, one that is not active is dropped before this one is stored. Which one
  // goes follows the map's order, not its age.
  if (int(cache_.size()) >= kMaxCachedMeshes)
    for (auto c = cache_.begin(); c != cache_.end(); ++c)
      if (c->second != active_) {
        cache_.erase(c);
        break;
      }
  cache_[job->hash] = built;
}

void NavWorld::StartPending() {
  NavMeshSurface* s = pending_.get();
  // Cleared first, so each request is started once, even when the build fails.
  pending_ = nullptr;
  if (!s) return;
  NavMeshBuildInput input;
  s->CollectInput(input);
  NavMeshBuildSettings settings = s->settings();
  const uint64_t hash = input.Hash(settings);
  // A mesh that is already active or in memory needs no worker. With background building off, the
  // build runs here and the caller waits for it.
  if ((active_ && active_->hash == hash && mesh_) || cache_.count(hash) || !background_) {
    BuildAndActivate(input, settings, s);
    return;
  }
  auto job = std::make_shared<Job>();
  // The geometry is collected on this thread and moved into the job, so the worker never touches
  // the surface itself.
  job->input = std::move(input);
  job->settings = settings;
  job->hash = hash;
  job->folder = cacheFolder_;
  job_ = job;
  jobOwner_ = s;
  std::thread(&NavWorld::RunJob, std::move(job)).detach();
}

float NavWorld::buildProgress() const { return job_ ? job_->progress.load(std::memory_order_relaxed) : 1.0f; }

bool NavWorld::Activate(std::shared_ptr<const NavMeshBuildResult> built, NavMeshSurface* owner) {
  // The old mesh goes before the new one is tried, so a failure below leaves no mesh at all.
  Clear();
  const int size = int(built->data.size());
  // Detour links tiles inside the data it is given, so it gets its own copy and the shared cached
  // result stays unchanged. The copy comes from dtAlloc because DT_TILE_FREE_DATA makes the mesh
  // release it with dtFree.
  auto* data = static_cast<unsigned char*>(dtAlloc(size_t(size), DT_ALLOC_PERM));
  std::memcpy(data, built->data.data(), size_t(size));
  mesh_ = dtAllocNavMesh();
  if (dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
    // Ownership passes to the mesh only when init succeeds, so after a failure the copy is freed
    // here.
    dtFree(data);
    dtFreeNavMesh(mesh_);
    mesh_ = nullptr;
    Debug::LogWarning("NavMesh: built data could not be loaded");
    return false;
  }
  query_ = dtAllocNavMeshQuery();
  query_->init(mesh_, kQueryNodes);
  active_ = std::move(built);
  owner_ = owner;

  // Triangles for the debug overlay, from each polygon's detail triangles.
  for (int t = 0; t < mesh_->getMaxTiles(); ++t) {
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(t);
    if (!tile || !tile->header) continue;
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const dtPoly& p = tile->polys[i];
      if (p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      const dtPolyDetail& pd = tile->detailMeshes[i];
      for (int j = 0; j < pd.triCount; ++j) {
        // Detail triangles take four bytes each: three vertex indices and one of edge flags.
        const unsigned char* tri = &tile->detailTris[(pd.triBase + unsigned(j)) * 4];
        for (int k = 0; k < 3; ++k) {
          // Indices below vertCount name the polygon's own corners, the rest its extra detail
          // vertices. With vertCount 6, index 4 is corner 4 and index 7 is detailVerts entry
          // vertBase + 1.
          const float* v = tri[k] < p.vertCount ? &tile->verts[p.verts[tri[k]] * 3]
                                                : &tile->detailVerts[(pd.vertBase + tri[k] - p.vertCount) * 3];
          // Vertices are not shared between triangles: each corner adds one vertex and one index,
          // and each triangle adds one area.
          triangulation_.indices.push_back(int(triangulation_.vertices.size()));
          triangulation_.vertices.emplace_back(v[0], v[1], v[2]);
        }
        // Detour areas are stored one above the engine's, as in ApplyCostsToFilters: stored area 1
        // is reported as 0.
        triangulation_.areas.push_back(int(p.getArea()) - 1);
      }
    }
  }
  // Link ends, so agents look for links only near one.
  for (int t = 0; t < mesh_->getMaxTiles(); ++t) {
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(t);
    if (!tile || !tile->header) continue;
    for (int i = 0; i < tile->header->offMeshConCount; ++i) {
      const float* p = tile->offMeshCons[i].pos;
      linkEnds_.emplace_back(p[0], p[1], p[2]);
      linkEnds_.emplace_back(p[3], p[4], p[5]);
    }
  }
  ResetCrowd(crowdCapacity_);
  return true;
}

// Frees the crowd and query before the mesh they point into. The Detour free functions accept
// null, so this also works before the first mesh. The memory cache is kept, so the same input can
// be activated again without a build.
void NavWorld::Clear() {
  for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
  dtFreeCrowd(crowd_);
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
  crowd_ = nullptr;
  query_ = nullptr;
  mesh_ = nullptr;
  active_.reset();
  owner_ = nullptr;
  triangulation_ = {};
  linkEnds_.clear();
}

void NavWorld::RequestBuild(NavMeshSurface* s) {
  pending_ = s;
  if (!hooked_) {
    Engine::AddHook(engine::FrameHook::Animators, &NavWorld::OnFrame);
    hooked_ = true;
  }
}

void NavWorld::SurfaceGone(NavMeshSurface* s) {
  if (pending_.get() == s) pending_ = nullptr;
  // A job whose owner reference is already null is dropped too, since no surface is left to own
  // its mesh.
  if (job_ && (jobOwner_.get() == s || !jobOwner_)) {
    job_.reset();  // the worker finishes on its own; its result is dropped
    jobOwner_ = nullptr;
  }
  if (owner_ == s) Clear();
}

bool NavWorld::EnsureReady() {
  if (pending_) StartPending();
  // Without background building this waits for a job still running; with it, the caller gets false
  // until a mesh is active.
  FinishJob(!background_);
  return mesh_ != nullptr;
}

// ---------------------------------------------------------------- filters

void NavWorld::ApplyCostsToFilters() {
  auto apply = [this](dtQueryFilter* f) {
    // Area a uses Detour area a + 1, because 0 is the null area there. Costs for areas 0 and 1
    // therefore go to slots 1 and 2.
    for (int a = 0; a < NavMesh::kMaxAreas; ++a) f->setAreaCost(a + 1, areaCost_[a]);
  };
  apply(&scratchFilter_);
  if (!crowd_) return;
  for (int i = 0; i < crowdFilterCount_; ++i) {
    dtQueryFilter* f = crowd_->getEditableFilter(i);
    apply(f);
    f->setIncludeFlags(static_cast<unsigned short>(crowdFilterMasks_[i] & 0xffff));
    f->setExcludeFlags(0);
  }
}

// Every call returns the same filter object, so a result must be used before the next call changes
// its include flags.
const dtQueryFilter* NavWorld::FilterFor(int areaMask) {
  scratchFilter_.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  return &scratchFilter_;
}

// Slots are handed out once per distinct mask and never released, so they keep their numbers when
// the crowd is rebuilt.
int NavWorld::CrowdFilterFor(int areaMask) {
  for (int i = 0; i < crowdFilterCount_; ++i)
    if (crowdFilterMasks_[i] == areaMask) return i;
  if (crowdFilterCount_ == DT_CROWD_MAX_QUERY_FILTER_TYPE) {
    Debug::LogWarning("NavMeshAgent: too many different area masks; using all areas");
    return 0;
  }
  crowdFilterMasks_[crowdFilterCount_++] = areaMask;
  ApplyCostsToFilters();
  return crowdFilterCount_ - 1;
}

void NavWorld::SetAreaCost(int area, float cost) {
  if (area < 0 || area >= NavMesh::kMaxAreas) return;
  // Negative costs become 0: -2 is stored as 0.
  areaCost_[area] = std::max(0.0f, cost);
  ApplyCostsToFilters();
}

dtPolyRef NavWorld::Nearest(const float* pos, const dtQueryFilter* filter, float* nearest) const {
  if (!query_) return 0;
  dtPolyRef ref = 0;
  // A failed search and an empty box both give 0, so callers need only test the reference.
  if (dtStatusFailed(query_->findNearestPoly(pos, kQueryExtents, filter, &ref, nearest))) return 0;
  return ref;
}

// ---------------------------------------------------------------- crowd

void NavWorld::ResetCrowd(int capacity) {
  // The indices belong to the crowd about to be freed, so they are reset even when no mesh is left
  // to make a new one.
  for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  if (!mesh_) return;
  crowdCapacity_ = capacity;
  crowd_ = dtAllocCrowd();
  crowd_->init(capacity, kCrowdAgentRadius, mesh_);
  for (int q = 0; q < 4; ++q) {
    dtObstacleAvoidanceParams p;
    p.velBias = 0.4f;
    p.weightDesVel = 2.0f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = 2.5f;
    p.gridSize = 33;
    p.adaptiveDivs = kAvoidance[q][0];
    p.adaptiveRings = kAvoidance[q][1];
    p.adaptiveDepth = kAvoidance[q][2];
    crowd_->setObstacleAvoidanceParams(q, &p);
  }
  // A new crowd starts with Detour's default filters, so costs and masks are set again before
  // agents are placed.
  ApplyCostsToFilters();
  for (NavMeshAgent* a : agents_) a->Place(nullptr);
}

void NavWorld::AddAgent(NavMeshAgent* a) {
  if (std::find(agents_.begin(), agents_.end(), a) == agents_.end()) agents_.push_back(a);
  if (!hooked_) {
    Engine::AddHook(engine::FrameHook::Animators, &NavWorld::OnFrame);
    hooked_ = true;
  }
  if (!EnsureReady() || !crowd_) return;
  a->Place(nullptr);
  // Starting from 64 slots, the crowd grows to 128, then 256. The larger capacity is remembered
  // for later meshes.
  if (a->crowdIndex_ < 0) ResetCrowd(crowdCapacity_ * 2);  // full: grow and place everyone again
}

void NavWorld::RemoveAgent(NavMeshAgent* a) {
  a->Unplace();
  std::erase(agents_, a);
}

void NavWorld::Step(float dt) {
  // A pending surface is still started when there are no agents.
  if (agents_.empty() && !pending_) return;  // nobody walks: a mesh under way may keep building
  if (!EnsureReady() || !crowd_ || dt <= 0.0f) return;
  // The three passes stay separate: every agent hands over its parameters before the one crowd
  // update, and results are read only after it.
  for (NavMeshAgent* a : agents_) a->PrepareStep();
  crowd_->update(dt, nullptr);
  for (NavMeshAgent* a : agents_) a->FinishStep(dt);
}

// Agents step in the frame's animator phase: after Update (where game code sets destinations and
// reads the last step's velocities) and before LateUpdate (where cameras and followers read the
// moved bodies). Whether this runs before or after the animators of that phase depends on which
// library registered first; either order is consistent, since game code hands root motion back
// through SetNextPosition and the next step starts from there.
void NavWorld::OnFrame() {
  NavWorld& w = Get();
  // A surface enabled this frame starts building now that its whole level is in place.
  if (w.pending_ && w.background_) w.StartPending();
  w.FinishJob(false);
  w.Step(Time::deltaTime);
}

}  // namespace engine
