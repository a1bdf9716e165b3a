#pragma once
/// Builds the level's navigation mesh from the NavMeshSource and NavMeshLink components of its
/// scene. It builds at first use after it is enabled (the first query, agent step or frame), so a
/// level loaded in one go is built whole; `BuildNavMesh()` builds at once. A mesh built before from
/// the same geometry and settings is taken from memory instead (NavMesh::buildCount shows real builds).
/// Disabling or destroying the surface removes its mesh.
#include "engine/core/Behaviour.h"
#include "engine/nav/NavMesh.h"

namespace engine {

struct NavMeshBuildInput;

class NavMeshSurface : public Behaviour {
  COMPONENT(NavMeshSurface, Behaviour)
public:
  float agentRadius = 0.5f;    ///< m
  float agentHeight = 2.0f;    ///< m
  float maxClimb = 0.4f;       ///< m, highest step
  float maxSlope = 45.0f;      ///< degrees
  float cellSize = 0.125f;     ///< m [0.05..0.5]
  float cellHeight = 0.1f;     ///< m [0.02..0.5]
  float minRegionArea = 2.0f;  ///< m²
  Vector3 boundsCenter{0.0f};  ///< world box to build in; zero size: around every source
  Vector3 boundsSize{0.0f};

  FIELDS(agentRadius, agentHeight, maxClimb, maxSlope, cellSize, cellHeight, minRegionArea, boundsCenter, boundsSize)

  NavMeshBuildSettings settings() const;
  /// Gathers the sources and links of this surface's scene (active objects only).
  void CollectInput(NavMeshBuildInput& input) const;
  /// Builds (or takes from memory) and makes it the active mesh; false when nothing walkable results.
  bool BuildNavMesh();

  void OnEnable() override;
  void OnDisable() override;
  ~NavMeshSurface() override;
};

}  // namespace engine
