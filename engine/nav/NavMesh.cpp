/*
 * Answers point, path and line queries on the one active navigation mesh by handing the
 * state-keeping to the NavWorld singleton and doing the Detour calls here. Each query first passes
 * EnsureReady, then turns the caller's area mask into a filter, finds the polygons near its input
 * points and converts Detour's float triples back to engine vectors. Path and ray queries write
 * into scratch arrays owned by NavWorld, so their results are copied out before returning and the
 * next query may overwrite the arrays.
 */
#include "engine/nav/NavMesh.h"

#include <DetourCommon.h>

#include <cfloat>
#include <cmath>

#include "engine/nav/NavMeshPath.h"
#include "engine/nav/NavWorld.h"

namespace engine {
namespace {

inline Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }

// Nearest point over every polygon in a box: exact, where the nearest-polygon query of the
// library treats any point above a polygon within climb height as touching it.
struct NearestCollector final : dtPolyQuery {
  // Set query and center before use; both are borrowed pointers. The best fields persist between
  // calls to process, so the search spans every batch of polygons, and on equal distances the
  // first one found stays.
  const dtNavMeshQuery* query = nullptr;
  const float* center = nullptr;
  float bestSq = FLT_MAX;
  float best[3] = {0, 0, 0};
  dtPolyRef bestRef = 0;
  unsigned char bestArea = 0;
  void process(const dtMeshTile*, dtPoly** polys, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      // Link polygons are connections, not ground, so they can't supply a surface point.
      if (polys[i]->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      float c[3];
      if (dtStatusFailed(query->closestPointOnPoly(refs[i], center, c, nullptr))) continue;
      float d = dtVdistSqr(c, center);
      if (d < bestSq) {
        bestSq = d;
        dtVcopy(best, c);
        bestRef = refs[i];
        bestArea = polys[i]->getArea();
      }
    }
  }
};

// Stored areas are one higher than engine areas, leaving 0 for no area: a stored 3 gives 1 << 2 =
// 4, the mask bit of area 2.
int AreaBit(unsigned char recastArea) { return recastArea ? 1 << (recastArea - 1) : 0; }

}  // namespace

bool NavMesh::Build(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                    const NavMeshBuildSettings& settings, const std::vector<NavMeshLinkData>& links) {
  NavMeshBuildInput input;
  input.AddTriangles(vertices, indices, kWalkableArea);
  input.links = links;
  return NavWorld::Get().BuildAndActivate(input, settings, nullptr);
}

bool NavMesh::hasData() { return NavWorld::Get().EnsureReady(); }
void NavMesh::RemoveAllNavMeshData() { NavWorld::Get().Clear(); }
int NavMesh::buildCount() { return NavWorld::Get().buildCount(); }
void NavMesh::ClearCache() { NavWorld::Get().ClearCache(); }
void NavMesh::SetCacheFolder(const std::string& folder) { NavWorld::Get().SetCacheFolder(folder); }
void NavMesh::SetBuildInBackground(bool on) { NavWorld::Get().SetBuildInBackground(on); }
bool NavMesh::isBuilding() { return NavWorld::Get().building(); }
float NavMesh::buildProgress() { return NavWorld::Get().buildProgress(); }
void NavMesh::SetAreaCost(int area, float cost) { NavWorld::Get().SetAreaCost(area, cost); }
float NavMesh::GetAreaCost(int area) {
  // Out-of-range areas read as the default cost of 1 and never reach NavWorld.
  return area >= 0 && area < kMaxAreas ? NavWorld::Get().AreaCost(area) : 1.0f;
}
const NavMeshTriangulation& NavMesh::CalculateTriangulation() {
  NavWorld::Get().EnsureReady();
  return NavWorld::Get().triangulation();
}
void NavMesh::UpdateAgents(float deltaTime) { NavWorld::Get().Step(deltaTime); }

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
  hit = NavMeshHit{};
  NavWorld& w = NavWorld::Get();
  // Written as a negated comparison so that NaN is refused along with zero and negative distances.
  if (!w.EnsureReady() || !(maxDistance > 0.0f)) return false;
  NearestCollector c;
  c.query = w.query();
  c.center = &sourcePosition.x;
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  w.query()->queryPolygons(&sourcePosition.x, ext, w.FilterFor(areaMask), &c);
  // The search volume is a box, whose corners lie beyond maxDistance. With a limit of 2, a point
  // offset by 1.5 on each axis is inside the box, but its squared distance 6.75 exceeds 4 and is
  // rejected.
  if (!c.bestRef || c.bestSq > maxDistance * maxDistance) return false;
  hit.position = V(c.best);
  hit.distance = std::sqrt(c.bestSq);
  hit.mask = AreaBit(c.bestArea);
  hit.hit = true;
  return true;
}

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) {
  // Reset before anything can fail, so a reused path never keeps old corners after an early
  // return.
  path.corners.clear();
  path.status = NavMeshPathStatus::PathInvalid;
  NavWorld& w = NavWorld::Get();
  if (!w.EnsureReady()) return false;
  const dtQueryFilter* filter = w.FilterFor(areaMask);
  float start[3], end[3];
  dtPolyRef startRef = w.Nearest(&source.x, filter, start);
  dtPolyRef endRef = w.Nearest(&target.x, filter, end);
  if (!startRef || !endRef) return false;
  int n = 0;
  if (dtStatusFailed(w.query()->findPath(startRef, endRef, start, end, filter, w.pathPolys, &n, NavWorld::kMaxPath)) ||
      n == 0)
    return false;
  // findPath also succeeds when it can't reach the target, ending at the closest polygon it found;
  // a last polygon other than endRef reveals that. The end point then moves onto that polygon, so
  // the corners stay within the polygons found.
  const bool partial = w.pathPolys[n - 1] != endRef;
  if (partial) {
    float onLast[3];
    w.query()->closestPointOnPoly(w.pathPolys[n - 1], end, onLast, nullptr);
    dtVcopy(end, onLast);
  }
  int nc = 0;
  w.query()->findStraightPath(start, end, w.pathPolys, n, w.cornerVerts, w.cornerFlags, w.cornerPolys, &nc,
                              NavWorld::kMaxPath, 0);
  for (int i = 0; i < nc; ++i) path.corners.push_back(V(&w.cornerVerts[i * 3]));
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

bool NavMesh::Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask) {
  hit = NavMeshHit{};
  NavWorld& w = NavWorld::Get();
  if (!w.EnsureReady()) return false;
  const dtQueryFilter* filter = w.FilterFor(areaMask);
  float start[3];
  dtPolyRef startRef = w.Nearest(&source.x, filter, start);
  if (!startRef) {
    // Nowhere to start from: stopped where it stands.
    hit.position = source;
    hit.distance = 0.0f;
    hit.hit = true;
    return true;
  }
  dtRaycastHit rh{};
  rh.path = w.pathPolys;
  rh.maxPath = NavWorld::kMaxPath;
  if (dtStatusFailed(w.query()->raycast(startRef, start, &target.x, filter, 0, &rh))) return false;
  // Detour leaves t at a huge value when the ray reaches its target, and otherwise gives the
  // fraction travelled: t = 0.3 on a 10 m line stops 3 m along.
  const bool blocked = rh.t <= 1.0f;
  float at[3];
  dtVlerp(at, start, &target.x, blocked ? rh.t : 1.0f);
  if (rh.pathCount > 0) {
    float h = at[1];
    // The ray ignores height, so the interpolated y may float above or sink below the ground. The
    // last polygon visited supplies the surface height; if that lookup fails, the interpolated
    // value stays.
    if (dtStatusSucceed(w.query()->getPolyHeight(rh.path[rh.pathCount - 1], at, &h))) at[1] = h;
    unsigned char area = 0;
    w.mesh()->getPolyArea(rh.path[rh.pathCount - 1], &area);
    hit.mask = AreaBit(area);
  }
  hit.position = V(at);
  // Measured from the snapped start on the mesh, not from source, and filled in even when nothing
  // blocks the line.
  hit.distance = dtVdist(start, at);
  if (blocked) hit.normal = V(rh.hitNormal);
  hit.hit = blocked;
  return blocked;
}

}  // namespace engine
