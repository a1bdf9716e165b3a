#pragma once
/// The navigation mesh the level walks on, and the queries game code asks of it.
///
/// One mesh is active at a time: the last one built, by a NavMeshSurface (from the NavMeshSource
/// components of its scene) or by `NavMesh::Build` from triangles given in code. Built meshes are
/// kept in memory keyed by a hash of their input and settings, so building the same level again
/// (a reload) reuses the data instead of running the builder.
///
/// Areas: 0..15. Area 0 is plain walkable ground, 2 is what links default to ("jump"). An area mask
/// has bit `1 << area` set for every area a query may cross; `AllAreas` crosses all of them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class NavMeshPath;

/// Result of a point query on the mesh.
struct NavMeshHit {
  Vector3 position{0.0f};  ///< nearest point on the mesh (SamplePosition) or where a ray stopped
  Vector3 normal{0.0f};    ///< wall normal for Raycast; zero otherwise
  float distance = Mathf::Infinity;  ///< m from the query point to `position`
  int mask = 0;            ///< area mask bit of the polygon at `position`
  bool hit = false;
};

/// How a mesh is voxelised; the first four describe the agents that walk on it.
struct NavMeshBuildSettings {
  float agentRadius = 0.5f;    ///< m; walkable area keeps this far from walls
  float agentHeight = 2.0f;    ///< m; lower gaps are not walkable
  float agentClimb = 0.4f;     ///< m; steps up to this high are walkable
  float agentSlope = 45.0f;    ///< degrees; steeper surfaces are not walkable
  float cellSize = 0.125f;     ///< m; horizontal voxel size [0.05..0.5]
  float cellHeight = 0.1f;     ///< m; vertical voxel size [0.02..0.5]
  float minRegionArea = 2.0f;  ///< m²; smaller isolated patches are dropped
  Vector3 boundsCenter{0.0f};  ///< world box to build in; a zero size means "around all input"
  Vector3 boundsSize{0.0f};
};

/// A straight connection the mesh does not cover (a jump, a drop, a gap), added at build time.
struct NavMeshLinkData {
  Vector3 startPosition{0.0f};  ///< world points; each must lie near a walkable surface
  Vector3 endPosition{0.0f};
  float width = 0.0f;           ///< m; how far from the end points an agent may start the link
  bool bidirectional = true;
  int area = 2;                 ///< 0..15
};

/// The mesh as triangles, for the debug overlay.
struct NavMeshTriangulation {
  std::vector<Vector3> vertices;
  std::vector<int> indices;  ///< three per triangle
  std::vector<int> areas;    ///< one per triangle
};

class NavMesh {
public:
  static constexpr int AllAreas = -1;
  static constexpr int kMaxAreas = 16;
  static constexpr int kWalkableArea = 0;
  static constexpr int kJumpArea = 2;

  /// Builds from world triangles (all walkable, area 0) and makes the result the active mesh.
  /// False (and a warning) when nothing walkable came out of it.
  static bool Build(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                    const NavMeshBuildSettings& settings = {}, const std::vector<NavMeshLinkData>& links = {});
  /// True while a mesh is active.
  static bool hasData();
  /// Drops the active mesh; agents go off the mesh until the next build. The cache stays.
  static void RemoveAllNavMeshData();
  /// Times the builder really ran (cache hits do not count).
  static int buildCount();
  /// Forgets every cached mesh (the active one stays active). Files on disk stay.
  static void ClearCache();
  /// Where built meshes are also kept on disk, one file per level geometry and settings, so a
  /// later run loads instead of building ("" for nowhere, the default; a writable folder, such as
  /// one under the preference folder). A damaged file is reported, removed and rebuilt.
  static void SetCacheFolder(const std::string& folder);
  /// On: a surface builds off the main thread from the frame it is enabled in, and queries and
  /// agents find no mesh until it is done (windowed play, where a loading screen shows
  /// buildProgress). Off, the default: the first use waits for it, so runs repeat exactly.
  static void SetBuildInBackground(bool on);
  /// True while a build runs off the main thread.
  static bool isBuilding();
  /// 0..1 of the build under way (1 when none is).
  static float buildProgress();

  /// Nearest point on the mesh within `maxDistance` of `sourcePosition` over the areas of `areaMask`.
  static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
  /// Path between two points near the mesh: corners from source to target (complete), or to the
  /// reachable point nearest the target (partial). False, with PathInvalid, when either end is off the mesh.
  static bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);
  /// Walks a straight line over the mesh from `source` toward `target`; true when a wall (or an area
  /// outside the mask) stops it, with `hit` at the stop. False when the line gets through.
  static bool Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask);

  /// Traversal cost per metre of an area (1 by default).
  static void SetAreaCost(int area, float cost);
  static float GetAreaCost(int area);

  /// The active mesh as triangles (empty when there is none). Valid until the next build.
  static const NavMeshTriangulation& CalculateTriangulation();

  /// Steps every agent once; the frame loop calls this after Update (see NavWorld.cpp).
  static void UpdateAgents(float deltaTime);
};

}  // namespace engine
