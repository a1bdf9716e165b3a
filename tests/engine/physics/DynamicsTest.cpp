// Bodies in motion: gravity over exact fixed steps, resting heights, teleports, kinematic pushes,
// friction and bounce combine rules, forces, constraints, drag and sleep.
#include "PhysicsFixture.h"

#include <cmath>

namespace physics_test {
namespace {

// The expected values below assume that the engine's default gravity has this size and points
// along -Y.
constexpr float kG = 9.81f;

using Dynamics = PhysicsTest;

TEST_F(Dynamics, AFallingBodyGainsGTimesTOverExactFixedSteps) {
  Rigidbody* rb = Body(Sphere("ball", {0, 100, 0}, 0.5f));
  Steps(50);  // 1 s of 0.02 s steps
  // One second of fall gives 9.81 m/s. The position check below is the sharper one: its sum gives
  // a drop of 5.003 m where the exact curve would give 4.905 m, and the 0.01 m tolerance tells the
  // two apart.
  EXPECT_NEAR(rb->velocity().y, -kG * 1.0f, kG * 0.01f);
  // Semi-implicit Euler: y = y0 - g dt² n(n+1)/2.
  EXPECT_NEAR(rb->transform()->position().y, 100 - kG * 0.02f * 0.02f * 50 * 51 / 2, 0.01f);
  EXPECT_EQ(rb->transform()->position(), rb->position()) << "the Transform follows the body after each step";
  // A new fixed step takes effect at the next step.
  Time::fixedDeltaTime = 0.01f;
  // Fifty steps are now only 0.5 s, which makes 1.5 s of fall in all.
  Steps(50);
  EXPECT_EQ(Engine::lastFixedSteps(), 1);
  EXPECT_NEAR(rb->velocity().y, -kG * 1.5f, kG * 0.015f);
}

TEST_F(Dynamics, ShapesRestOnTheGroundAtTheirHalfHeight) {
  struct Case {
    const char* name;
    bool meshGround;
    int shape;  // 0 upright capsule, 1 lying capsule, 2 sphere, 3 box
    float expectY;
  } cases[] = {
      {"capsule on a box", false, 0, 1.0f}, {"capsule on a mesh", true, 0, 1.0f},
      {"lying capsule", false, 1, 0.5f},    {"sphere on a mesh", true, 2, 0.5f},
      {"box on a box", false, 3, 0.5f},     {"box on a mesh", true, 3, 0.5f},
  };
  for (const Case& c : cases) {
    Engine::Reset();
    Physics::Reset();
    if (c.meshGround)
      Plane("ground", {0, 0, 0}, 2);
    else
      Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    Collider* col = nullptr;
    switch (c.shape) {
      // Each shape starts 0.3 m above its resting height. The capsule's 2.0 is its full height, so
      // upright it rests at 1.0; the lying one passes axis 0, which is X, and rests at its radius.
      case 0: col = Capsule("body", {0, 1.3f, 0}, 0.5f, 2.0f); break;
      case 1: col = Capsule("body", {0, 0.8f, 0}, 0.5f, 2.0f, 0); break;
      case 2: col = Sphere("body", {0, 0.8f, 0}, 0.5f); break;
      default: col = Box("body", {0, 0.8f, 0}, {1, 1, 1}); break;
    }
    Rigidbody* rb = Body(col, 70);
    Steps(150);
    EXPECT_NEAR(rb->transform()->position().y, c.expectY, 0.01f) << c.name;
    // An upright capsule balances on a point, so a sideways drift would show that it had begun to
    // topple.
    EXPECT_NEAR(rb->transform()->position().x, 0.0f, 0.01f) << c.name;
  }
}

TEST_F(Dynamics, MovingTheTransformTeleportsTheBody) {
  Rigidbody* rb = Body(Sphere("ball", {0, 10, 0}, 0.5f));
  Steps(10);
  // Read before the teleport, because the next step adds gravity to this velocity and then moves
  // by the result. After 10 steps v.y is -1.962, so y becomes 50 + (-1.962 - 0.196) x 0.02 =
  // 49.957.
  Vector3 v = rb->velocity();
  rb->transform()->SetPosition({5, 50, 0});
  Steps(1);
  EXPECT_NEAR(rb->transform()->position().x, 5.0f, 1e-4f);
  EXPECT_NEAR(rb->transform()->position().y, 50 + (v.y - kG * 0.02f) * 0.02f, 1e-3f) << "velocity kept";
  // Rigidbody::SetPosition moves the body at once; the Transform follows after the step.
  rb->SetPosition({-5, 20, 0});
  EXPECT_EQ(rb->position(), Vector3(-5, 20, 0));
  Steps(1);
  EXPECT_NEAR(rb->transform()->position().x, -5.0f, 1e-4f);
  EXPECT_LT(rb->transform()->position().y, 20.0f);
  // MovePosition on a dynamic body places it at the next step.
  rb->MovePosition({1, 30, 1});
  // Nothing has moved yet: unlike SetPosition above, MovePosition waits for a step.
  EXPECT_NEAR(rb->position().x, -5.0f, 1e-4f);
  Steps(1);
  EXPECT_NEAR(rb->transform()->position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(rb->transform()->position().z, 1.0f, 1e-4f);
}

TEST_F(Dynamics, AKinematicMovePushesADynamicBodyOutOfItsWay) {
  Box("ground", {0, -0.5f, 0}, {40, 1, 40});
  Rigidbody* pusher = Body(Box("pusher", {0, 0.5f, 0}, {1, 1, 1}));
  pusher->SetIsKinematic(true);
  Rigidbody* crate = Body(Box("crate", {1.2f, 0.5f, 0}, {1, 1, 1}), 5);
  // Without this the crate could tip or turn instead of sliding straight ahead.
  crate->SetConstraints(RigidbodyConstraints::FreezeRotation);
  for (int i = 1; i <= 75; ++i) {
    // 2 cm per step. The facing sides start 0.2 m apart (x = 0.5 and 0.7), so contact comes after
    // about 10 steps. The pusher ends at 1.5, and two half widths put the crate's centre near 2.5.
    pusher->MovePosition({i * 0.02f, 0.5f, 0});
    Steps(1);
    ASSERT_NEAR(pusher->transform()->position().x, i * 0.02f, 1e-5f) << "the kinematic body goes exactly where moved";
  }
  EXPECT_FALSE(pusher->IsSleeping());
  EXPECT_GT(crate->transform()->position().x, 1.5f + 1.0f - 0.03f) << "pushed ahead of the pusher's face";
  EXPECT_NEAR(crate->transform()->position().z, 0.0f, 0.01f);
  EXPECT_NEAR(pusher->transform()->position().y, 0.5f, 1e-5f) << "nothing pushes a kinematic body";
}

struct Mat {
  // Dynamic first, then static, the order in which the PhysicMaterial constructor takes them.
  float dynamicF, staticF;
  PhysicMaterialCombine combine;
};

TEST_F(Dynamics, FrictionCombinesAsTheMaterialsSay) {
  using C = PhysicMaterialCombine;
  struct Case {
    const char* name;
    // A false flag means that no material is set: the empty Mat is ignored and the default
    // friction of 0.6 applies. So "average" expects (0.2 + 0.6) / 2 = 0.4.
    bool boxHas, groundHas;
    Mat box, ground;
    // The friction expected between the two. Where the sides name different rules, one rule
    // decides for both: in these cases minimum and multiply beat average, and maximum beats
    // minimum.
    float mu;
  } cases[] = {
      {"default materials", false, false, {}, {}, 0.6f},
      {"average", true, false, {0.2f, 0.2f, C::Average}, {}, 0.4f},
      {"minimum wins over average", true, true, {0.2f, 0.2f, C::Minimum}, {0.6f, 0.6f, C::Average}, 0.2f},
      {"multiply", true, true, {0.5f, 0.5f, C::Multiply}, {0.4f, 0.4f, C::Average}, 0.2f},
      {"maximum wins over minimum", true, true, {0.1f, 0.1f, C::Maximum}, {0.4f, 0.4f, C::Minimum}, 0.4f},
      {"frictionless", true, true, {0, 0, C::Minimum}, {0.9f, 0.9f, C::Average}, 0.0f},
      {"sliding uses the dynamic value", true, true, {0.2f, 0.9f, C::Minimum}, {1, 1, C::Average}, 0.2f},
  };
  for (const Case& c : cases) {
    Engine::Reset();
    Physics::Reset();
    BoxCollider* ground = Box("ground", {0, -0.5f, 0}, {100, 1, 10});
    BoxCollider* box = Box("box", {0, 0.5f, 0}, {1, 1, 1});
    if (c.boxHas) box->SetMaterial(std::make_shared<PhysicMaterial>(c.box.dynamicF, c.box.staticF, 0, c.box.combine));
    if (c.groundHas)
      ground->SetMaterial(std::make_shared<PhysicMaterial>(c.ground.dynamicF, c.ground.staticF, 0, c.ground.combine));
    Rigidbody* rb = Body(box);
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Steps(10);
    rb->SetVelocity({5, 0, 0});
    Steps(20);  // 0.4 s
    // Friction takes away mu x g x t of speed, solved here for mu. Even at 0.6 the box loses only
    // 2.35 of its 5 m/s, so it is still sliding at the end; had it stopped, mu would come out too
    // low.
    float mu = (5 - rb->velocity().x) / (kG * 0.4f);
    EXPECT_NEAR(mu, c.mu, 0.02f) << c.name;
  }
}

TEST_F(Dynamics, StaticFrictionHoldsOnASlopeDynamicFrictionSlides) {
  struct Case {
    const char* name;
    float staticF, dynamicF;
    // A box holds while static friction is above tan(20) = 0.364, so 0.5 holds and 0.3 does not.
    // Dynamic friction counts only once the box moves, which is why 0.1 does no harm in the first
    // case.
    bool slides;
  } cases[] = {
      {"static 0.5 holds at 20 degrees", 0.5f, 0.1f, false},
      {"0.3 slides at 20 degrees", 0.3f, 0.3f, true},
      {"static 0.3 gives way, then 0.1 slides", 0.3f, 0.1f, true},
  };
  for (const Case& c : cases) {
    Engine::Reset();
    Physics::Reset();
    Quaternion tilt = Quat::Euler(0, 0, 20);
    BoxCollider* slope = Box("slope", {0, 0, 0}, {40, 1, 10});
    slope->transform()->SetRotation(tilt);
    auto mat = std::make_shared<PhysicMaterial>(c.dynamicF, c.staticF, 0, PhysicMaterialCombine::Minimum);
    slope->SetMaterial(mat);
    // Half the slope's thickness plus half the box, 0.5 + 0.5 = 1, taken along the tilted normal,
    // sets the box flush on the surface.
    BoxCollider* box = Box("box", tilt * Vector3(0, 1.0f, 0), {1, 1, 1});
    box->transform()->SetRotation(tilt);
    box->SetMaterial(mat);
    Rigidbody* rb = Body(box);
    Steps(5);
    Vector3 start = rb->transform()->position();
    Steps(50);
    float moved = glm::length(rb->transform()->position() - start);
    if (c.slides) {
      // Down a 20 degree slope: a = g (sin - mu cos).
      float a = kG * (std::sin(20 * Mathf::Deg2Rad) - c.dynamicF * std::cos(20 * Mathf::Deg2Rad));
      // After 1 s the distance is a / 2, and the 0.8 leaves some room. With 0.3, a is 0.59 and the
      // box must pass 0.24 m; with 0.1, a is 2.43 and it must pass 0.97 m.
      EXPECT_GT(moved, 0.5f * a * 0.8f) << c.name;
    } else {
      EXPECT_LT(moved, 0.01f) << c.name;
    }
  }
}

TEST_F(Dynamics, BouncinessCombines) {
  using C = PhysicMaterialCombine;
  struct Case {
    const char* name;
    float ball, ground;
    C ballRule, groundRule;
    // Height of the ball's centre. It drops 2.5 m to its resting height of 0.5, and a bounciness e
    // returns e squared of that drop: 1 gives 0.5 + 2.5 = 3.0, and 0.5 gives 0.5 + 0.625 = 1.125.
    float minPeak, maxPeak;
  } cases[] = {
      {"no bounce", 0, 0, C::Average, C::Average, 0, 0.55f},
      {"maximum of 1 and 0 bounces back up", 1, 0, C::Maximum, C::Average, 2.6f, 3.1f},
      {"average of 1 and 0 bounces half way", 1, 0, C::Average, C::Average, 1.0f, 1.6f},
  };
  for (const Case& c : cases) {
    Engine::Reset();
    Physics::Reset();
    BoxCollider* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    ground->SetMaterial(std::make_shared<PhysicMaterial>(0.6f, 0.6f, c.ground, C::Average, c.groundRule));
    SphereCollider* ball = Sphere("ball", {0, 3, 0}, 0.5f);
    ball->SetMaterial(std::make_shared<PhysicMaterial>(0.6f, 0.6f, c.ball, C::Average, c.ballRule));
    Rigidbody* rb = Body(ball);
    float peak = 0;
    bool bounced = false;
    for (int i = 0; i < 150; ++i) {
      Steps(1);
      if (rb->velocity().y > 0.5f) bounced = true;
      // Tracked only once the ball has clearly turned upwards, or the starting height of 3 would
      // count as the peak.
      if (bounced) peak = std::max(peak, rb->transform()->position().y);
    }
    // Without a bounce the resting height stands in for the peak.
    if (!bounced) peak = rb->transform()->position().y;
    EXPECT_GE(peak, c.minPeak) << c.name;
    EXPECT_LE(peak, c.maxPeak) << c.name;
  }
}

TEST_F(Dynamics, ForceModesChangeTheVelocityAsTheirUnitsSay) {
  struct Case {
    ForceMode mode;
    // Force and impulse are divided by the mass of 2; force and acceleration act over the 0.02 s
    // step. A push of 10 therefore gives 0.1, 0.2, 5 and 10 m/s.
    float dv;
  } cases[] = {
      {ForceMode::Force, 10.0f / 2 * 0.02f},
      {ForceMode::Acceleration, 10.0f * 0.02f},
      {ForceMode::Impulse, 10.0f / 2},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (auto c : cases) {
    Engine::Reset();
    Physics::Reset();
    Rigidbody* rb = Body(Sphere("ball", {0, 0, 0}, 0.5f), 2);
    rb->SetUseGravity(false);
    rb->AddForce({10, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.dv, 1e-4f) << int(c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.dv, 1e-4f) << int(c.mode) << ": forces last one step";
  }
  // Torque turns, a force off the centre pushes and turns.
  Rigidbody* rb = Body(Box("crate", {10, 0, 0}, {1, 1, 1}));
  rb->SetUseGravity(false);
  rb->AddTorque({0, 1, 0}, ForceMode::VelocityChange);
  // Read without a step in between, so the change must show at once; the same goes for the impulse
  // below.
  EXPECT_NEAR(rb->angularVelocity().y, 1.0f, 1e-5f);
  rb->SetAngularVelocity(Vector3(0.0f));
  // An arm of 0.5 along +X crossed with a push of 1 along +Z gives a torque of -0.5 about Y, hence
  // the negative turn.
  rb->AddForceAtPosition({0, 0, 1}, {10.5f, 0, 0}, ForceMode::Impulse);
  EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-5f);
  EXPECT_LT(rb->angularVelocity().y, -0.1f) << "pushed at +X towards +Z: turns clockwise seen from above";
}

TEST_F(Dynamics, ConstraintsFreezeAxes) {
  Rigidbody* rb = Body(Box("crate", {0, 10, 0}, {1, 1, 1}));
  rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
  rb->SetVelocity({3, 0, 2});
  rb->AddTorque({5, 5, 5}, ForceMode::Impulse);
  // Z is left free, so 2 m/s over these 0.2 s gives 0.4 m, while the 3 m/s along X must have no
  // effect.
  Steps(10);
  EXPECT_NEAR(rb->transform()->position().x, 0.0f, 1e-6f);
  EXPECT_NEAR(rb->transform()->position().z, 0.4f, 1e-4f);
  EXPECT_LT(rb->transform()->position().y, 10.0f) << "gravity still acts on Y";
  EXPECT_EQ(rb->angularVelocity(), Vector3(0.0f));
  EXPECT_NEAR(Quat::Angle(rb->transform()->rotation(), Quat::identity()), 0.0f, 1e-3f);
}

TEST_F(Dynamics, DragAndGravitySettings) {
  Rigidbody* dragged = Body(Sphere("dragged", {0, 0, 0}, 0.5f));
  dragged->SetUseGravity(false);
  dragged->SetDrag(2);
  dragged->SetVelocity({4, 0, 0});
  Rigidbody* floating = Body(Sphere("floating", {5, 0, 0}, 0.5f));
  floating->SetUseGravity(false);
  Steps(50);
  // Each step divides the speed by 1 + step x drag, here 1.04, so 4 falls to 0.563. A smooth
  // exponential decay would give 0.541, well outside the tolerance.
  EXPECT_NEAR(dragged->velocity().x, 4 * std::pow(1 / (1 + 0.02f * 2), 50.0f), 1e-3f);
  EXPECT_EQ(floating->transform()->position(), Vector3(5, 0, 0));
  floating->SetUseGravity(true);
  Physics::SetGravity({0, -1, 0});
  Steps(50);
  EXPECT_NEAR(floating->velocity().y, -1.0f, 0.01f);
  EXPECT_EQ(Physics::gravity(), Vector3(0, -1, 0));
}

TEST_F(Dynamics, RestingBodiesSleepKinematicOnesNever) {
  Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  Rigidbody* crate = Body(Box("crate", {0, 0.5f, 0}, {1, 1, 1}));
  Rigidbody* platform = Body(Box("platform", {5, 0.5f, 0}, {1, 1, 1}));
  platform->SetIsKinematic(true);
  Steps(200);
  EXPECT_TRUE(crate->IsSleeping());
  EXPECT_FALSE(platform->IsSleeping());
  crate->SetVelocity({0, 2, 0});
  EXPECT_FALSE(crate->IsSleeping());
  Steps(1);
  EXPECT_GT(crate->transform()->position().y, 0.5f);
  crate->Sleep();
  EXPECT_TRUE(crate->IsSleeping());
  crate->WakeUp();
  EXPECT_FALSE(crate->IsSleeping());
}

TEST_F(Dynamics, AKinematicBodyHandedBackToPhysicsStartsWithTheVelocityItIsGiven) {
  Rigidbody* rb = Body(Capsule("bone", {0, 10, 0}, 0.1f, 0.5f));
  rb->SetIsKinematic(true);
  Steps(5);
  EXPECT_EQ(rb->transform()->position(), Vector3(0, 10, 0)) << "kinematic: no gravity";
  rb->SetIsKinematic(false);
  // Given after the switch to dynamic, so the first free step starts from it: y becomes -1 - 0.196
  // = -1.196.
  rb->SetVelocity({4, -1, 0});
  Steps(1);
  EXPECT_NEAR(rb->velocity().x, 4.0f, 1e-4f);
  EXPECT_NEAR(rb->velocity().y, -1 - kG * 0.02f, 1e-4f);
}

TEST_F(Dynamics, ChildBodiesKeepTheirWorldPosesWhenPosesAreWrittenBack) {
  // A two-bone chain: both bones fall freely side by side.
  Rigidbody* parent = Body(Box("hips", {0, 10, 0}, {0.5f, 0.5f, 0.5f}));
  // The position is relative to the parent, so the leg starts at y = 9 in the world.
  BoxCollider* childCol = Box("leg", {0, -1, 0}, {0.3f, 0.5f, 0.3f}, parent->gameObject());
  Rigidbody* child = Body(childCol);
  parent->SetConstraints(RigidbodyConstraints::FreezeRotation);
  child->SetConstraints(RigidbodyConstraints::FreezeRotation);
  child->SetVelocity({1, 0, 0});
  Steps(25);
  EXPECT_NEAR(child->transform()->position().x, 0.5f, 1e-3f);
  // Each body falls on its own. If writing back the parent's pose also dragged the child along,
  // the leg would drop too far and the 1 m gap would grow.
  EXPECT_NEAR(child->transform()->position().y, parent->transform()->position().y - 1, 1e-3f);
  EXPECT_NEAR(glm::length(child->transform()->position() - child->position()), 0.0f, 1e-4f);
  EXPECT_EQ(childCol->attachedRigidbody(), child) << "a collider belongs to the nearest body";
}

}  // namespace
}  // namespace physics_test
