#pragma once
// Small levels built in code for the navigation tests: floors and walls as NavMeshSource boxes.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"

namespace nav_testing {

using namespace engine;

constexpr float kDt = 1.0f / 60.0f;

// A box whose centre is `center`, turned `yaw` degrees about the vertical.
inline GameObject* Box(const Vector3& center, const Vector3& size, bool walkable = true, float yaw = 0.0f,
                       int area = 0) {
  GameObject* go = GameObject::Create("Box");
  go->transform()->SetPosition(center);
  go->transform()->SetEulerAngles({0.0f, yaw, 0.0f});
  auto* s = go->AddComponent<NavMeshSource>();
  s->size = size;
  s->walkable = walkable;
  s->area = area;
  return go;
}

// A floor with its top at y = `top`, centred on (x, z).
inline GameObject* Floor(float x, float z, float sizeX, float sizeZ, float top = 0.0f, int area = 0) {
  return Box({x, top - 0.1f, z}, {sizeX, 0.2f, sizeZ}, true, 0.0f, area);
}

// A 2 m high, 0.4 m thick obstacle between two points on the floor.
inline GameObject* Wall(float x0, float z0, float x1, float z1) {
  Vector3 a{x0, 1.0f, z0}, b{x1, 1.0f, z1};
  Vector3 d = b - a;
  float yaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
  return Box((a + b) * 0.5f, {0.4f, 2.0f, glm::length(d)}, false, yaw);
}

inline NavMeshSurface* Surface() {
  return GameObject::Create("NavMesh")->AddComponent<NavMeshSurface>();
}

inline void Frames(int n) {
  for (int i = 0; i < n; ++i) Engine::Frame(kDt);
}

class NavTest : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    NavMesh::RemoveAllNavMeshData();
    NavMesh::ClearCache();
    Time::fixedDeltaTime = kDt;
  }
  void TearDown() override { Engine::Reset(); }
};

}  // namespace nav_testing
