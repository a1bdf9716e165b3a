/*
 * Gives each test a freshly reset engine and physics world, then builds its scene in code. The
 * collider helpers go through Make, which creates and places the object; they then add their
 * component, set its shape and return it. Body takes such a collider and puts a rigidbody on the
 * same object. Steps moves the finished scene forward in time.
 */
#pragma once
// A fresh engine and physics world per test, and helpers to build small scenes in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

class PhysicsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Physics::Reset();
    // Steps passes this same value as its frame time, which is what makes one frame equal one
    // physics step.
    Time::fixedDeltaTime = 0.02f;
  }
  void TearDown() override { Engine::Reset(); }

  static GameObject* Make(const std::string& name, const Vector3& pos, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    // Parent first, then position: pos is then read relative to the parent, or as a world position
    // when there is none.
    if (parent) go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetLocalPosition(pos);
    return go;
  }
  static BoxCollider* Box(const std::string& name, const Vector3& pos, const Vector3& size,
                          GameObject* parent = nullptr) {
    auto* c = Make(name, pos, parent)->AddComponent<BoxCollider>();
    c->SetSize(size);
    return c;
  }
  static SphereCollider* Sphere(const std::string& name, const Vector3& pos, float radius,
                                GameObject* parent = nullptr) {
    auto* c = Make(name, pos, parent)->AddComponent<SphereCollider>();
    c->SetRadius(radius);
    return c;
  }
  // The height includes both round caps. Direction 1 stands the capsule along Y, 0 lays it along
  // X.
  static CapsuleCollider* Capsule(const std::string& name, const Vector3& pos, float radius, float height,
                                  int direction = 1) {
    auto* c = Make(name, pos)->AddComponent<CapsuleCollider>();
    c->SetRadius(radius);
    c->SetHeight(height);
    c->SetDirection(direction);
    return c;
  }
  /// A 10 x 10 m plane facing up, scaled in XZ.
  static MeshCollider* Plane(const std::string& name, const Vector3& pos, float scale = 1.0f) {
    GameObject* go = Make(name, pos);
    // A scale of 5 gives a 50 x 50 m plane, reaching 25 m from pos on each side.
    go->transform()->SetLocalScale(Vector3(scale, 1, scale));
    auto* c = go->AddComponent<MeshCollider>();
    c->SetPrimitive("plane");
    return c;
  }
  static Rigidbody* Body(Collider* c, float mass = 1.0f) {
    auto* rb = c->gameObject()->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    return rb;
  }
  /// Runs whole frames of one physics step each.
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(Time::fixedDeltaTime);
  }
  static const std::string& NameOf(const Collider* c) {
    // Static, so the returned reference outlives the call. A null collider yields a printable
    // name, so a failed comparison shows a miss.
    static const std::string none = "(none)";
    return c ? c->gameObject()->name : none;
  }
};

}  // namespace physics_test
