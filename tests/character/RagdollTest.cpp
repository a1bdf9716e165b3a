// The ragdoll on the real player prefab (its mannequin bones carry a collider, a body and a
// character joint each): requests without the ragdoll flag change nothing; an activation hands the
// character's velocity to the bones, ignores a second request, holds the body down for the stay
// time, and gets up by the stand-up clip that matches how the body lies, with the root placed under
// the hips and the pose blended from the physical one back into the animation; impacts play with
// their quiet windows; a dead body at rest loses its bone physics.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "character/tThirdPersonController.h"
#include "character/tRagdoll.h"
#include "engine/anim/Animator.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace ragdolltest {
namespace {

using namespace engine;
using Tarnell::tDamage;
using Tarnell::tCharacterController::tRagdoll;
using State = tRagdoll::RagdollState;
using com::skelmor::games::skThirdPersonController;

// Fixed frame length of the whole suite. Waits and measured durations are whole multiples of it,
// so timing bounds need about a frame of slack.
constexpr float kDt = 1.0f / 60.0f;

// The pointers below refer to objects in the current engine world. A test that calls Engine::Reset
// inside a loop has to build the ground and Spawn again before it uses them.
class Ragdoll : public ::testing::Test {
protected:
  void SetUp() override {
    // These are static, process-wide states, so each test clears them before building its scene;
    // leftovers of an earlier test would otherwise leak in.
    Engine::Reset();
    Physics::Reset();
    Input::Reset();
    VirtualInput::Reset();
    Debug::SetEcho(false);
    Assets::Clear();
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  }
  void TearDown() override {
    Engine::Reset();
    Time::Reset();
    Assets::Clear();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(kDt);
  }
  // Rounds to the nearest frame count: 0.25 s gives 15 frames. Plain truncation could drop a frame
  // when the float quotient lands just below a whole number.
  static void Seconds(float s) { Frames(int(std::lround(s / kDt))); }
  static GameObject* Ground(float top = 0, const Vector3& at = Vector3(0.0f), const Vector3& size = {60, 1, 60}) {
    GameObject* g = GameObject::Create("Ground");
    // The box is centred on its transform, so the centre goes half a height below the wanted
    // surface: top 0.4 with height 1 puts it at y = -0.1. The height comes from `top` alone; at.y
    // is not used.
    g->transform()->SetPosition({at.x, top - size.y / 2, at.z});
    g->AddComponent<BoxCollider>()->SetSize(size);
    return g;
  }
  /// The player prefab standing at `at`, after a second of idling; `edit` runs before its first frame.
  template <class Edit>
  void Spawn(const Vector3& at, Edit edit) {
    std::string error;
    GameObject* prefab = Assets::LoadPrefab("prefabs/character/Player.json", error);
    // The fatal ASSERT macros return from the function they stand in, which is why this helper
    // returns void and sets the fixture's pointers instead of handing back the player.
    ASSERT_TRUE(prefab) << error;
    player = Instantiate(prefab, at, Quat::identity());
    cc = player->GetComponent<skThirdPersonController>();
    ragdoll = player->GetComponent<tRagdoll>();
    animator = player->GetComponent<Animator>();
    ASSERT_TRUE(cc && ragdoll && animator);
    // Runs after the components exist but before any frame, so settings such as a zero blend time
    // or the death mode are in place when the components first update.
    edit(player);
    Frames(60);
  }
  void Spawn(const Vector3& at = Vector3(0.0f)) {
    Spawn(at, [](GameObject*) {});
  }
  Transform* Bone(const char* name) const { return player->transform()->FindDeep(name); }
  Transform* Hips() const { return ragdoll->characterHips.get(); }
  // Zero damage with the ragdoll flag set, so a test sees the effect of the ragdoll request and
  // not of lost health. With `senseless` at 0 no stay time is requested.
  static tDamage Knock(float senseless = 0, Vector3 force = Vector3(0.0f)) {
    tDamage d(0);
    d.activeRagdoll = true;
    d.senselessTime = senseless;
    d.force = force;
    return d;
  }
  /// Frames until the ragdoll leaves the `ragdolled` state; the seconds that took.
  float SecondsDown(float limit = 10) {
    // Counts frames, so the result is exact to one frame. It gives 0 if the body is not ragdolled
    // at the call, and stops at `limit` (10 s is 600 frames), which then fails the callers' upper
    // bounds instead of hanging.
    int f = 0;
    while (ragdoll->state == State::ragdolled && f < int(limit * 60)) {
      Frames(1);
      ++f;
    }
    return float(f) * kDt;
  }

  GameObject* player = nullptr;
  skThirdPersonController* cc = nullptr;
  tRagdoll* ragdoll = nullptr;
  Animator* animator = nullptr;
};

TEST_F(Ragdoll, LoadsEachBoneBodyOnceKinematicAndAsTriggers) {
  Ground();
  Spawn();
  ASSERT_EQ(ragdoll->bodyParts.size(), 14u);
  int hips = 0;
  for (auto& part : ragdoll->bodyParts) {
    // Adds 1 for each entry that is the hips, so a hips bone listed twice shows up as 2.
    hips += part.transform.get() == Hips();
    EXPECT_TRUE(part.rigidbody->isKinematic()) << part.transform->gameObject()->name;
    EXPECT_TRUE(part.collider->isTrigger()) << part.transform->gameObject()->name;
  }
  EXPECT_EQ(hips, 1) << "the hips are one body part, listed and blended once";
  EXPECT_EQ(ragdoll->stabilizerBody(), Bone("Chest")->gameObject()->GetComponent<Rigidbody>());
}

TEST_F(Ragdoll, ARequestWithoutTheRagdollFlagChangesNothing) {
  Ground();
  Spawn();
  tDamage plain(5);
  // The request is made both ways, straight through the event and through TakeDamage, so the flag
  // has to be respected on either path.
  cc->onActiveRagdoll().Invoke(&plain);
  cc->TakeDamage(plain);
  Frames(30);
  EXPECT_EQ(ragdoll->state, State::animated);
  EXPECT_FALSE(ragdoll->isActive);
  EXPECT_FALSE(cc->ragdolled());
  EXPECT_TRUE(animator->enabled());
  for (auto& part : ragdoll->bodyParts) EXPECT_TRUE(part.rigidbody->isKinematic());
  EXPECT_EQ(Hips()->parent(), player->transform()) << "the skeleton stays on the character";
}

TEST_F(Ragdoll, ActivationHandsEveryBoneTheCharacterVelocityShared) {
  Ground();
  Spawn();
  // The fall speed is checked at half strength: (4, -2, 0) on the character becomes (4, -1, 0) on
  // each bone. The velocities are read before any frame runs, so gravity and contacts have not
  // changed them yet.
  cc->rigidbody()->SetVelocity({4, -2, 0});
  tDamage knock = Knock();
  cc->TakeDamage(knock);
  EXPECT_EQ(ragdoll->state, State::ragdolled);
  EXPECT_TRUE(cc->ragdolled());
  EXPECT_FALSE(animator->enabled());
  EXPECT_TRUE(cc->rigidbody()->isKinematic()) << "the motor froze its own body";
  EXPECT_EQ(Hips()->parent(), ragdoll->_ragdollContainer->transform()) << "the skeleton waits in the container";
  for (auto& part : ragdoll->bodyParts) {
    Rigidbody* rb = part.rigidbody.get();
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_FALSE(part.collider->isTrigger());
    Vector3 v = rb->velocity();
    EXPECT_NEAR(v.x, 4.0f, 1e-4f) << part.transform->gameObject()->name;
    EXPECT_NEAR(v.y, -1.0f, 1e-4f) << part.transform->gameObject()->name;
    EXPECT_NEAR(v.z, 0.0f, 1e-4f);
  }
  Frames(30);
  // At 4 m/s half a second would cover 2 m unhindered; 0.5 m leaves room for contact with the
  // ground and still rules out a body that dropped on the spot.
  EXPECT_GT(Hips()->position().x, 0.5f) << "the body carries the character's momentum";
  // The root follows the hips at each physics step (so it trails them by at most one step).
  EXPECT_NEAR(player->transform()->position().x, Hips()->position().x, 0.1f) << "the root follows the hips";
}

TEST_F(Ragdoll, TheStayTimerAndTheStabiliserHoldALivingBodyDown) {
  struct Case {
    const char* name;
    float senseless;
    float minDown, maxDown;  // seconds in the ragdolled state
  } cases[] = {{"settled after the stabiliser's 2 s", 0, 2.0f, 3.5f}, {"held down 3 s", 3, 3.0f, 3.6f},
               {"held down 5 s", 5, 5.0f, 5.6f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh world, so no timer, pose or leftover body of the previous case can
    // shift the measured time.
    Engine::Reset();
    Physics::Reset();
    Ground();
    Spawn();
    tDamage knock = Knock(c.senseless);
    cc->TakeDamage(knock);
    // Read before the first frame: the stay flag is set during the activation itself, and only
    // when a stay time was asked for.
    EXPECT_EQ(ragdoll->keepRagdolled, c.senseless > 0);
    float down = SecondsDown();
    EXPECT_GE(down, c.minDown);
    EXPECT_LE(down, c.maxDown);
    EXPECT_FALSE(ragdoll->keepRagdolled);
    EXPECT_EQ(ragdoll->state, State::blendToAnim);
    EXPECT_FALSE(ragdoll->isActive);
    // The motor gets the body back 1.1 s after the get-up.
    Seconds(1.0f);
    // The two checks bracket the handover, at 1.0 s and 1.2 s after the get-up.
    EXPECT_TRUE(cc->ragdolled());
    Seconds(0.2f);
    EXPECT_FALSE(cc->ragdolled());
    EXPECT_FALSE(cc->rigidbody()->isKinematic());
    EXPECT_EQ(ragdoll->state, State::animated);
  }
}

TEST_F(Ragdoll, ASecondActivationWhileDownIsIgnoredNotRestarted) {
  Ground();
  Spawn();
  tDamage first = Knock();
  cc->TakeDamage(first);
  Seconds(1.0f);
  const Vector3 hipsBefore = Hips()->position();
  // Both values would leave a trace if the request were accepted: 5 s would set keepRagdolled, and
  // the upward push would raise the hips.
  tDamage second = Knock(5, {0, 6, 0});
  cc->TakeDamage(second);
  EXPECT_FALSE(ragdoll->keepRagdolled) << "the second request's stay time is not taken";
  Frames(1);
  EXPECT_LT(Hips()->position().y, hipsBefore.y + 0.05f) << "nor its push";
  // Adds the second already spent on the ground, so the total can be held against the same 3.5 s
  // limit as an undisturbed knock.
  float down = 1.0f + SecondsDown();
  EXPECT_LT(down, 3.5f) << "the first episode's stabiliser was not restarted";
  // Requests during the blend back are refused as well.
  tDamage third = Knock();
  cc->TakeDamage(third);
  // SecondsDown returns on the first frame out of `ragdolled`, so the third request arrives right
  // at the start of the blend.
  EXPECT_EQ(ragdoll->state, State::blendToAnim);
  EXPECT_FALSE(ragdoll->isActive);
}

TEST_F(Ragdoll, TheStandUpClipFollowsHowTheBodyLies) {
  struct Case {
    const char* name;
    Vector3 push;  // the character faces +Z
    bool ignore;
    const char* clip;  // nullptr: neither stand-up clip plays
  } cases[] = {{"pushed backwards lies face up", {0, 0, -5}, false, "StandUp@FromBack"},
               {"pushed forwards lies face down", {0, 0, 5}, false, "StandUp@FromBelly"},
               {"ignoreGetUpAnimation plays neither", {0, 0, 5}, true, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    Physics::Reset();
    Ground();
    Spawn();
    ragdoll->SetIgnoreGetUpAnimation(c.ignore);
    tDamage knock = Knock(0, c.push);
    cc->TakeDamage(knock);
    SecondsDown();
    // Turns the hips' local axis that points out of the belly into world space. A y above 0.5
    // means it is within 60 degrees of straight up, below -0.5 within 60 degrees of straight down.
    Vector3 facing = Hips()->TransformDirection(ragdoll->localY());
    if (c.push.z < 0) {
      EXPECT_GT(facing.y, 0.5f) << "face up";
    } else {
      EXPECT_LT(facing.y, -0.5f) << "face down";
    }
    Frames(2);
    const AnimatorStateInfo s = animator->GetCurrentAnimatorStateInfo(0);
    // Each clip must be current exactly when it is the expected one, so a wrong clip fails twice.
    // The null test comes first because a std::string must not be built from a null pointer.
    for (const char* clip : {"StandUp@FromBack", "StandUp@FromBelly"})
      EXPECT_EQ(s.IsName(clip), c.clip && std::string(c.clip) == clip) << clip;
  }
}

TEST_F(Ragdoll, GettingUpPlacesTheRootUnderTheHipsOnTheGround) {
  struct Case {
    const char* name;
    float ground;  // height of the floor the body lands on
  } cases[] = {{"flat ground", 0.0f}, {"a raised floor", 0.4f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    Physics::Reset();
    Ground(c.ground);
    Spawn({0, c.ground, 0});
    tDamage knock = Knock(0, {3, 0, 0});
    cc->TakeDamage(knock);
    SecondsDown();
    const Vector3 lay = ragdoll->ragdolledHipPosition;
    // Keeps the next checks meaningful: a root left at x = 0 would miss the 0.05 tolerance by far.
    EXPECT_GT(lay.x, 0.8f) << "the body was pushed away from where the character stood";
    Frames(1);  // the first blend step re-places the root
    Vector3 root = player->transform()->position();
    // Offset: the root moves by (ragdolled hips - animated hips), so the animated hips land on the ragdolled ones.
    EXPECT_NEAR(Hips()->position().x, lay.x, 0.05f);
    EXPECT_NEAR(Hips()->position().z, lay.z, 0.05f);
    EXPECT_NEAR(root.y, c.ground, 0.05f) << "raised onto the floor, never below it";
    Seconds(2.0f);
    EXPECT_NEAR(player->transform()->position().y, c.ground, 0.06f) << "standing on the floor afterwards";
    EXPECT_TRUE(cc->isGrounded());
  }
}

TEST_F(Ragdoll, TheBlendBackStartsInThePhysicalPoseAndEndsInTheAnimation) {
  Ground();
  Spawn();
  tDamage knock = Knock(0, {0, 0, -4});
  cc->TakeDamage(knock);
  SecondsDown();
  Transform* thigh = Bone("LeftUpperLeg");
  // Points into the ragdoll's own list, so the stored rotation compared below is the one the blend
  // uses.
  const tRagdoll::BodyPart* part = nullptr;
  for (auto& p : ragdoll->bodyParts)
    if (p.transform.get() == thigh) part = &p;
  ASSERT_TRUE(part);
  const float end = ragdoll->ragdollingEndTime;
  Frames(1);
  EXPECT_LT(Quat::Angle(thigh->rotation(), part->storedRotation), 0.5f) << "starts in the stored physical pose";
  EXPECT_LT(glm::length(Hips()->position() - ragdoll->ragdolledHipPosition), 0.01f);
  // 0.05 s of root placement, then 0.25 s of blending.
  int frames = 0;
  while (ragdoll->state == State::blendToAnim && frames < 60) {
    Frames(1);
    ++frames;
  }
  EXPECT_GT(Quat::Angle(thigh->rotation(), part->storedRotation), 5.0f) << "left the physical pose";
  EXPECT_EQ(ragdoll->state, State::animated);
  // 0.05 + 0.25 = 0.30 s; the state changes only on frame boundaries, hence the two frames of
  // tolerance.
  EXPECT_NEAR(Time::time - end, 0.30f, 2 * kDt);
  // From here the animation alone poses the bones: one more frame of it moves the thigh only as the clip does.
  const Quaternion animated = thigh->localRotation();
  // With the animator off, nothing but a leftover blend step would still turn the thigh.
  animator->SetEnabled(false);
  Frames(1);
  EXPECT_LT(Quat::Angle(thigh->localRotation(), animated), 0.01f) << "no blend step touches the bones any more";
}

TEST_F(Ragdoll, AZeroBlendTimeCutsStraightToTheAnimation) {
  Ground();
  // Zero is the edge case for a blend weight computed as elapsed time over blend time; the finite
  // checks below catch a NaN or infinity reaching the bones.
  Spawn({0, 0, 0}, [](GameObject* go) { go->GetComponent<tRagdoll>()->ragdollToMecanimBlendTime = 0; });
  tDamage knock = Knock();
  cc->TakeDamage(knock);
  SecondsDown();
  Seconds(0.1f);
  EXPECT_EQ(ragdoll->state, State::animated);
  for (auto& part : ragdoll->bodyParts) {
    Vector3 p = part.transform->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << part.transform->gameObject()->name;
  }
}

TEST_F(Ragdoll, ImpactSoundsKeepTheirQuietWindowsAndStayWithinFullVolume) {
  Ground();
  Spawn();
  AudioSource* source = ragdoll->collisionSource.get();
  ASSERT_TRUE(source);
  ASSERT_TRUE(ragdoll->collisionClip);
  // Calls the collision handler directly with a chosen speed. The volume is zeroed first, so a
  // returned 0 means the handler set none.
  auto impact = [&](float speed) {
    Tarnell::tCharacterController::tRagdollCollision c;
    c.Sender = Hips()->gameObject();
    c.ImpactForce = speed;
    source->volume = 0;
    ragdoll->OnRagdollCollisionEnter(c);
    return source->volume;
  };
  tDamage knock = Knock();
  cc->TakeDamage(knock);
  EXPECT_EQ(impact(10), 0.0f) << "quiet during the first 0.2 s of an episode";
  Seconds(0.25f);
  // The falling body may have started a sound of its own, so the source is silenced before the
  // measured impacts.
  source->Stop();
  struct Case {
    // The expected values fit speed / 20 capped at 1: 10 gives 0.5 and 40 gives 1 instead of 2.
    // Speeds of 1 and below are too soft to sound at all.
    float speed, volume;
  } cases[] = {{10, 0.5f}, {1, 0}, {0.5f, 0}, {40, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    // Ends the quiet window left by the previous case, which would otherwise mute this one.
    ragdoll->ResetCollisionSound();
    source->Stop();
    EXPECT_FLOAT_EQ(impact(c.speed), c.volume);
    EXPECT_EQ(ragdoll->inApplyCollisionSound, c.volume > 0);
  }
  // Within 0.2 s of an impact sound the next one stays quiet.
  ragdoll->ResetCollisionSound();
  source->Stop();
  impact(10);
  // With the source stopped, the silence that follows can only come from the quiet window, not
  // from a clip still playing. The same speed of 20 is heard once the window has passed.
  source->Stop();
  EXPECT_EQ(impact(20), 0.0f);
  Seconds(0.25f);
  source->Stop();
  EXPECT_FLOAT_EQ(impact(20), 1.0f);
}

TEST_F(Ragdoll, WithoutAChestBodyTheStabiliserWatchesTheHips) {
  Ground();
  Spawn();
  GameObject* chest = Bone("Chest")->gameObject();
  Destroy(chest->GetComponent<CharacterJoint>());
  Destroy(chest->GetComponent<Rigidbody>());
  // A frame passes so the removals are done before LoadBodyPart collects the bones again; 14 parts
  // less the chest leaves 13.
  Frames(1);
  ragdoll->LoadBodyPart();
  EXPECT_EQ(ragdoll->bodyParts.size(), 13u);
  EXPECT_EQ(ragdoll->stabilizerBody(), Hips()->gameObject()->GetComponent<Rigidbody>());
  tDamage knock = Knock();
  cc->TakeDamage(knock);
  float down = SecondsDown();
  EXPECT_GE(down, 2.0f);
  EXPECT_LT(down, 4.0f) << "the body still gets up";
}

TEST_F(Ragdoll, ADeadBodyStaysDownAndLosesItsBonePhysicsOnceAtRest) {
  struct Case {
    bool remove;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remove ? "removePhysicsAfterDie" : "bones stay physical");
    Engine::Reset();
    Physics::Reset();
    Ground();
    Spawn({0, 0, 0}, [&](GameObject* go) {
      go->GetComponent<tRagdoll>()->removePhysicsAfterDie = c.remove;
      go->GetComponent<skThirdPersonController>()->deathBy = Tarnell::tCharacterController::DeathBy::Ragdoll;
      // No glue in this fixture: the body stays in the scene after death.
      if (Component* glue = go->GetComponent("CustomPlayerManager")) Destroy(glue);
    });
    // This damage carries no ragdoll flag, so the ragdoll has to come from the death handling,
    // which needs frames to run; hence the two frames before the check.
    cc->TakeDamage(tDamage(500));
    Frames(2);
    EXPECT_EQ(ragdoll->state, State::ragdolled) << "the death step asked for the ragdoll";
    // Well beyond the 5.6 s allowed for the longest stay of a living body, so a get-up would have
    // shown by now.
    Seconds(8.0f);
    EXPECT_EQ(ragdoll->state, State::ragdolled) << "a dead body never gets up";
    std::vector<Rigidbody*> bodies;
    std::vector<CharacterJoint*> joints;
    std::vector<Collider*> colliders;
    // The search starts at the hips because the skeleton hangs under the container while
    // ragdolled, not under the player.
    Hips()->gameObject()->GetComponentsInChildren(bodies);
    Hips()->gameObject()->GetComponentsInChildren(joints);
    int solid = 0;
    Hips()->gameObject()->GetComponentsInChildren(colliders);
    for (Collider* col : colliders) solid += !col->isTrigger();
    if (c.remove) {
      EXPECT_TRUE(bodies.empty());
      EXPECT_TRUE(joints.empty());
      EXPECT_EQ(solid, 0);
      EXPECT_EQ(Hips()->parent(), ragdoll->_ragdollContainer->transform()) << "it was searched for in the container";
    } else {
      EXPECT_EQ(bodies.size(), 14u);
      // Fourteen bodies linked into one skeleton need thirteen joints.
      EXPECT_EQ(joints.size(), 13u);
    }
    EXPECT_LT(Hips()->position().y, 0.4f) << "lying on the ground";
  }
}

TEST_F(Ragdoll, AHardLandingHandsTheBodyToTheRagdoll) {
  Ground();
  Spawn({0, 0, 0});
  player->transform()->SetPosition({0, 14, 0});
  bool down = false;
  // Polls because the landing frame is not known beforehand. Under ordinary gravity a 14 m drop
  // takes about 1.7 s, so 240 frames (4 s) are ample.
  for (int i = 0; i < 240 && !down; ++i) {
    Frames(1);
    down = ragdoll->isActive;
  }
  EXPECT_TRUE(down);
  EXPECT_TRUE(cc->ragdolled());
  SecondsDown();
  Seconds(2.0f);
  EXPECT_FALSE(cc->ragdolled()) << "and it gets up again";
  EXPECT_NEAR(player->transform()->position().y, 0.0f, 0.06f);
}

TEST_F(Ragdoll, ABodyWithoutACharacterStartsRagdolledByNameAndBlendsBack) {
  Ground();
  std::string error;
  GameObject* prefab = Assets::LoadPrefab("prefabs/Mannequin.json", error);
  ASSERT_TRUE(prefab) << error;
  GameObject* body = Instantiate(prefab, Vector3(0.0f), Quat::identity());
  auto* r = body->AddComponent<tRagdoll>();
  r->startRagdolled = true;
  // Three frames are 0.05 s, before the 0.1 s delay; six more make 0.15 s, just after it.
  Frames(3);
  EXPECT_EQ(r->state, State::animated) << "the by-name activation comes 0.1 s after the first frame";
  Frames(6);
  EXPECT_EQ(r->state, State::ragdolled);
  EXPECT_FALSE(body->GetComponent<Animator>()->enabled());
  int frames = 0;
  // Waits for `animated` rather than for the end of `ragdolled`, so settling and blending both
  // have to finish within 600 frames (10 s).
  while (r->state != State::animated && frames < 600) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(r->state, State::animated) << "no character to wait for: it settles and blends back";
  EXPECT_TRUE(body->GetComponent<Animator>()->enabled());
}

}  // namespace
}  // namespace ragdolltest
