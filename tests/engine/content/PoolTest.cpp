/*
 * Takes a small template through Spawn, Release and Spawn again, and uses a component that counts
 * its lifecycle calls to tell a reused copy from a new one. A reused copy wakes once but is
 * enabled at each spawn. The second test covers objects the pool did not make, parked copies that
 * die, and copies of a different model. The fixture empties the pool and builds a new model for
 * each test, since resetting the engine ends the old objects.
 */
#include <gtest/gtest.h>

#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/Pool.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Counts its lifecycle calls; `hp` shows whether a reused copy keeps what its last use left.
class Spark : public Behaviour {
  COMPONENT(Spark, Behaviour)
public:
  int hp = 3;
  int awakes = 0, enables = 0, disables = 0;
  void Awake() override { ++awakes; }
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
  FIELDS(hp)
};

}  // namespace

REGISTER_COMPONENT(Spark)

namespace {

class Pooling : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Pool::Clear();
    // Held until SetUp returns, so the model is already marked as a template when the world
    // resumes. Without it, Awake would run inside AddComponent, before hp is set and the mark is
    // made.
    World::Suspend hold;
    model = GameObject::Create("Spark");
    // Differs from the default of 3, so a copy that shows 7 took it from the model.
    model->AddComponent<Spark>()->hp = 7;
    GameObject::Create("Glow")->transform()->SetParent(model->transform(), false);
    World::MarkTemplate(model);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(1.0f / 60.0f);
  }
  GameObject* model = nullptr;
};

TEST_F(Pooling, ReleasedCopiesComeBackInsteadOfNewOnes) {
  GameObject* holder = GameObject::Create("Fighter");
  GameObject* a = Pool::Spawn(model, Vector3(1, 2, 3), Quat::identity(), holder->transform());
  ASSERT_TRUE(a && a->activeInHierarchy());
  EXPECT_EQ(a->transform()->parent(), holder->transform());
  EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 3));
  EXPECT_EQ(a->GetComponent<Spark>()->hp, 7);
  EXPECT_TRUE(Pool::Owns(a));
  EXPECT_EQ(Pool::Parked(model), 0u);

  Pool::Release(a);
  EXPECT_FALSE(a->activeInHierarchy());
  EXPECT_EQ(a->transform()->parent(), nullptr) << "parked at the scene root, safe from its holder's end";
  EXPECT_EQ(Pool::Parked(model), 1u);
  Pool::Release(a);  // twice is once
  EXPECT_EQ(Pool::Parked(model), 1u);

  World::Destroy(holder);
  // Destroy takes effect at the end of a frame. Counting the objects before that would let the
  // holder's removal hide a newly made copy.
  Frames(1);
  size_t objects = World::objects().size();
  GameObject* b = Pool::Spawn(model, Vector3(4, 0, 0), Quat::identity());
  EXPECT_EQ(b, a);
  EXPECT_EQ(World::objects().size(), objects) << "no new object";
  EXPECT_TRUE(b->activeInHierarchy());
  EXPECT_EQ(b->transform()->position(), Vector3(4, 0, 0));
  auto* spark = b->GetComponent<Spark>();
  EXPECT_EQ(spark->awakes, 1);
  // Two spawns give two enables and one effective release gives one disable; the repeated Release
  // must not add another.
  EXPECT_EQ(spark->enables, 2);
  EXPECT_EQ(spark->disables, 1);
  GameObject* c = Pool::Spawn(model, Vector3(0), Quat::identity());  // the first is in use
  EXPECT_NE(c, b);
  // The model's child is copied along with it, also when the pool has to make a new copy.
  EXPECT_EQ(c->transform()->childCount(), 1);
}

TEST_F(Pooling, OtherObjectsAreDestroyedAndDeadCopiesForgotten) {
  GameObject* plain = GameObject::Create("Crate");
  Pool::Release(plain);
  // An object the pool did not make is destroyed on release. It is only marked at this point, so
  // the pointer can still be read until a frame ends.
  EXPECT_TRUE(plain->IsDestroying());
  EXPECT_FALSE(Pool::Owns(plain));

  GameObject* a = Pool::Spawn(model, Vector3(0), Quat::identity());
  Pool::Release(a);
  World::Destroy(a);  // a scene change takes parked copies with it
  Frames(1);
  // The pool must drop the dead copy, or the next Spawn would hand out a pointer to a destroyed
  // object.
  EXPECT_EQ(Pool::Parked(model), 0u);
  GameObject* b = Pool::Spawn(model, Vector3(0), Quat::identity());
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->activeInHierarchy());
  EXPECT_TRUE(Pool::Owns(b));

  // Copies of another model are not handed out for this one.
  GameObject* other = nullptr;
  {
    // The hold ends with this block, so the world is running again before the spawn below.
    World::Suspend hold;
    other = GameObject::Create("Dust");
    World::MarkTemplate(other);
  }
  Pool::Release(b);
  EXPECT_NE(Pool::Spawn(other, Vector3(0), Quat::identity()), b);
  // b is still parked under its own model, which shows that the spawn from the other model left it
  // alone.
  EXPECT_EQ(Pool::Parked(model), 1u);
}

}  // namespace
