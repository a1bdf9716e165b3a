/*
 * Checks mesh geometry without drawing anything: the sizes of the built-in shapes, the way their
 * triangles face, and which hand-filled meshes are accepted. Built-in shapes come from
 * Mesh::Primitive, by name or by enum value. Loading is imitated by filling the public arrays and
 * calling OnLoaded, which validates them, completes missing normals and explains a refusal through
 * its error string.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/render/Mesh.h"

using namespace engine;

namespace {

TEST(Mesh, PrimitivesHaveTheSizesContentExpects) {
  struct Case {
    const char* name;
    Vector3 size;
  } cases[] = {
      {"box", {1, 1, 1}},     {"cube", {1, 1, 1}},      {"sphere", {1, 1, 1}}, {"capsule", {1, 2, 1}},
      {"cylinder", {1, 2, 1}}, {"plane", {10, 0, 10}}, {"quad", {1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = Mesh::Primitive(c.name);
    ASSERT_NE(m, nullptr);
    Vector3 size = m->bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 1e-3f);
    EXPECT_NEAR(size.y, c.size.y, 1e-3f);
    EXPECT_NEAR(size.z, c.size.z, 1e-3f);
    // The shapes must be centred on the origin; the outward test below relies on it.
    EXPECT_NEAR(glm::length(m->bounds().center), 0.0f, 1e-4f);
  }
  EXPECT_EQ(Mesh::Primitive("teapot"), nullptr);
}

// Culling keeps triangles that wind clockwise on screen: their cross(b - a, c - a) must point
// out of the shape, the way its normals do. A flipped triangle would vanish from view.
TEST(Mesh, PrimitiveTrianglesFaceOutwards) {
  // The loop takes Quad as the last enumerator, so a shape added after it needs a new upper bound
  // to be covered.
  for (int t = 0; t <= int(PrimitiveType::Quad); ++t) {
    auto m = Mesh::Primitive(PrimitiveType(t));
    SCOPED_TRACE(m->name);
    ASSERT_EQ(m->normals.size(), m->vertices.size());
    ASSERT_EQ(m->uvs.size(), m->vertices.size());
    ASSERT_GT(m->triangleCount(), 0);
    int wrong = 0;
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
      const Vector3 &a = m->vertices[size_t(m->indices[i])], &b = m->vertices[size_t(m->indices[i + 1])],
                    &c = m->vertices[size_t(m->indices[i + 2])];
      Vector3 face = glm::cross(b - a, c - a);
      // With a convex shape around the origin, the vector from the origin to a triangle's middle
      // points outwards. Flat shapes pass through the origin, where that vector lies in the
      // surface and tells nothing.
      Vector3 centroid = (a + b + c) / 3.0f;
      // Outwards from the centre for closed shapes; along the normal for flat ones.
      Vector3 out = (t == int(PrimitiveType::Plane) || t == int(PrimitiveType::Quad))
                        ? m->normals[size_t(m->indices[i])]
                        : centroid;
      // Zero counts as wrong too, so a triangle without area is caught along with a flipped one.
      if (glm::dot(face, out) <= 0) ++wrong;
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(glm::length(m->normals[size_t(m->indices[i + size_t(k)])]), 1.0f, 1e-4f);
    }
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_LT(Mesh::Primitive(PrimitiveType::Quad)->normals[0].z, 0) << "a quad faces a camera looking along +Z";
  EXPECT_GT(Mesh::Primitive(PrimitiveType::Plane)->normals[0].y, 0);
}

TEST(Mesh, LoadedMeshesAreCheckedAndCompleted) {
  // Each failing case breaks one rule only, so the expected text shows which check refused it.
  struct Case {
    const char* what;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<int> indices;
    const char* error;  // nullptr: loads
  } cases[] = {
      {"a triangle", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {}, {}, {0, 1, 2}, nullptr},
      {"a broken triangle", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {}, {}, {0, 1}, "indices: 2 is not a whole number"},
      {"an index past the end", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {}, {}, {0, 1, 3}, "indices[2]: 3 is not a vertex"},
      {"a negative index", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {}, {}, {-1, 1, 2}, "indices[0]: -1"},
      {"too few normals", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, -1}}, {}, {0, 1, 2}, "normals: 1 for 3"},
      {"too many uvs", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {0, 1, 2}, "uvs: 4 for 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mesh m;
    m.vertices = c.vertices;
    m.normals = c.normals;
    m.uvs = c.uvs;
    m.indices = c.indices;
    // Read after the arrays are filled, so a higher version later can only come from OnLoaded.
    uint32_t before = m.version();
    std::string error;
    bool ok = m.OnLoaded(error);
    if (!c.error) {
      ASSERT_TRUE(ok) << error;
      // Normals from the winding: the triangle faces -Z.
      ASSERT_EQ(m.normals.size(), 3u);
      // With edges (0,1,0) and (1,0,0) the cross product is (0,0,-1), so the generated normal has
      // z = -1.
      EXPECT_NEAR(m.normals[0].z, -1.0f, 1e-5f);
      EXPECT_NEAR(m.bounds().size().x, 1.0f, 1e-6f);
      EXPECT_GT(m.version(), before);
    } else {
      EXPECT_FALSE(ok);
      // Only part of the message is matched, so its remaining wording can change without breaking
      // the test.
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

}  // namespace
