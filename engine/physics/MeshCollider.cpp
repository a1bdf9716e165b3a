/*
 * Owns a triangle list and lends it to physics by pointer. Triangles come from SetMesh, from a
 * named primitive or from visited fields, and index lists supplied from outside pass Valid before
 * they count as the mesh. After a replacement GeometryChanged tells the world.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

REGISTER_COMPONENT(MeshCollider)

namespace {
// Ensures that later loops can read three indices at a time and use them without bounds checks. An
// empty index list passes.
bool Valid(const std::vector<Vector3>& v, const std::vector<int>& idx) {
  if (idx.size() % 3 != 0) return false;
  for (int i : idx)
    if (i < 0 || size_t(i) >= v.size()) return false;
  return true;
}

void AddQuad(std::vector<Vector3>& v, std::vector<int>& idx, Vector3 a, Vector3 b, Vector3 c, Vector3 d,
             const Vector3& outward) {
  // Swapping b and d reverses the winding when the normal points inwards. For the plane, the cross
  // product of (10, 0, 0) and (10, 0, 10) is (0, -100, 0), against up, so the corners are swapped.
  if (glm::dot(glm::cross(b - a, c - a), outward) < 0) std::swap(b, d);
  // Indices continue after the vertices already there, so a second quad starts at 4.
  int base = int(v.size());
  v.insert(v.end(), {a, b, c, d});
  idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
}  // namespace

bool MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
  if (!Valid(vertices, indices)) {
    Debug::LogError("MeshCollider on '" + (gameObject() ? gameObject()->name : std::string()) +
                    "': indices must come in threes and point at existing vertices");
    return false;
  }
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  GeometryChanged();
  return true;
}

bool MeshCollider::SetPrimitive(const std::string& name) {
  std::vector<Vector3> v;
  std::vector<int> idx;
  if (name == "plane") {
    AddQuad(v, idx, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, Vec3::up);
  } else if (name == "quad") {
    AddQuad(v, idx, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, Vec3::back);
  } else if (name == "box" || name == "cube") {
    for (int axis = 0; axis < 3; ++axis)
      for (float s : {-0.5f, 0.5f}) {
        // The two axes that span the face: for axis 1 these are 2 and 0. Six faces with their own
        // corners give 24 vertices and 36 indices.
        int u = (axis + 1) % 3, w = (axis + 2) % 3;
        Vector3 c[4];
        const float du[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, dw[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
        for (int k = 0; k < 4; ++k) {
          c[k][axis] = s;
          c[k][u] = du[k];
          c[k][w] = dw[k];
        }
        Vector3 out(0.0f);
        out[axis] = s;
        AddQuad(v, idx, c[0], c[1], c[2], c[3], out);
      }
  } else {
    return false;
  }
  // Reached only for a known name; an unknown one has returned with the old mesh intact.
  primitive_ = name;
  vertices_ = std::move(v);
  indices_ = std::move(idx);
  GeometryChanged();
  return true;
}

void MeshCollider::GetGeometry(ColliderGeometry& out) const {
  out.type = ColliderGeometry::Type::Mesh;
  // Points into this collider, so the geometry is usable only while the collider lives and shows
  // later edits.
  out.vertices = &vertices_;
  out.indices = &indices_;
}

void MeshCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  // The visitor writes to a copy, so primitive_ changes only once SetPrimitive has accepted the
  // name.
  std::string prim = primitive_;
  std::vector<Vector3> oldVertices = vertices_;
  std::vector<int> oldIndices = indices_;
  v.Field("primitive", prim);
  v.Field("vertices", vertices_);
  v.Field("indices", indices_);
  // A new primitive name replaces any vertices and indices read in the same visit.
  if (prim != primitive_ && !prim.empty() && !SetPrimitive(prim))
    Debug::LogError("MeshCollider: unknown primitive \"" + prim + "\"");
  // The visitor writes the lists directly, past the check in SetMesh, so they are checked here.
  if (!Valid(vertices_, indices_)) {
    Debug::LogError("MeshCollider: indices must come in threes and point at existing vertices; mesh cleared");
    vertices_.clear();
    indices_.clear();
  }
  if (oldVertices != vertices_ || oldIndices != indices_) GeometryChanged();
}

}  // namespace engine
