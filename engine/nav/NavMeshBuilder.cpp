/*
 * Voxelises triangles and solid boxes into one Recast heightfield, cuts it down to floor an agent
 * can stand on, and packs the resulting polygons and the off-mesh links into a single Detour tile.
 * Build runs the stages in a fixed order, each working on what earlier ones made, and a failing
 * stage reports through Fail and ends the build with a null result. The longer Build overload only
 * points two thread-local slots at its caller's warning and progress, so both overloads share one
 * pipeline. The input's hash is stored with the result.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Debug.h"

namespace engine {
namespace {

// Recast area ids are our areas shifted by one: Recast's 0 means "not walkable".
unsigned char RecastArea(unsigned char area) {
  // Area 0 becomes 1 and area 15 becomes 16; the polygon flags and link areas in Build rely on the
  // same shift.
  return area == NavMeshBuildInput::kNotWalkable ? RC_NULL_AREA : static_cast<unsigned char>(area + 1);
}

// Voxel counts from metres; the small slack keeps 0.4 / 0.1 from becoming 3.
int CeilCells(float metres, float cell) { return int(std::ceil(metres / cell - 1e-3f)); }
// Build rounds the agent's height and radius up and its climb down: 0.5 m over 0.2 m cells is 2.5,
// so CeilCells gives 3 and FloorCells gives 2.
int FloorCells(float metres, float cell) { return int(std::floor(metres / cell + 1e-3f)); }

// Running hash over raw bytes, each xored in before the multiply. The result depends on order and
// on bit patterns, so 0.0 and -0.0 count as different values.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void F(float v) { Bytes(&v, sizeof v); }
  void I(int v) { Bytes(&v, sizeof v); }
  void V(const Vector3& v) { F(v.x), F(v.y), F(v.z); }
};

// These deleters let Build return early at any stage: unique_ptr hands each Recast object to its
// matching free function.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

/// Where a vertical line through (x, z) crosses a unit box carried by `toUnit` (world -> unit).
struct ColumnHit {
  float ymin, ymax;
  float topNormalY;  ///< y of the unit normal of the face the line leaves through at the top
};
// Slab test in the box's own space. `dir` is world up carried through `toUnit` without
// normalising, so the line parameter stays a world height in metres. A box 2 m tall centred at y =
// 3 gives o.y = -1.5 and dir.y = 0.5, hence 2 and 4, its bottom and top.
bool ColumnThroughBox(const glm::mat4& toUnit, const glm::vec3& dir, float x, float z, ColumnHit& out) {
  glm::vec3 o = glm::vec3(toUnit * glm::vec4(x, 0.0f, z, 1.0f));
  float tmin = -INFINITY, tmax = INFINITY;
  int exitAxis = -1;
  float exitSign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // The line runs parallel to this pair of faces: it either misses the box outright or the pair
    // sets no limit, and dividing by dir[i] must be avoided.
    if (std::fabs(dir[i]) < 1e-9f) {
      if (std::fabs(o[i]) > 0.5f) return false;
      continue;
    }
    float t1 = (-0.5f - o[i]) / dir[i];
    float t2 = (0.5f - o[i]) / dir[i];
    float lo = std::min(t1, t2), hi = std::max(t1, t2);
    tmin = std::max(tmin, lo);
    // The line leaves through the nearest of the far faces; t2 > t1 means that is the +0.5 face of
    // the axis.
    if (hi < tmax) {
      tmax = hi;
      exitAxis = i;
      exitSign = t2 > t1 ? 1.0f : -1.0f;
    }
  }
  if (exitAxis < 0 || tmin > tmax) return false;
  // Face normal in the world: the inverse-transpose of unit -> world, i.e. a row of world -> unit.
  glm::vec3 n(toUnit[0][exitAxis], toUnit[1][exitAxis], toUnit[2][exitAxis]);
  n *= exitSign;
  float len = glm::length(n);
  out = {tmin, tmax, len > 0.0f ? n.y / len : 0.0f};
  return true;
}

// Adds each box as solid spans column by column (a closed box rasterised as triangles would
// leave walkable floor inside it).
bool RasterizeBoxes(rcContext* ctx, const NavMeshBuildInput& in, const rcConfig& cfg, float walkableNormalY,
                    rcHeightfield& hf) {
  const float cs = cfg.cs, ch = cfg.ch;
  // Samples near the corners catch boxes that cover only part of a cell. The 2% inset keeps them
  // off the border, so a box ending exactly on a cell edge does not also fill the neighbouring
  // cell.
  const float inset = cs * 0.02f;
  const float offsets[5][2] = {{0.5f * cs, 0.5f * cs}, {inset, inset}, {cs - inset, inset},
                               {inset, cs - inset}, {cs - inset, cs - inset}};
  for (const auto& box : in.boxes) {
    glm::mat4 toUnit = glm::inverse(box.unitToWorld);
    // w = 0 drops the translation, leaving a pure direction.
    glm::vec3 dir = glm::vec3(toUnit * glm::vec4(0, 1, 0, 0));
    float minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
    // Each bit of c picks a side of one axis: c = 5 is the corner (+0.5, -0.5, +0.5).
    for (int c = 0; c < 8; ++c) {
      glm::vec4 p = box.unitToWorld * glm::vec4((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f,
                                               (c & 4) ? 0.5f : -0.5f, 1.0f);
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    // Clipping to the grid leaves an empty range, and so no spans, for a box wholly to one side of
    // it.
    int x0 = std::max(0, int(std::floor((minX - cfg.bmin[0]) / cs)));
    int x1 = std::min(cfg.width - 1, int(std::floor((maxX - cfg.bmin[0]) / cs)));
    int z0 = std::max(0, int(std::floor((minZ - cfg.bmin[2]) / cs)));
    int z1 = std::min(cfg.height - 1, int(std::floor((maxZ - cfg.bmin[2]) / cs)));
    const unsigned char walkArea = RecastArea(box.area);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        float cx = cfg.bmin[0] + float(x) * cs, cz = cfg.bmin[2] + float(z) * cs;
        bool any = false;
        // The samples merge into one span from the lowest entry to the highest exit, and the slope
        // is judged at the sample with the highest exit.
        ColumnHit col{INFINITY, -INFINITY, 0.0f};
        for (const auto& o : offsets) {
          ColumnHit h;
          if (!ColumnThroughBox(toUnit, dir, cx + o[0], cz + o[1], h)) continue;
          any = true;
          col.ymin = std::min(col.ymin, h.ymin);
          if (h.ymax > col.ymax) col.ymax = h.ymax, col.topNormalY = h.topNormalY;
        }
        if (!any) continue;
        int smin = FloorCells(col.ymin - cfg.bmin[1], ch);
        int smax = CeilCells(col.ymax - cfg.bmin[1], ch);
        if (smax < 0 || smin > RC_SPAN_MAX_HEIGHT) continue;
        // Keeps the span at least one voxel thick and within Recast's height range: smin = -5 with
        // smax = 0 becomes 0..1.
        smin = std::clamp(smin, 0, RC_SPAN_MAX_HEIGHT - 1);
        smax = std::clamp(smax, smin + 1, RC_SPAN_MAX_HEIGHT);
        // A top that is too steep still adds a solid span, so it blocks without giving floor.
        unsigned char area = col.topNormalY >= walkableNormalY ? walkArea : RC_NULL_AREA;
        // Recast merges overlapping spans in a column; where their tops lie within walkableClimb
        // voxels the higher area id wins, so walkable beats RC_NULL_AREA there.
        if (!rcAddSpan(ctx, hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax), area,
                       cfg.walkableClimb))
          return false;
      }
  }
  return true;
}

// A build off the main thread keeps its warning for the main thread to log; its progress goes
// to whoever watches it.
thread_local std::string* t_warning = nullptr;
// Both pointers are null except during the four-argument Build, and each thread has its own pair,
// so parallel builds do not mix their reports.
thread_local std::atomic<float>* t_progress = nullptr;

// Build writes `return Fail(...), nullptr`, where the comma reports the step first and then yields
// the null result.
bool Fail(const char* step) {
  std::string text = std::string("NavMesh build failed: ") + step;
  if (t_warning) *t_warning = text;
  else Debug::LogWarning(text);
  return false;
}

// Relaxed order publishes the number alone: seeing 1.0 does not make the finished mesh visible to
// another thread.
void Progress(float done) {
  if (t_progress) t_progress->store(done, std::memory_order_relaxed);
}

}  // namespace

// Appends to what is already there, so local indices are shifted by the vertices held before: with
// 4 present, index 2 becomes 6. Every vertex is kept, even one no triangle uses, and so counts
// towards automatic bounds.
void NavMeshBuildInput::AddTriangles(const std::vector<Vector3>& verts, const std::vector<int>& tris,
                                     unsigned char area, const Matrix4x4& toWorld) {
  const int base = int(vertices.size() / 3);
  for (const Vector3& v : verts) {
    glm::vec4 w = toWorld * glm::vec4(v, 1.0f);
    vertices.push_back(w.x), vertices.push_back(w.y), vertices.push_back(w.z);
  }
  const int n = int(verts.size());
  // One or two leftover indices are ignored. Indices and area are pushed together, which keeps
  // triangleAreas at one entry per triangle, as Build needs.
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    if (tris[t] < 0 || tris[t] >= n || tris[t + 1] < 0 || tris[t + 1] >= n || tris[t + 2] < 0 || tris[t + 2] >= n)
      continue;  // an index past the vertex list: skip that triangle
    indices.push_back(base + tris[t]), indices.push_back(base + tris[t + 1]), indices.push_back(base + tris[t + 2]);
    triangleAreas.push_back(area);
  }
}

// Each variable-length list is preceded by its size, so values cannot slide from one list into the
// next unnoticed. triangleAreas needs none, having one entry per index triple.
uint64_t NavMeshBuildInput::Hash(const NavMeshBuildSettings& s) const {
  Fnv f;
  f.I(int(vertices.size()));
  f.Bytes(vertices.data(), vertices.size() * sizeof(float));
  f.I(int(indices.size()));
  f.Bytes(indices.data(), indices.size() * sizeof(int));
  f.Bytes(triangleAreas.data(), triangleAreas.size());
  f.I(int(boxes.size()));
  for (const auto& b : boxes) {
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) f.F(b.unitToWorld[c][r]);
    f.I(b.area);
  }
  f.I(int(links.size()));
  for (const auto& l : links) {
    f.V(l.startPosition), f.V(l.endPosition), f.F(l.width), f.I(l.bidirectional), f.I(l.area);
  }
  // A setting that affects the build has to be hashed here, or a changed value would still match a
  // mesh stored under the old hash.
  f.F(s.agentRadius), f.F(s.agentHeight), f.F(s.agentClimb), f.F(s.agentSlope), f.F(s.cellSize);
  f.F(s.cellHeight), f.F(s.minRegionArea), f.V(s.boundsCenter), f.V(s.boundsSize);
  return f.h;
}

// `warning` is written only on failure, so on success it keeps what it held. Both slots are
// cleared afterwards because they point at the caller's objects, which a later build on this
// thread must not touch.
std::shared_ptr<NavMeshBuildResult> NavMeshBuilder::Build(const NavMeshBuildInput& in, const NavMeshBuildSettings& s,
                                                          std::string& warning, std::atomic<float>* progress) {
  t_warning = &warning;
  t_progress = progress;
  auto out = Build(in, s);
  t_warning = nullptr;
  t_progress = nullptr;
  return out;
}

std::shared_ptr<NavMeshBuildResult> NavMeshBuilder::Build(const NavMeshBuildInput& in, const NavMeshBuildSettings& s) {
  Progress(0.0f);
  if (in.empty()) return Fail("no geometry"), nullptr;
  // Written as !(x > 0) so that NaN is rejected too.
  if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f)) return Fail("cell size and height must be positive"), nullptr;

  rcConfig cfg;
  // Fields not set below stay zero, among them the tile and border sizes: the whole area is built
  // as one tile.
  std::memset(&cfg, 0, sizeof cfg);
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentSlope;
  // From here on sizes are in voxels. An agent 2 m high with 0.4 m climb and 0.5 m radius, on
  // 0.125 m cells 0.1 m high, gets 20, 4 and 4.
  cfg.walkableHeight = std::max(3, CeilCells(s.agentHeight, cfg.ch));
  cfg.walkableClimb = std::max(0, FloorCells(s.agentClimb, cfg.ch));
  cfg.walkableRadius = std::max(0, CeilCells(s.agentRadius, cfg.cs));
  cfg.maxEdgeLen = int(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Square metres to cells: 2 m² at 0.125 m is 2 / 0.015625 = 128. The merge limit below is
  // already in cells.
  cfg.minRegionArea = int(s.minRegionArea / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = 6.0f * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;

  // Bounds: the given box, or everything in the input.
  if (s.boundsSize.x > 0 && s.boundsSize.y > 0 && s.boundsSize.z > 0) {
    // Taken only when all three sizes are positive; geometry outside this box is clipped away.
    Vector3 lo = s.boundsCenter - s.boundsSize * 0.5f, hi = s.boundsCenter + s.boundsSize * 0.5f;
    for (int i = 0; i < 3; ++i) cfg.bmin[i] = lo[i], cfg.bmax[i] = hi[i];
  } else {
    // Starting inside out lets the first point set both ends.
    for (int i = 0; i < 3; ++i) cfg.bmin[i] = INFINITY, cfg.bmax[i] = -INFINITY;
    for (size_t v = 0; v + 2 < in.vertices.size(); v += 3)
      for (int i = 0; i < 3; ++i)
        cfg.bmin[i] = std::min(cfg.bmin[i], in.vertices[v + size_t(i)]),
        cfg.bmax[i] = std::max(cfg.bmax[i], in.vertices[v + size_t(i)]);
    for (const auto& b : in.boxes)
      for (int c = 0; c < 8; ++c) {
        glm::vec4 p = b.unitToWorld * glm::vec4((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f,
                                               (c & 4) ? 0.5f : -0.5f, 1.0f);
        for (int i = 0; i < 3; ++i) cfg.bmin[i] = std::min(cfg.bmin[i], p[i]), cfg.bmax[i] = std::max(cfg.bmax[i], p[i]);
      }
  }
  cfg.bmax[1] += s.agentHeight;  // room above the highest floor
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width <= 0 || cfg.height <= 0) return Fail("empty bounds"), nullptr;
  // The product is taken in 64 bits so it cannot overflow before the comparison. At 0.125 m cells
  // the limit equals a square 512 m on a side.
  if (int64_t(cfg.width) * cfg.height > 4096ll * 4096ll) return Fail("grid too large (raise cellSize)"), nullptr;

  // False turns off Recast's own logging and timers.
  rcContext ctx(false);
  std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return Fail("heightfield"), nullptr;

  // Triangles: walkable where the surface is flat enough, either way up.
  const float walkableNormalY = std::cos(s.agentSlope * Mathf::Deg2Rad);
  if (!in.indices.empty()) {
    const size_t nt = in.indices.size() / 3;
    std::vector<unsigned char> areas(nt);
    for (size_t t = 0; t < nt; ++t) {
      const float* a = &in.vertices[size_t(in.indices[t * 3]) * 3];
      const float* b = &in.vertices[size_t(in.indices[t * 3 + 1]) * 3];
      const float* c = &in.vertices[size_t(in.indices[t * 3 + 2]) * 3];
      glm::vec3 n = glm::cross(glm::vec3(b[0] - a[0], b[1] - a[1], b[2] - a[2]),
                               glm::vec3(c[0] - a[0], c[1] - a[1], c[2] - a[2]));
      float len = glm::length(n);
      // fabs accepts either winding, and at 45 degrees the limit is about 0.707. A triangle of
      // zero area has no normal and becomes RC_NULL_AREA.
      bool flat = len > 0.0f && std::fabs(n.y) / len >= walkableNormalY;
      areas[t] = flat ? RecastArea(in.triangleAreas[t]) : RC_NULL_AREA;
    }
    if (!rcRasterizeTriangles(&ctx, in.vertices.data(), int(in.vertices.size() / 3), in.indices.data(), areas.data(),
                              int(nt), *hf, cfg.walkableClimb))
      return Fail("rasterising triangles"), nullptr;
  }
  if (!RasterizeBoxes(&ctx, in, cfg, walkableNormalY, *hf)) return Fail("rasterising boxes"), nullptr;
  Progress(0.3f);

  // Order matters: the first filter can make low obstacles such as kerbs walkable again, so the
  // ledge and headroom filters must run after it to remove floor.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
    return Fail("compact heightfield"), nullptr;
  hf.reset();
  // Pulls the floor back from walls and drops by the agent's radius, so the finished mesh can be
  // walked by the agent's centre point. The distance field has to be computed after this, and the
  // regions are grown from it.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Fail("erosion"), nullptr;
  if (!rcBuildDistanceField(&ctx, *chf)) return Fail("distance field"), nullptr;
  Progress(0.5f);
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return Fail("regions"), nullptr;

  std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return Fail("contours"), nullptr;
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return Fail("polygons"), nullptr;
  Progress(0.8f);
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return Fail("detail mesh"), nullptr;
  if (pmesh->npolys == 0) return Fail("nothing walkable"), nullptr;
  // Detour indexes vertices with 16 bits and refuses 0xffff or more; testing here gives a message
  // that names the cause.
  if (pmesh->nverts >= 0xffff) return Fail("too many vertices (raise cellSize)"), nullptr;

  // Every walkable polygon carries its area's bit: queries include polygons by these flags.
  for (int i = 0; i < pmesh->npolys; ++i) {
    unsigned char a = pmesh->areas[i];
    // Undoes the shift in RecastArea: our area 2 is stored as 3 and gets flag 1 << 2 = 4. A
    // polygon with no flags matches no include mask.
    pmesh->flags[i] = (a != RC_NULL_AREA && a <= NavMesh::kMaxAreas) ? static_cast<unsigned short>(1u << (a - 1)) : 0;
  }

  // Links, with their end heights kept inside the mesh's height range (the data builder drops
  // links whose ends lie outside it).
  float ylo = INFINITY, yhi = -INFINITY;
  for (int v = 0; v < dmesh->nverts; ++v) ylo = std::min(ylo, dmesh->verts[v * 3 + 1]), yhi = std::max(yhi, dmesh->verts[v * 3 + 1]);
  std::vector<float> conVerts, conRad;
  std::vector<unsigned short> conFlags;
  std::vector<unsigned char> conAreas, conDir;
  std::vector<unsigned int> conIds;
  for (size_t i = 0; i < in.links.size(); ++i) {
    const auto& l = in.links[i];
    int area = std::clamp(l.area, 0, NavMesh::kMaxAreas - 1);
    for (const Vector3* p : {&l.startPosition, &l.endPosition})
      conVerts.push_back(p->x), conVerts.push_back(std::clamp(p->y, ylo, yhi)), conVerts.push_back(p->z);
    // Erosion leaves the mesh about one agent radius short of an edge, so a link end placed at the
    // edge must reach back to it. With radius 0.5 and cells of 0.125 the minimum is 0.75 m, which
    // a 1 m wide link also gets.
    conRad.push_back(std::max(l.width * 0.5f, s.agentRadius + 2.0f * s.cellSize));
    conFlags.push_back(static_cast<unsigned short>(1u << area));
    conAreas.push_back(static_cast<unsigned char>(area + 1));
    conDir.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
    // The user id is the link's index in the input, which leads from a connection back to its
    // link.
    conIds.push_back(static_cast<unsigned int>(i));
  }

  dtNavMeshCreateParams p;
  std::memset(&p, 0, sizeof p);
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  // Detour reads these arrays during dtCreateNavMeshData, so the vectors must live until then;
  // without links the count is 0.
  p.offMeshConVerts = conVerts.data();
  p.offMeshConRad = conRad.data();
  p.offMeshConFlags = conFlags.data();
  p.offMeshConAreas = conAreas.data();
  p.offMeshConDir = conDir.data();
  p.offMeshConUserID = conIds.data();
  p.offMeshConCount = int(in.links.size());
  // Detour takes these in metres, unlike the voxel counts in cfg.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentClimb;
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return Fail("mesh data"), nullptr;
  auto out = std::make_shared<NavMeshBuildResult>();
  // Detour allocated the buffer, so it is copied into the result and returned with dtFree.
  out->data.assign(data, data + size);
  dtFree(data);
  out->settings = s;
  out->hash = in.Hash(s);
  out->polygonCount = pmesh->npolys;
  Progress(1.0f);
  return out;
}

}  // namespace engine
