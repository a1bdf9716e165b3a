/*
 * Builds the six shared primitive shapes in code, and checks, completes and versions meshes whose
 * arrays come from elsewhere. The shape functions push vertices with normals into a Builder, which
 * settles the winding and sets the bounds in Done. Primitive runs them on its first call and keeps
 * the results in one static table, with coarser shadow casters for the round shapes. Loaded data
 * goes through OnLoaded instead, which rejects bad arrays before MarkChanged derives the bounds
 * and raises the version. That version tells holders of derived data, such as a renderer's cached
 * bounds, to refresh.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <string>

REGISTER_ASSET(engine::Mesh)

namespace engine {
namespace {

// Builds a primitive: vertices with their normals, triangles wound so that they face the way
// their vertices' normals point (degenerate ones at the poles are dropped).
struct Builder {
  std::shared_ptr<Mesh> m = std::make_shared<Mesh>();
  int Vertex(const Vector3& p, const Vector3& n, const Vector2& uv) {
    m->vertices.push_back(p);
    m->normals.push_back(n);
    m->uvs.push_back(uv);
    return int(m->vertices.size()) - 1;
  }
  // Corners may come in either order: b and c trade places when the face normal opposes the sum of
  // the three vertex normals. The vertices and their normals must therefore be stored first.
  void Triangle(int a, int b, int c) {
    const auto& v = m->vertices;
    Vector3 face = glm::cross(v[size_t(b)] - v[size_t(a)], v[size_t(c)] - v[size_t(a)]);
    // Compared with a small number, not zero: sin(theta) at the lower pole is not exactly 0 in
    // float, so collapsed triangles there keep a tiny area.
    if (glm::dot(face, face) < 1e-12f) return;
    const auto& n = m->normals;
    if (glm::dot(face, n[size_t(a)] + n[size_t(b)] + n[size_t(c)]) < 0) std::swap(b, c);
    m->indices.insert(m->indices.end(), {a, b, c});
  }
  // Corners must run round the outline, since a to c is the shared diagonal.
  void Quad(int a, int b, int c, int d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  std::shared_ptr<Mesh> Done(const char* name) {
    m->name = name;
    m->RecalculateBounds();
    return m;
  }
};

std::shared_ptr<Mesh> BuildBox() {
  Builder b;
  const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vector3& n : axes) {
    // The helper axis must not be parallel to n: for the top and bottom faces, Y would make the
    // cross product zero and collapse w.
    Vector3 u = std::fabs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    Vector3 w = glm::cross(n, u);
    int i0 = b.Vertex(0.5f * (n - u - w), n, {0, 0});
    int i1 = b.Vertex(0.5f * (n + u - w), n, {1, 0});
    int i2 = b.Vertex(0.5f * (n + u + w), n, {1, 1});
    int i3 = b.Vertex(0.5f * (n - u + w), n, {0, 1});
    b.Quad(i0, i1, i2, i3);
  }
  return b.Done("box");
}

// A latitude/longitude sphere of radius 0.5; a capsule when `halfBody` > 0 (the two halves are
// pushed apart and joined by a straight band).
std::shared_ptr<Mesh> BuildRound(float halfBody, const char* name, int kSegments = 20, int kRings = 12) {
  // 20 x 12: low-poly, but round at game distances; rings must be even (a capsule splits there)
  const float r = 0.5f;
  Builder b;
  std::vector<int> prev, cur;
  float totalH = 2 * (r + halfBody);
  // The offset moves positions but not normals. The first and last vertex of a ring share a place
  // yet stay separate, since u is 0 at one and 1 at the other.
  auto ring = [&](float theta, float offset, std::vector<int>& out) {
    out.clear();
    for (int j = 0; j <= kSegments; ++j) {
      float phi = float(j) / kSegments * 2 * Mathf::PI;
      Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      Vector3 p = n * r + Vector3(0, offset, 0);
      out.push_back(b.Vertex(p, n, {float(j) / kSegments, (p.y + totalH * 0.5f) / totalH}));
    }
  };
  auto join = [&](const std::vector<int>& a, const std::vector<int>& c) {
    for (int j = 0; j < kSegments; ++j) b.Quad(a[size_t(j)], a[size_t(j) + 1], c[size_t(j) + 1], c[size_t(j)]);
  };
  for (int i = 0; i <= kRings; ++i) {
    float theta = float(i) / kRings * Mathf::PI;
    // A capsule has two rings at its middle. With halfBody 0.5 the first lies at y = 0.5 and
    // closes the upper half; the swap makes it prev, the second lies at y = -0.5, and the join
    // after the branch spans the straight band.
    if (halfBody > 0 && i == kRings / 2) {
      ring(theta, halfBody, cur);
      join(prev, cur);
      prev.swap(cur);
      ring(theta, -halfBody, cur);
    } else {
      ring(theta, i < kRings / 2 ? halfBody : (i > kRings / 2 ? -halfBody : 0.0f), cur);
    }
    if (i > 0) join(prev, cur);
    prev.swap(cur);
  }
  return b.Done(name);
}

std::shared_ptr<Mesh> BuildCylinder(int kSegments = 20) {
  const float r = 0.5f, h = 1.0f;
  Builder b;
  for (int side = 0; side < 2; ++side) {
    float y = side == 0 ? h : -h;
    Vector3 n(0, side == 0 ? 1.0f : -1.0f, 0);
    int centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
    for (int j = 0; j <= kSegments; ++j) {
      float phi = float(j) / kSegments * 2 * Mathf::PI;
      float c = std::cos(phi), s = std::sin(phi);
      int v = b.Vertex({r * c, y, r * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
      if (j > 0) b.Triangle(centre, v - 1, v);
    }
  }
  int base = -1;
  for (int j = 0; j <= kSegments; ++j) {
    float phi = float(j) / kSegments * 2 * Mathf::PI;
    Vector3 n(std::cos(phi), 0, std::sin(phi));
    float u = float(j) / kSegments;
    int top = b.Vertex({r * n.x, h, r * n.z}, n, {u, 1});
    int bottom = b.Vertex({r * n.x, -h, r * n.z}, n, {u, 0});
    // Side vertices are added in pairs, so base is the previous top and base + 1 the previous
    // bottom.
    if (base >= 0) b.Quad(base, base + 1, bottom, top);
    base = top;
  }
  return b.Done("cylinder");
}

std::shared_ptr<Mesh> BuildPlane() {
  constexpr int kCells = 10;
  Builder b;
  for (int z = 0; z <= kCells; ++z)
    for (int x = 0; x <= kCells; ++x)
      b.Vertex({float(x) - 5.0f, 0, float(z) - 5.0f}, {0, 1, 0}, {float(x) / kCells, float(z) / kCells});
  for (int z = 0; z < kCells; ++z)
    for (int x = 0; x < kCells; ++x) {
      int i = z * (kCells + 1) + x;
      // Rows are 11 vertices apart: the cell at x = 3, z = 2 has i = 25 and corners 25, 26, 37 and
      // 36.
      b.Quad(i, i + 1, i + kCells + 2, i + kCells + 1);
    }
  return b.Done("plane");
}

std::shared_ptr<Mesh> BuildQuad() {
  Builder b;
  Vector3 n(0, 0, -1);
  int a = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0});
  int c = b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
  int d = b.Vertex({0.5f, 0.5f, 0}, n, {1, 1});
  int e = b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
  // In this order the faces point along +Z, against n, so Triangle stores them as 0, 2, 1 and 0,
  // 3, 2.
  b.Quad(a, c, d, e);
  return b.Done("quad");
}

}  // namespace

Mesh::~Mesh() {
  // A context of 0 means nothing was uploaded, so there is nothing to free.
  if (gpu_.context && releaseGpu) releaseGpu(gpu_);
}

bool Mesh::OnLoaded(std::string& error) {
  size_t n = vertices.size();
  if (indices.size() % 3 != 0) {
    error = "indices: " + std::to_string(indices.size()) + " is not a whole number of triangles";
    return false;
  }
  for (size_t i = 0; i < indices.size(); ++i)
    if (indices[i] < 0 || size_t(indices[i]) >= n) {
      error = "indices[" + std::to_string(i) + "]: " + std::to_string(indices[i]) + " is not a vertex (" +
              std::to_string(n) + " vertices)";
      return false;
    }
  if (!normals.empty() && normals.size() != n) {
    error = "normals: " + std::to_string(normals.size()) + " for " + std::to_string(n) + " vertices";
    return false;
  }
  if (!uvs.empty() && uvs.size() != n) {
    error = "uvs: " + std::to_string(uvs.size()) + " for " + std::to_string(n) + " vertices";
    return false;
  }
  if (normals.empty()) RecalculateNormals();
  MarkChanged();
  return true;
}

void Mesh::MarkChanged() {
  // Only a differing count triggers this. Moving vertices without changing their number keeps the
  // old normals, so such a caller has to run RecalculateNormals itself.
  if (normals.size() != vertices.size()) RecalculateNormals();
  RecalculateBounds();
  ++version_;
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3(0.0f));
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    size_t a = size_t(indices[t]), b = size_t(indices[t + 1]), c = size_t(indices[t + 2]);
    // MarkChanged can lead here with arrays OnLoaded has not checked. A negative index has become
    // a huge size_t, so the same comparison catches it.
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    Vector3 face = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);  // area-weighted
    normals[a] += face;
    normals[b] += face;
    normals[c] += face;
  }
  for (auto& nrm : normals) nrm = Vec3::Normalized(nrm);
}

void Mesh::RecalculateBounds() {
  // An empty mesh gets a zero-size box at the origin; the code below needs a first vertex to start
  // from.
  if (vertices.empty()) {
    bounds_ = Bounds();
    return;
  }
  Vector3 lo = vertices[0], hi = vertices[0];
  for (const auto& v : vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

bool Mesh::PrimitiveFromName(std::string_view name, PrimitiveType& out) {
  struct Entry {
    std::string_view name;
    PrimitiveType type;
  };
  static constexpr Entry kNames[] = {{"box", PrimitiveType::Box},           {"cube", PrimitiveType::Box},
                                     {"sphere", PrimitiveType::Sphere},     {"capsule", PrimitiveType::Capsule},
                                     {"cylinder", PrimitiveType::Cylinder}, {"plane", PrimitiveType::Plane},
                                     {"quad", PrimitiveType::Quad}};
  for (const auto& e : kNames)
    if (e.name == name) {
      out = e.type;
      return true;
    }
  return false;
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
  // The order has to match PrimitiveType, whose value is the index used below. Being a
  // function-local static, the table is built once, on the first call.
  static const std::array<std::shared_ptr<Mesh>, 6> kMeshes = [] {
    std::array<std::shared_ptr<Mesh>, 6> m = {BuildBox(),      BuildRound(0.0f, "sphere"), BuildRound(0.5f, "capsule"),
                                              BuildCylinder(), BuildPlane(),               BuildQuad()};
    // Shadows are soft at a few centimetres: round shapes cast them from a coarser copy (inside
    // the fine one, so never on itself), with a fifth of the triangles.
    m[size_t(PrimitiveType::Sphere)]->caster_ = BuildRound(0.0f, "sphere (shadow)", 10, 6);
    m[size_t(PrimitiveType::Capsule)]->caster_ = BuildRound(0.5f, "capsule (shadow)", 10, 6);
    m[size_t(PrimitiveType::Cylinder)]->caster_ = BuildCylinder(10);
    return m;
  }();
  return kMeshes[size_t(type)];
}

std::shared_ptr<Mesh> Mesh::Primitive(std::string_view name) {
  PrimitiveType t;
  return PrimitiveFromName(name, t) ? Primitive(t) : nullptr;
}

}  // namespace engine
