#pragma once
/// Internal to engine/nav (and the nav benchmark's baseline): the active Detour mesh, its query
/// object, the crowd that steps the agents, the build cache and the per-frame step. Game code uses
/// NavMesh, NavMeshSurface and NavMeshAgent instead.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine {

class NavMeshAgent;
class NavMeshSurface;

class NavWorld {
public:
  static NavWorld& Get();

  /// Largest path (in polygons) a query or an agent keeps.
  static constexpr int kMaxPath = 256;
  /// Half size of the box searched around a point to find the polygon under it.
  static constexpr float kQueryExtents[3] = {2.0f, 2.0f, 2.0f};
  /// Radius the crowd is sized for; agents may be larger (their neighbours are then found late).
  static constexpr float kCrowdAgentRadius = 1.0f;

  // ---- mesh ----
  /// Builds (or takes from the cache) and activates. `owner` is the surface that asked, if any.
  bool BuildAndActivate(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings,
                        NavMeshSurface* owner);
  void Clear();
  /// Builds a surface that asked to be built at first use; true when a mesh is active.
  bool EnsureReady();
  void RequestBuild(NavMeshSurface* s);
  void SurfaceGone(NavMeshSurface* s);
  /// Builds a requested surface off the main thread from the frame it was enabled in; first uses
  /// meanwhile find no mesh instead of waiting (windowed play). Off: first use waits (repeatable runs).
  void SetBuildInBackground(bool on) { background_ = on; }
  /// Folder for built meshes on disk ("" for none).
  void SetCacheFolder(std::string folder) { cacheFolder_ = std::move(folder); }
  const std::string& cacheFolder() const { return cacheFolder_; }
  /// 0..1 of the build under way; 1 when none is.
  float buildProgress() const;
  bool building() const { return job_ != nullptr; }

  dtNavMesh* mesh() const { return mesh_; }
  dtNavMeshQuery* query() const { return query_; }
  dtCrowd* crowd() const { return crowd_; }
  const NavMeshBuildResult* active() const { return active_.get(); }
  const NavMeshTriangulation& triangulation() const { return triangulation_; }
  /// Both ends of every link of the active mesh.
  const std::vector<Vector3>& linkEnds() const { return linkEnds_; }
  int buildCount() const { return buildCount_; }
  void ClearCache() { cache_.clear(); }

  // ---- filters ----
  /// A scratch filter for one-off queries: area costs set, include flags from `areaMask`.
  const dtQueryFilter* FilterFor(int areaMask);
  /// The crowd's filter slot for an area mask (slots are shared by agents with the same mask).
  int CrowdFilterFor(int areaMask);
  void SetAreaCost(int area, float cost);
  float AreaCost(int area) const { return areaCost_[area]; }

  /// Nearest polygon to `pos` within the standard search box; 0 when none.
  dtPolyRef Nearest(const float* pos, const dtQueryFilter* filter, float* nearest) const;

  // ---- agents ----
  void AddAgent(NavMeshAgent* a);
  void RemoveAgent(NavMeshAgent* a);
  /// One step of every agent: parameters to the crowd, the crowd update, results back.
  void Step(float dt);

  /// Scratch space for corner lists (main thread only).
  float cornerVerts[kMaxPath * 3];
  unsigned char cornerFlags[kMaxPath];
  dtPolyRef cornerPolys[kMaxPath];
  dtPolyRef pathPolys[kMaxPath];

private:
  /// One build off the main thread; the worker owns nothing else.
  struct Job {
    NavMeshBuildInput input;
    NavMeshBuildSettings settings;
    uint64_t hash = 0;
    std::string folder;
    std::atomic<float> progress{0.0f};
    std::atomic<bool> done{false};
    bool built = false;  // the builder ran (not read from disk)
    std::shared_ptr<NavMeshBuildResult> result;
    std::string warning, cacheProblem;
  };
  NavWorld();
  /// Starts the pending surface's build: from memory or at once when it is there, else a job.
  void StartPending();
  /// Activates a finished job's mesh; with `wait`, waits for it first.
  void FinishJob(bool wait);
  static void RunJob(std::shared_ptr<Job> job);
  bool Activate(std::shared_ptr<const NavMeshBuildResult> built, NavMeshSurface* owner);
  void ResetCrowd(int capacity);
  void ApplyCostsToFilters();
  static void OnFrame();

  std::shared_ptr<const NavMeshBuildResult> active_;
  std::unordered_map<uint64_t, std::shared_ptr<const NavMeshBuildResult>> cache_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  int crowdCapacity_ = 64;
  NavMeshTriangulation triangulation_;
  std::vector<Vector3> linkEnds_;
  int buildCount_ = 0;
  Ref<NavMeshSurface> pending_;
  NavMeshSurface* owner_ = nullptr;
  float areaCost_[NavMesh::kMaxAreas];
  dtQueryFilter scratchFilter_;
  int crowdFilterMasks_[DT_CROWD_MAX_QUERY_FILTER_TYPE];
  int crowdFilterCount_ = 1;
  std::vector<NavMeshAgent*> agents_;
  bool hooked_ = false;
  bool background_ = false;
  std::string cacheFolder_;
  std::shared_ptr<Job> job_;
  Ref<NavMeshSurface> jobOwner_;
};

}  // namespace engine
