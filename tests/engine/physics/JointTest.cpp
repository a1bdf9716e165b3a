// Joints hold bodies together: a hinge pendulum keeps its length and its plane, limits bound the
// turn, a character joint keeps its ball and its swing cone, a configurable joint locks per axis.
#include "PhysicsFixture.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"

namespace physics_test {
namespace {

using Joints = PhysicsTest;

TEST_F(Joints, AHingePendulumKeepsItsLengthAndItsPlane) {
  // A bob 1 m to the side of a pivot at (0, 5, 0), turning about Z.
  Rigidbody* bob = Body(Sphere("bob", {1, 5, 0}, 0.1f));
  auto* hinge = bob->gameObject()->AddComponent<HingeJoint>();
  // The anchor is in the bob's own space: 1 m towards -X lands on the pivot. No body is connected,
  // so the other end is fixed in the world.
  hinge->SetAnchor({-1, 0, 0});
  hinge->SetAxis({0, 0, 1});
  float lowest = 5;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    Vector3 p = bob->transform()->position();
    // Checked at each step, because a joint that stretches in mid-swing could look right again at
    // the end.
    ASSERT_NEAR(glm::length(p - Vector3(0, 5, 0)), 1.0f, 0.01f) << "step " << i;
    ASSERT_NEAR(p.z, 0.0f, 1e-3f);
    lowest = std::min(lowest, p.y);
  }
  // The bottom of the circle is at y = 4. A quarter swing from the horizontal takes about 0.6 s,
  // so the 2 s simulated are ample.
  EXPECT_LT(lowest, 4.05f) << "it swung through the bottom";
}

TEST_F(Joints, HingeLimitsBoundTheTurn) {
  struct Case {
    bool limited;
    float maxDrop;  // how far below the pivot the bob may go
  } cases[] = {{true, 0.2f}, {false, 1.0f}};
  for (auto c : cases) {
    Engine::Reset();
    Physics::Reset();
    Rigidbody* bob = Body(Sphere("bob", {1, 5, 0}, 0.1f));
    auto* hinge = bob->gameObject()->AddComponent<HingeJoint>();
    hinge->SetAnchor({-1, 0, 0});
    hinge->SetAxis({0, 0, 1});
    // The limits are set in both cases and only this flag differs, so the free case also shows
    // that limits without it do nothing.
    hinge->SetUseLimits(c.limited);
    hinge->SetLimits({-10, 10});
    float lowest = 5;
    for (int i = 0; i < 100; ++i) {
      Steps(1);
      lowest = std::min(lowest, bob->transform()->position().y);
    }
    // 10 degrees below the horizontal: 1 m x sin(10) = 0.17 m.
    if (c.limited) {
      EXPECT_GT(lowest, 5 - c.maxDrop);
      // Only the size is compared, so the test does not depend on which way the hinge counts as
      // positive.
      EXPECT_NEAR(std::fabs(hinge->angle()), 10.0f, 3.0f);
    } else {
      EXPECT_LT(lowest, 5 - 0.9f);
    }
  }
}

TEST_F(Joints, ACharacterJointKeepsTheLimbOnItsBallWithinItsSwingCone) {
  // A kinematic upper arm and a forearm hanging sideways from the elbow, swing limited to 30.
  Rigidbody* upper = Body(Box("upper", {0, 5, 0}, {0.2f, 0.2f, 0.2f}));
  upper->SetIsKinematic(true);
  Rigidbody* fore = Body(Capsule("fore", {0.6f, 5, 0}, 0.1f, 1.0f, 0));
  auto* joint = fore->gameObject()->AddComponent<CharacterJoint>();
  joint->SetConnectedBody(upper);
  // The capsule lies along X from 0.1 to 1.1, so its near end, -0.5 in its own space, is the elbow
  // at (0.1, 5, 0).
  joint->SetAnchor({-0.5f, 0, 0});
  joint->SetAxis({1, 0, 0});
  joint->SetSwingAxis({0, 0, 1});
  joint->SetSwingLimits(30, 30);
  joint->SetTwistLimits(-10, 10);
  Vector3 elbow(0.1f, 5, 0);
  float maxAngle = 0;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    Vector3 tip = fore->transform()->TransformPoint({-0.5f, 0, 0});
    ASSERT_NEAR(glm::length(tip - elbow), 0.0f, 0.02f) << "step " << i;
    Vector3 dir = glm::normalize(fore->transform()->position() - elbow);
    // The forearm starts out along +X, so its angle to +X is the swing. The bounds of 20 and 36
    // below leave room around the limit of 30 for some give in the joint.
    maxAngle = std::max(maxAngle, Vec3::Angle(dir, Vec3::right));
  }
  EXPECT_GT(maxAngle, 20.0f) << "it sagged under gravity";
  EXPECT_LT(maxAngle, 36.0f) << "but not past the cone";
  // The test never sets this anchor: 0.1 is the elbow as seen from the upper arm, which stands at
  // x = 0.
  EXPECT_NEAR(joint->connectedAnchor().x, 0.1f, 1e-4f) << "taken from the poses";
}

TEST_F(Joints, AConfigurableJointLocksOrFreesEachAxis) {
  struct Case {
    const char* name;
    ConfigurableJointMotion y;
    bool falls;
  } cases[] = {{"all locked", ConfigurableJointMotion::Locked, false},
               {"free to move up and down", ConfigurableJointMotion::Free, true}};
  for (const Case& c : cases) {
    Engine::Reset();
    Physics::Reset();
    Rigidbody* crate = Body(Box("crate", {0, 5, 0}, {1, 1, 1}));
    auto* j = crate->gameObject()->AddComponent<ConfigurableJoint>();
    j->SetMotion(ConfigurableJointMotion::Locked, c.y, ConfigurableJointMotion::Locked);
    j->SetAngularMotion(ConfigurableJointMotion::Locked, ConfigurableJointMotion::Locked,
                        ConfigurableJointMotion::Locked);
    // The locked X and Z axes must absorb this sideways speed. There is no ground, so with Y free
    // the crate falls about 5 m in the 1 s that follows.
    crate->SetVelocity({2, 0, 2});
    Steps(50);
    Vector3 p = crate->transform()->position();
    EXPECT_NEAR(p.x, 0.0f, 0.01f) << c.name;
    EXPECT_NEAR(p.z, 0.0f, 0.01f) << c.name;
    if (c.falls)
      EXPECT_LT(p.y, 1.0f) << c.name;
    else
      EXPECT_NEAR(p.y, 5.0f, 0.01f) << c.name;
  }
}

TEST_F(Joints, JoinedBodiesPassThroughEachOtherUnlessAsked) {
  for (bool collide : {false, true}) {
    Engine::Reset();
    Physics::Reset();
    Rigidbody* a = Body(Box("a", {0, 5, 0}, {1, 1, 1}));
    a->SetIsKinematic(true);
    // The overlap is 0.4 m deep: b reaches down to 5.1 and a up to 5.5. With gravity off, only the
    // contact can lift b. The joint's motions keep their defaults, and the rise in the colliding
    // case relies on these being free.
    Rigidbody* b = Body(Box("b", {0, 5.6f, 0}, {1, 1, 1}));  // overlapping a
    b->SetUseGravity(false);
    auto* j = b->gameObject()->AddComponent<ConfigurableJoint>();
    j->SetConnectedBody(a);
    j->SetEnableCollision(collide);
    Steps(5);
    float rise = b->transform()->position().y - 5.6f;
    if (collide)
      EXPECT_GT(rise, 0.05f) << "pushed out of the overlap";
    else
      EXPECT_NEAR(rise, 0.0f, 0.01f) << "left where it was";
  }
}

TEST_F(Joints, ARagdollChainFallsHeldByItsJointsAndGoesBackToKinematic) {
  Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  // Hips with a spine and a head stacked above, each bone a kinematic body jointed to its parent.
  GameObject* root = Make("character", {0, 0, 0});
  std::vector<Rigidbody*> bones;
  GameObject* parent = root;
  for (int i = 0; i < 3; ++i) {
    // Each bone's origin is at the lower end of its 0.4 m capsule and the next bone starts at its
    // top, so the world heights are 1.0, 1.4 and 1.8.
    GameObject* bone = Make("bone" + std::to_string(i), {0, i == 0 ? 1.0f : 0.4f, 0}, parent);
    auto* c = bone->AddComponent<CapsuleCollider>();
    c->SetRadius(0.1f);
    c->SetHeight(0.4f);
    c->SetCenter({0, 0.2f, 0});
    auto* rb = bone->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    if (i > 0) {
      auto* j = bone->AddComponent<CharacterJoint>();
      // bones.back() is still the parent here, because this bone joins the list only after its
      // joint is set up.
      j->SetConnectedBody(bones.back());
      j->SetAxis({0, 1, 0});
      j->SetSwingAxis({1, 0, 0});
    }
    bones.push_back(rb);
    parent = bone;
  }
  Steps(10);
  EXPECT_NEAR(bones[2]->transform()->position().y, 1.8f, 1e-4f) << "kinematic bones stay where animated";
  // Physics takes over with a push to the side.
  for (Rigidbody* rb : bones) {
    rb->SetIsKinematic(false);
    rb->SetVelocity({2, 0, 0});
  }
  Steps(150);
  for (size_t i = 1; i < bones.size(); ++i) {
    Vector3 joint = bones[i]->transform()->position();
    // The parent's top is where the joint was made, so its distance from the child's origin shows
    // how far the joint has been pulled apart.
    Vector3 parentTop = bones[i - 1]->transform()->TransformPoint({0, 0.4f, 0});
    EXPECT_NEAR(glm::length(joint - parentTop), 0.0f, 0.03f) << "bone " << i << " still on its parent";
  }
  for (Rigidbody* rb : bones) {
    EXPECT_LT(rb->transform()->position().y, 0.4f) << "it fell down";
    EXPECT_GT(rb->transform()->position().x, 0.2f) << "pushed sideways";
    EXPECT_LT(glm::length(rb->velocity()), 0.3f) << "and came to rest";
  }
  // Back to animation: kinematic again, the bones follow their transforms.
  for (Rigidbody* rb : bones) rb->SetIsKinematic(true);
  // All bones are kinematic by now, so the first one can be placed through its Transform; the
  // check below reads the body to see that it followed.
  bones[0]->transform()->SetPosition({0, 1, 0});
  bones[0]->transform()->SetRotation(Quat::identity());
  Steps(2);
  EXPECT_NEAR(bones[0]->position().y, 1.0f, 1e-4f);
}

TEST_F(Joints, AJointWithoutABodyOnItsObjectWarns) {
  // Created before the joint, so it catches the warning whether that comes on adding the component
  // or during the step.
  LogCapture log;
  Sphere("loose", {0, 0, 0}, 0.5f)->gameObject()->AddComponent<HingeJoint>();
  Steps(1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "needs a Rigidbody on the same object"), 1);
}

}  // namespace
}  // namespace physics_test
