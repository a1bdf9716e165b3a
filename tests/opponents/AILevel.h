#pragma once
// Small open-mode arenas built in code for the AI tests: floors, walls and links for both physics
// and the navigation mesh, an enemy body with its AI, and a target to find.
#include <gtest/gtest.h>

#include "character/tCharacter.h"
#include "engine/content/Assets.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshLink.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "opponents/skControlAI.h"

namespace opponents_testing {

using namespace engine;
using com::skelmor::games::skControlAI;

constexpr float kDt = 1.0f / 60.0f;

// A box: a physics collider, and navigation floor (walkable) or obstacle; `navigation` off: physics only.
inline GameObject* Block(const Vector3& center, const Vector3& size, bool walkable, bool navigation = true) {
  GameObject* go = GameObject::Create(walkable ? "Floor" : "Wall");
  go->transform()->SetPosition(center);
  go->AddComponent<BoxCollider>()->SetSize(size);
  if (navigation) {
    auto* s = go->AddComponent<NavMeshSource>();
    s->size = size;
    s->walkable = walkable;
  }
  return go;
}

// A floor with its top at y = 0.
inline GameObject* Floor(float x, float z, float sizeX, float sizeZ, bool navigation = true) {
  return Block({x, -0.1f, z}, {sizeX, 0.2f, sizeZ}, true, navigation);
}

// A 2 m high wall centred on (x, z).
inline GameObject* Wall(float x, float z, float sizeX, float sizeZ) {
  return Block({x, 1.0f, z}, {sizeX, 2.0f, sizeZ}, false);
}

inline NavMeshSurface* Surface() {
  auto* s = GameObject::Create("NavMesh")->AddComponent<NavMeshSurface>();
  s->agentRadius = 0.3f;
  return s;
}

// The player stand-in: a character with health and a body collider, tagged "Player".
inline Tarnell::tCharacterController::tCharacter* Target(const Vector3& at, const char* tag = "Player") {
  GameObject* go = GameObject::Create("Target");
  go->tag = tag;
  go->transform()->SetPosition(at);
  auto* c = go->AddComponent<CapsuleCollider>();
  c->SetRadius(0.3f);
  c->SetHeight(1.8f);
  c->SetCenter({0, 0.9f, 0});
  return go->AddComponent<Tarnell::tCharacterController::tCharacter>();
}

// An enemy body facing +Z: rigid body, capsule, navigation agent and AI that looks for "Player".
template <class AI = skControlAI>
AI* Enemy(const Vector3& at, float yaw = 0.0f, bool agent = true) {
  GameObject* go = GameObject::Create("Enemy");
  go->tag = "Enemy";
  go->transform()->SetPosition(at);
  go->transform()->SetEulerAngles({0, yaw, 0});
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetMass(60);
  auto* c = go->AddComponent<CapsuleCollider>();
  c->SetRadius(0.3f);
  c->SetHeight(1.8f);
  c->SetCenter({0, 0.9f, 0});
  if (agent) {
    auto* a = go->AddComponent<NavMeshAgent>();
    a->radius = 0.3f;
    a->height = 1.8f;
  }
  auto* ai = go->AddComponent<AI>();
  ai->_detectLayer = 1;  // Default
  ai->_detectTags = {"Player"};
  ai->disableAgentOnStart = false;
  return ai;
}

inline void Frames(int n) {
  for (int i = 0; i < n; ++i) Engine::Frame(kDt);
}
inline void Seconds(float s) { Frames(int(s * 60.0f + 0.5f)); }

class AITest : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Physics::Reset();
    NavMesh::RemoveAllNavMeshData();
    NavMesh::ClearCache();
    Debug::SetEcho(false);
    Time::fixedDeltaTime = kDt;
  }
  void TearDown() override {
    Engine::Reset();
    Physics::Reset();
    NavMesh::RemoveAllNavMeshData();
  }
};

}  // namespace opponents_testing
