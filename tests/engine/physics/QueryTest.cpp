// Rays, casts and overlaps on known geometry: what is hit, how far, which normal, and the rules
// every query shares (masks, triggers, start inside, buffers, disabled colliders).
#include "PhysicsFixture.h"

#include <cmath>

#include "engine/core/Debug.h"

namespace physics_test {
namespace {

// A box (z 4..6), a sphere, an upright capsule, a back wall at z = 8 and a floor mesh at y = -2.
class Queries : public PhysicsTest {
protected:
  void SetUp() override {
    // The base set-up has to come first, so that the scene is built into the engine it has just
    // reset.
    PhysicsTest::SetUp();
    box = Box("box", {0, 0, 5}, {2, 2, 2});
    sphere = Sphere("sphere", {3, 0, 5}, 0.5f);
    capsule = Capsule("capsule", {-3, 0, 5}, 0.5f, 2.0f);
    // Centre 8.5 and depth 1 put the front face at z = 8. The wall covers x -10..10 and y -2..2,
    // so a query above y = 2 passes over it.
    wall = Box("wall", {0, 0, 8.5f}, {20, 4, 1});
    // Scale 5 makes the floor reach 25 m each way, so rays at x = 10 meet the floor well away from
    // the other shapes.
    floor = Plane("floor", {0, -2, 0}, 5.0f);
  }
  // The scene owns these components; the fixture just keeps pointers to them for the length of one
  // test.
  BoxCollider* box = nullptr;
  SphereCollider* sphere = nullptr;
  CapsuleCollider* capsule = nullptr;
  BoxCollider* wall = nullptr;
  MeshCollider* floor = nullptr;
};

// Compares each axis separately, so tol bounds the error per component and not the length of the
// difference.
void ExpectNear(const Vector3& a, const Vector3& b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct HitCase {
  const char* name;
  Vector3 origin, dir;
  float maxDistance;
  const char* expect;  // collider name, or nullptr for a miss
  // Distance and normal are read for expected hits alone; the expected point is worked out from
  // origin, direction and distance.
  float distance;
  Vector3 normal;
};

TEST_F(Queries, RaysFindTheNearestSurfaceWithItsExactDistanceAndNormal) {
  // For the ray 0.1 above the centre of a sphere of radius 0.5: the normal has y = 0.1 / 0.5 =
  // 0.2, so its z is -sqrt(1 - 0.04) = -s, and the surface lies at 5 - 0.5 * s, about 4.51.
  const float s = std::sqrt(0.96f);
  // The capsule's upper cap is centred at y = 0.5. A ray at y = 0.8 is 0.3 off that centre, so it
  // meets the cap sqrt(0.25 - 0.09) = 0.4 in front of z = 5, at 4.6, with normal (0, 0.3 / 0.5,
  // -0.4 / 0.5). The ray at x = 1.7 runs between the box, which ends at x = 1, and the sphere,
  // which begins at 2.5. A maximum distance equal to the hit distance still counts as a hit, and a
  // mesh is not hit from behind.
  HitCase cases[] = {
      {"box face", {0, 0.3f, 0}, {0, 0, 1}, INFINITY, "box", 4.0f, {0, 0, -1}},
      {"sphere off centre", {3, 0.1f, 0}, {0, 0, 1}, INFINITY, "sphere", 5 - 0.5f * s, {0, 0.2f, -s}},
      {"capsule cap", {-3, 0.8f, 0}, {0, 0, 1}, INFINITY, "capsule", 4.6f, {0, 0.6f, -0.8f}},
      {"capsule side", {-3, 0.2f, 0}, {0, 0, 1}, INFINITY, "capsule", 4.5f, {0, 0, -1}},
      {"floor mesh from above", {10, 0, 0}, {0, -1, 0}, INFINITY, "floor", 2.0f, {0, 1, 0}},
      {"floor mesh back face", {10, -3, 0}, {0, 1, 0}, INFINITY, nullptr, 0, {}},
      {"between shapes to the wall", {1.7f, 0, 0}, {0, 0, 1}, INFINITY, "wall", 8.0f, {0, 0, -1}},
      {"too short", {0, 0.3f, 0}, {0, 0, 1}, 3.9f, nullptr, 0, {}},
      {"exactly long enough", {0, 0.3f, 0}, {0, 0, 1}, 4.0f, "box", 4.0f, {0, 0, -1}},
      {"unnormalised direction", {0, 0.3f, 0}, {0, 0, 7}, INFINITY, "box", 4.0f, {0, 0, -1}},
      {"away from everything", {0, 0, 0}, {0, 1, 0}, INFINITY, nullptr, 0, {}},
      {"zero direction", {0, 0, 0}, {0, 0, 0}, INFINITY, nullptr, 0, {}},
  };
  for (const HitCase& c : cases) {
    RaycastHit hit;
    bool got = Physics::Raycast(c.origin, c.dir, hit, c.maxDistance);
    EXPECT_EQ(got, c.expect != nullptr) << c.name;
    EXPECT_EQ(Physics::Raycast(c.origin, c.dir, c.maxDistance), got) << c.name << ": the bool form agrees";
    // A wrong result has been reported by now, and the remaining checks need a filled hit and an
    // expected name.
    if (!got || !c.expect) continue;
    EXPECT_EQ(NameOf(hit.collider), c.expect) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
    ExpectNear(hit.normal, c.normal, 1e-4f, c.name);
    // The direction is normalised because one case passes a length of 7 while distances are in
    // metres. The zero direction expects a miss, so it does not get as far as this division.
    ExpectNear(hit.point, c.origin + glm::normalize(c.dir) * c.distance, 1e-4f, c.name);
    EXPECT_EQ(hit.transform, hit.collider->transform()) << c.name;
    // No object in this scene has a Rigidbody.
    EXPECT_EQ(hit.rigidbody, nullptr) << c.name;
  }
}

// The distance is how far the shape's centre moves before touching, so the shape's own reach comes
// off. A sphere of radius 0.25 meets the box face at 4 - 0.25 = 3.75 and the other sphere at 5 -
// 0.5 - 0.25 = 4.25. The hit point, by contrast, lies on the surface that was struck.
TEST_F(Queries, CastsReportTheDistanceTheShapeTravelled) {
  struct CastCase {
    const char* name;
    int kind;  // 0 sphere, 1 capsule, 2 box
    Vector3 origin, dir;
    const char* expect;
    float distance;
    Vector3 normal;
    Vector3 point;
  } cases[] = {
      {"sphere onto box face", 0, {0, 0, 0}, {0, 0, 1}, "box", 3.75f, {0, 0, -1}, {0, 0, 4}},
      {"sphere onto sphere", 0, {3, 0, 0}, {0, 0, 1}, "sphere", 4.25f, {0, 0, -1}, {3, 0, 4.5f}},
      {"sphere down onto mesh", 0, {10, 0, 0}, {0, -1, 0}, "floor", 1.75f, {0, 1, 0}, {10, -2, 0}},
      {"capsule onto box face", 1, {0, 0, 0}, {0, 0, 1}, "box", 3.75f, {0, 0, -1}, {0, 0, 4}},
      {"capsule down onto mesh", 1, {10, 0, 0}, {0, -1, 0}, "floor", 1.5f, {0, 1, 0}, {10, -2, 0}},
      {"box onto box face", 2, {0, 0, 0}, {0, 0, 1}, "box", 3.75f, {0, 0, -1}, {0, 0, 4}},
      {"sphere past everything", 0, {0, 3, 0}, {0, 1, 0}, nullptr, 0, {}, {}},
  };
  for (const CastCase& c : cases) {
    RaycastHit hit;
    bool got = false;
    switch (c.kind) {
      case 0: got = Physics::SphereCast(c.origin, 0.25f, c.dir, hit); break;
      // The two points are the centres of the caps. With 0.25 to each cap centre and a radius of
      // 0.25, the capsule reaches 0.5 down, so it meets the floor after 2 - 0.5 = 1.5.
      case 1: got = Physics::CapsuleCast(c.origin - Vector3(0, 0.25f, 0), c.origin + Vector3(0, 0.25f, 0), 0.25f,
                                         c.dir, hit);
        break;
      default: got = Physics::BoxCast(c.origin, Vector3(0.25f), c.dir, hit); break;
    }
    // A wrong result ends the whole test here, since the checks below would read a hit that does
    // not fit the case.
    ASSERT_EQ(got, c.expect != nullptr) << c.name;
    if (!c.expect) continue;
    EXPECT_EQ(NameOf(hit.collider), c.expect) << c.name;
    // The tolerance is wider than for rays: 2 mm here against 0.1 mm there.
    EXPECT_NEAR(hit.distance, c.distance, 2e-3f) << c.name;
    ExpectNear(hit.normal, c.normal, 1e-3f, c.name);
    // A box landing flat on a face touches it over an area, so there is no single point to
    // compare.
    if (c.kind != 2) ExpectNear(hit.point, c.point, 2e-3f, c.name);
  }
  // The bool forms agree.
  EXPECT_TRUE(Physics::SphereCast(Vector3(0.0f), 0.25f, Vec3::forward));
  // Contact comes at 3.75, so a limit of 3.7 falls just short and the 3.8 below is just enough.
  EXPECT_FALSE(Physics::SphereCast(Vector3(0.0f), 0.25f, Vec3::forward, 3.7f));
  EXPECT_TRUE(Physics::CapsuleCast({0, -0.25f, 0}, {0, 0.25f, 0}, 0.25f, Vec3::forward, 3.8f));
  EXPECT_FALSE(Physics::BoxCast(Vector3(0.0f), Vector3(0.25f), Vec3::forward, Quaternion(1, 0, 0, 0), 3.7f));
}

TEST_F(Queries, RaysAndCastsIgnoreWhatTheyStartInsideOverlapsReportIt) {
  RaycastHit hit;
  // From inside the box towards the sphere: the box does not count, the sphere does.
  ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {1, 0, 0}, hit));
  EXPECT_EQ(NameOf(hit.collider), "sphere");
  // The sphere's near side is at x = 3 - 0.5 = 2.5, measured from the ray's origin at x = 0.
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
  // Inside the capsule, going up and out of it: nothing else is there.
  EXPECT_FALSE(Physics::Raycast({-3, 0, 5}, {0, 1, 0}, hit));
  // A sphere cast that starts overlapping the sphere collider goes on to the box behind it.
  ASSERT_TRUE(Physics::SphereCast({3, 0, 4.4f}, 0.25f, {-1, 0, 0}, hit));
  EXPECT_EQ(NameOf(hit.collider), "box");
  // The start is 0.6 from the sphere's centre, less than the two radii together (0.75), so it
  // overlaps. At z = 4.4 the path then meets the box side at x = 1, after 3 - 1 - 0.25 = 1.75.
  EXPECT_NEAR(hit.distance, 1.75f, 2e-3f);
  // A capsule cast from inside the box along +X reaches the sphere.
  ASSERT_TRUE(Physics::CapsuleCast({0, 0, 5}, {0, 0.2f, 5}, 0.25f, {1, 0, 0}, hit));
  EXPECT_EQ(NameOf(hit.collider), "sphere");
  // The near side at x = 2.5 less the capsule's radius of 0.25.
  EXPECT_NEAR(hit.distance, 2.25f, 2e-3f);
  // Overlaps and checks centred inside a collider report it.
  Collider* found[4] = {};
  // A count of exactly 1 also shows that the neighbouring shapes are not reported.
  ASSERT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 5}, 0.1f, found, 4), 1);
  EXPECT_EQ(found[0], box);
  EXPECT_TRUE(Physics::CheckSphere({3, 0, 5}, 0.01f));
  EXPECT_TRUE(Physics::CheckCapsule({-3, -0.1f, 5}, {-3, 0.1f, 5}, 0.05f));
  EXPECT_TRUE(Physics::CheckBox({0, 0, 5}, Vector3(0.1f)));
}

// The cases sit just on either side of contact. A sphere of radius 0.2 at z = 3.9 reaches 4.1,
// past the box face at 4, while at 3.7 it stops at 3.9. At x = 1.75 a radius of 0.8 covers 0.95 to
// 2.55, enough to touch both the box at 1 and the sphere at 2.5.
TEST_F(Queries, OverlapsFindWhatTheShapeTouches) {
  struct OverlapCase {
    const char* name;
    int kind;  // 0 sphere, 1 capsule, 2 box
    Vector3 center;
    Vector3 size;  // radius in x, or box half extents
    std::vector<std::string> expect;
  } cases[] = {
      {"sphere reaching into the box face", 0, {0, 0, 3.9f}, Vector3(0.2f), {"box"}},
      {"sphere just short of the box", 0, {0, 0, 3.7f}, Vector3(0.2f), {}},
      {"sphere between box and sphere", 0, {1.6f, 0, 5}, Vector3(0.2f), {}},
      {"sphere over box and sphere", 0, {1.75f, 0, 5}, Vector3(0.8f), {"box", "sphere"}},
      {"capsule down into the floor", 1, {10, -1.7f, 0}, Vector3(0.5f), {"floor"}},
      {"capsule above the floor", 1, {10, -1.0f, 0}, Vector3(0.5f), {}},
      {"box round the three shapes", 2, {0, 0, 5}, {3.6f, 1.5f, 1.2f}, {"box", "sphere", "capsule"}},
      {"box down to the floor", 2, {0, -1.5f, 0}, {1, 0.6f, 1}, {"floor"}},
      {"thin box in the gap", 2, {1.7f, 0, 5}, Vector3(0.1f), {}},
  };
  for (const OverlapCase& c : cases) {
    Collider* found[8] = {};
    int n = 0;
    bool check = false;
    switch (c.kind) {
      case 0:
        n = Physics::OverlapSphereNonAlloc(c.center, c.size.x, found, 8);
        check = Physics::CheckSphere(c.center, c.size.x);
        break;
      case 1: {
        // Cap centres 0.3 from the middle and a radius of 0.5 give a reach of 0.8. From y = -1.7
        // the capsule goes down to -2.5, through the floor; from -1.0 it stops at -1.8, above it.
        Vector3 a = c.center - Vector3(0, 0.3f, 0), b = c.center + Vector3(0, 0.3f, 0);
        n = Physics::OverlapCapsuleNonAlloc(a, b, c.size.x, found, 8);
        check = Physics::CheckCapsule(a, b, c.size.x);
        break;
      }
      default:
        // Here size holds half extents: 0.6 down from y = -1.5 reaches -2.1, just through the
        // floor at -2.
        n = Physics::OverlapBoxNonAlloc(c.center, c.size, found, 8);
        check = Physics::CheckBox(c.center, c.size);
        break;
    }
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(NameOf(found[i]));
    // Both lists are sorted, so the test does not depend on the order in which an overlap reports
    // its colliders.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expect = c.expect;
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(names, expect) << c.name;
    // The check form must be true exactly when the overlap form has something to list.
    EXPECT_EQ(check, !c.expect.empty()) << c.name;
  }
}

TEST_F(Queries, TurnedShapesAndTurnedQueries) {
  // A box turned 45 degrees about Y: its edge points at the ray.
  Box("diamond", {0, 0, -5}, {2, 2, 2})->transform()->SetRotation(Quat::Euler(0, 45, 0));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
  EXPECT_EQ(NameOf(hit.collider), "diamond");
  // Half the diagonal of a 2 x 2 square is sqrt(2), so the edge stands at z = -5 + 1.414 and the
  // ray meets it after about 3.586.
  EXPECT_NEAR(hit.distance, 5 - std::sqrt(2.0f), 1e-4f);
  // A lying capsule (along X) is hit on its side from above.
  Capsule("log", {0, 0, -10}, 0.5f, 3, 0);
  ASSERT_TRUE(Physics::Raycast({0.8f, 5, -10}, {0, -1, 0}, hit));
  EXPECT_EQ(NameOf(hit.collider), "log");
  // With height 3 and radius 0.5 the straight part runs from x = -1 to 1, so x = 0.8 still strikes
  // the side and not a cap. The top is at y = 0.5, hence 5 - 0.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  // A box query turned 45 degrees reaches further along its diagonal.
  Collider* found[2];
  // Unturned, the query ends at z = 2.7 + 1 = 3.7, short of the box face at 4. Turned, its corner
  // reaches 2.7 + 1.414 = 4.114.
  EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 2.7f}, {1, 1, 1}, found, 2), 0);
  EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 2.7f}, {1, 1, 1}, found, 2, Quat::Euler(0, 45, 0)), 1);
}

TEST_F(Queries, ScaleAppliesToEveryShape) {
  box->transform()->SetLocalScale({1, 1, 2});      // z 3..7
  sphere->transform()->SetLocalScale({1, 3, 1});   // radius 1.5 (largest axis)
  capsule->transform()->SetLocalScale({2, 1, 1});  // radius 1, height 2: a sphere
  // Scale belongs to the transform, so it is passed to the physics world before the rays are cast.
  Physics::SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::forward, hit));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast({3, 0, 0}, Vec3::forward, hit));
  // The scaled radius is 0.5 * 3 = 1.5 in every direction, so the front lies at 5 - 1.5, although
  // the ray runs along an axis whose own scale is 1.
  EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast({-3, 0, 0}, Vec3::forward, hit));
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
  // The ray at y = 1.1 clears a sphere of radius 1. The limit of 6 keeps it from reaching the wall
  // at 8, which would count as a hit.
  EXPECT_FALSE(Physics::Raycast({-3, 1.1f, 0}, Vec3::forward, hit, 6.0f));
}

TEST_F(Queries, LayerMasksSelectColliders) {
  LayerMask::SetLayerName(8, "Enemy");
  sphere->gameObject()->layer = LayerMask::NameToLayer("Enemy");
  RaycastHit hit;
  // The mask holds one layer, so the sphere is the sole collider this ray may find; the inverted
  // mask below leaves out just that one.
  ASSERT_TRUE(Physics::Raycast({3, 0, 0}, Vec3::forward, hit, INFINITY, LayerMask::GetMask({"Enemy"})));
  EXPECT_EQ(hit.collider, sphere);
  ASSERT_TRUE(Physics::Raycast({3, 0, 0}, Vec3::forward, hit, INFINITY, ~LayerMask::GetMask({"Enemy"})));
  EXPECT_EQ(hit.collider, wall) << "the ray passes the masked-out sphere";
  Collider* found[4];
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({3, 0, 5}, 0.1f, found, 4, LayerMask::GetMask({"Default"})), 0);
  // Layer 8 is bit 8 of the mask, so 1 << 8 selects the same layer as its name does.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({3, 0, 5}, 0.1f, found, 4, 1 << 8), 1);
  // "Ignore Raycast" is left out of rays, casts and checks by default, but not of overlaps.
  sphere->gameObject()->layer = 2;
  // The new layer counts from the next query on, with no step or sync in between.
  EXPECT_TRUE(Physics::Raycast({3, 0, 0}, Vec3::forward, hit));
  EXPECT_EQ(hit.collider, wall);
  // The probe reaches no other shape, so leaving out the sphere leaves nothing to report.
  EXPECT_FALSE(Physics::CheckSphere({3, 0, 5}, 0.1f));
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({3, 0, 5}, 0.1f, found, 4), 1);
  // An explicit mask replaces the default one, which brings the sphere back.
  EXPECT_TRUE(Physics::Raycast({3, 0, 0}, Vec3::forward, hit, INFINITY, Physics::AllLayers));
  EXPECT_EQ(hit.collider, sphere);
}

TEST_F(Queries, TriggersAreFoundOnlyWhenAsked) {
  sphere->SetIsTrigger(true);
  struct {
    // An explicit Collide or Ignore wins over the global flag, so those rows set the flag the
    // opposite way. UseGlobal follows it, and is tried with both values.
    QueryTriggerInteraction q;
    bool global;
    bool hits;
  } cases[] = {
      {QueryTriggerInteraction::Collide, false, true},
      {QueryTriggerInteraction::Ignore, true, false},
      {QueryTriggerInteraction::UseGlobal, true, true},
      {QueryTriggerInteraction::UseGlobal, false, false},
  };
  for (auto c : cases) {
    Physics::queriesHitTriggers = c.global;
    RaycastHit hit;
    // The wall stands behind the sphere, so the ray hits something in each case. What changes is
    // which collider it names.
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, Vec3::forward, hit, INFINITY, Physics::DefaultRaycastLayers, c.q));
    EXPECT_EQ(hit.collider == sphere, c.hits) << int(c.q) << " global " << c.global;
    // The cast is on the left of the && because it fills hit, which the right side then reads.
    EXPECT_EQ(Physics::SphereCast({3, 0, 0}, 0.2f, Vec3::forward, hit, INFINITY, Physics::DefaultRaycastLayers, c.q) &&
                  hit.collider == sphere,
              c.hits);
    EXPECT_EQ(Physics::CheckSphere({3, 0, 5}, 0.1f, Physics::AllLayers, c.q), c.hits);
  }
}

TEST_F(Queries, BuffersKeepTheNearestAndNeverOverflow) {
  // The boxes stand at z = 2, 4, 6, 8 and 10, with near faces at 1.5, 3.5 and so on. At y = 10 the
  // row is clear of the wall, whose top is at 2.
  for (int i = 0; i < 5; ++i) Box("row" + std::to_string(i), {0, 10, 2.0f + 2 * i}, {1, 1, 1});
  RaycastHit buf[4];
  Collider* sentinel = wall;
  // Marks the slot just past the limit of 3 given below, so a write beyond that limit would show.
  buf[3].collider = sentinel;
  int n = Physics::RaycastNonAlloc({0, 10, 0}, Vec3::forward, buf, 3);
  ASSERT_EQ(n, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(NameOf(buf[i].collider), "row" + std::to_string(i));
    EXPECT_NEAR(buf[i].distance, 1.5f + 2 * i, 1e-4f);
  }
  EXPECT_EQ(buf[3].collider, sentinel) << "nothing written past maxResults";
  // With room for all, every collider comes once, nearest first.
  RaycastHit all[8];
  // Seen from z = 12 looking back, the nearest box is the last one made, so the order follows
  // distance and not creation.
  ASSERT_EQ(Physics::RaycastNonAlloc({0, 10, 12}, -Vec3::forward, all, 8), 5);
  EXPECT_EQ(NameOf(all[0].collider), "row4");
  EXPECT_EQ(NameOf(all[4].collider), "row0");
  // Room for no results gives a count of 0, even with five boxes on the ray.
  EXPECT_EQ(Physics::RaycastNonAlloc({0, 10, 0}, Vec3::forward, all, 0), 0);

  Collider* found[3] = {nullptr, nullptr, sentinel};
  // The query covers z 0..12 and so all five boxes, but the count stops at the room given. An
  // overlap does not promise which two it keeps, so the test asks just that they differ.
  EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 10, 6}, {1, 1, 6}, found, 2), 2);
  EXPECT_EQ(found[2], sentinel);
  EXPECT_NE(found[0], found[1]);
}

TEST_F(Queries, DisabledCollidersAndInactiveObjectsAreNeverFound) {
  RaycastHit hit;
  box->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast({0, 0.3f, 0}, Vec3::forward, hit));
  // With the box switched off, the ray goes on to the wall behind it.
  EXPECT_EQ(hit.collider, wall);
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 5}, 0.1f));
  box->SetEnabled(true);
  ASSERT_TRUE(Physics::Raycast({0, 0.3f, 0}, Vec3::forward, hit));
  EXPECT_EQ(hit.collider, box);
  // The collider itself is still enabled here; its object being inactive is enough to hide it.
  box->gameObject()->SetActive(false);
  ASSERT_TRUE(Physics::Raycast({0, 0.3f, 0}, Vec3::forward, hit));
  EXPECT_EQ(hit.collider, wall);
  Destroy(wall->gameObject());
  // The frame lets the destruction take effect before the last ray is cast.
  Steps(1);
  // The box is still inactive and the wall is gone, and the ray runs level above the floor, so
  // nothing is left to hit.
  EXPECT_FALSE(Physics::Raycast({0, 0.3f, 0}, Vec3::forward, hit));
}

TEST_F(Queries, ChangesToCollidersShowAtOnceMovedTransformsAtTheNextStep) {
  RaycastHit hit;
  box->SetSize({2, 2, 4});  // z 3..7
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::forward, hit));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
  // The centre is an offset from the object, so the box, 4 deep, is now centred at z = 5 - 1 = 4.
  box->SetCenter({0, 0, -1});  // z 2..6
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::forward, hit));
  EXPECT_NEAR(hit.distance, 2.0f, 1e-4f);
  // A new collider counts at once, where its transform is when it is first used.
  GameObject* late = Make("late", {0, 0, 0});
  auto* c = late->AddComponent<SphereCollider>();
  // The move comes after AddComponent but before the first query, so the query must use this place
  // and not the origin.
  late->transform()->SetPosition({0, 0, 1});
  ASSERT_TRUE(Physics::Raycast({0, 0, -1}, Vec3::forward, hit));
  EXPECT_EQ(hit.collider, c);
  // The default radius is 0.5: from z = -1 to the near side at 0.5 is 1.5.
  EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
  // Moving it afterwards is seen after a step, or after SyncTransforms.
  late->transform()->SetPosition({0, 0, -5});
  ASSERT_TRUE(Physics::Raycast({0, 0, -1}, Vec3::forward, hit));
  EXPECT_EQ(hit.collider, c) << "not picked up yet";
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({0, 0, -1}, Vec3::forward, hit));
  // The sphere is now behind the ray's origin, so the first thing ahead is the box.
  EXPECT_EQ(hit.collider, box);
  late->transform()->SetPosition({0, 0, 1});
  // With this on, the query itself picks up the moved transform, so no sync call is needed.
  Physics::autoSyncTransforms = true;
  ASSERT_TRUE(Physics::Raycast({0, 0, -1}, Vec3::forward, hit));
  EXPECT_EQ(hit.collider, c);
}

TEST_F(Queries, AResetWorldTakesBackTheCollidersStillInTheScene) {
  // Both settings differ from the defaults, so the checks after the reset can tell whether they
  // were dropped.
  Physics::IgnoreLayerCollision(3, 4);
  LayerMask::SetLayerName(8, "Enemy");
  Physics::Reset();
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
  // A name that no layer carries gives -1. The built-in name checked next survives the reset.
  EXPECT_EQ(LayerMask::NameToLayer("Enemy"), -1);
  EXPECT_EQ(LayerMask::LayerToName(2), "Ignore Raycast");
  RaycastHit hit;
  // No collider was added again after the reset, yet the box is found.
  ASSERT_TRUE(Physics::Raycast({0, 0.3f, 0}, Vec3::forward, hit));
  EXPECT_EQ(hit.collider, box);
}

TEST_F(Queries, HitsOnACompoundBodyNameTheChildColliderAndTheBody) {
  // A ray further down has to miss, and the floor under the body would catch it.
  floor->SetEnabled(false);
  GameObject* root = Make("root", {0, 20, 0});
  auto* rb = root->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  // The positions are local to the root, so the boxes end up at (-1, 20, 0) and (1, 20, 0), with a
  // gap of 1 m between them.
  BoxCollider* left = Box("left", {-1, 0, 0}, {1, 1, 1}, root);
  BoxCollider* right = Box("right", {1, 0, 0}, {1, 1, 1}, root);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1, 25, 0}, Vec3::down, hit));
  EXPECT_EQ(hit.collider, right);
  EXPECT_EQ(hit.rigidbody, rb);
  // For a collider under a body, transform is the body's and not the child's, while collider still
  // names the part that was struck.
  EXPECT_EQ(hit.transform, root->transform());
  // The top of the box is at y = 20.5, so 25 - 20.5; the sphere cast below stops its radius of 0.2
  // earlier, at 4.3.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  ASSERT_TRUE(Physics::SphereCast({-1, 25, 0}, 0.2f, Vec3::down, hit));
  EXPECT_EQ(hit.collider, left);
  EXPECT_NEAR(hit.distance, 4.3f, 2e-3f);
  Collider* found[4];
  ASSERT_EQ(Physics::OverlapSphereNonAlloc({1, 20, 0}, 0.1f, found, 4), 1);
  EXPECT_EQ(found[0], right);
  EXPECT_EQ(left->attachedRigidbody(), rb);
  // Two equal boxes at x = -1 and x = 1 balance each other around the root.
  EXPECT_NEAR(rb->centerOfMass().x, 0.0f, 1e-5f);
  // A child moved by game code moves within the body.
  right->transform()->SetLocalPosition({3, 0, 0});
  Physics::SyncTransforms();
  // The right box now covers x 2.5..3.5, so nothing is left below x = 1.
  EXPECT_FALSE(Physics::Raycast({1, 25, 0}, Vec3::down, hit));
  ASSERT_TRUE(Physics::Raycast({3, 25, 0}, Vec3::down, hit));
  EXPECT_EQ(hit.collider, right);
}

TEST_F(Queries, BoundsAndClosestPointsFollowTheTransform) {
  CapsuleCollider* c = Capsule("cap", {1, 2, 3}, 0.5f, 2.0f);
  c->transform()->SetLocalScale({1, 2, 1});
  // Bounds are read from the current transform, so no step or sync is needed between a change and
  // the reading. Here the height is 2 * 2 = 4, giving an extent of 2 along Y.
  Bounds b = c->bounds();
  ExpectNear(b.center, {1, 2, 3}, 1e-5f, "centre");
  ExpectNear(b.extents, {0.5f, 2, 0.5f}, 1e-5f, "upright");
  c->transform()->SetRotation(Quat::Euler(0, 0, 90));
  ExpectNear(c->bounds().extents, {2, 0.5f, 0.5f}, 1e-4f, "lying");
  c->SetCenter({0, 1, 0});
  // The offset (0, 1, 0) is scaled to (0, 2, 0), and the quarter turn about Z makes it (-2, 0, 0).
  // Added to (1, 2, 3), that gives (-1, 2, 3).
  ExpectNear(c->bounds().center, {-1, 2, 3}, 1e-4f, "centre offset turns and scales with the object");
  ExpectNear(box->bounds().min(), {-1, -1, 4}, 1e-5f, "box min");
  ExpectNear(box->bounds().max(), {1, 1, 6}, 1e-5f, "box max");
  ExpectNear(box->ClosestPoint({0, 5, 5}), {0, 1, 5}, 1e-5f, "above the box");
  // A point already inside comes back unchanged and is not pushed to the surface.
  ExpectNear(box->ClosestPoint({0.2f, 0, 5}), {0.2f, 0, 5}, 1e-5f, "inside the box");
  ExpectNear(sphere->ClosestPoint({3, 0, 0}), {3, 0, 4.5f}, 1e-5f, "in front of the sphere");
  ExpectNear(floor->ClosestPoint({10, 3, 10}), {10, -2, 10}, 1e-4f, "above the mesh");
  RaycastHit hit;
  // This form tests one collider by itself. Its surface is 4.5 away, so the limit of 10 finds it
  // and the limit of 4 does not.
  ASSERT_TRUE(sphere->Raycast({3, 0, 0}, Vec3::forward, hit, 10));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
  EXPECT_FALSE(sphere->Raycast({3, 0, 0}, Vec3::forward, hit, 4));
}

TEST_F(Queries, MeshesRefuseBadTrianglesAndAcceptTheirPrimitives) {
  LogCapture log;
  auto* m = Make("m", {0, 50, 0})->AddComponent<MeshCollider>();
  // Index 2 has no vertex behind it, as there are just two. The call after this one has enough
  // vertices but only two indices.
  EXPECT_FALSE(m->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}));
  EXPECT_FALSE(m->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}));
  // A refused mesh leaves nothing behind, not even the vertices that were good.
  EXPECT_TRUE(m->vertices().empty());
  EXPECT_EQ(log.Count(LogLevel::Error, "indices must come in threes"), 2);
  EXPECT_FALSE(m->SetPrimitive("torus"));
  ASSERT_TRUE(m->SetPrimitive("box"));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 55, 0}, Vec3::down, hit));
  EXPECT_EQ(hit.collider, m);
  // The box primitive is one unit wide, so its top is at 50.5 and 55 - 50.5 = 4.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  ExpectNear(hit.normal, Vec3::up, 1e-5f, "outward face");
  EXPECT_GE(hit.triangleIndex, 0);
  ASSERT_TRUE(Physics::Raycast({3, 50, 0}, Vec3::left, hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
  ExpectNear(hit.normal, Vec3::right, 1e-5f, "side face");
}

}  // namespace
}  // namespace physics_test
