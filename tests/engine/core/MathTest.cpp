/*
 * Checks the scalar, vector and rotation helpers against values worked out by hand, with a
 * tolerance where rounding may creep in. Edge inputs such as a zero vector, a zero time step and a
 * zero damping time must give finite results.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"

using namespace engine;

// Angles take the short way round: 350 to 10 is +20 through 360, and the reverse is -20. Repeat
// wraps -1 up to 2 in a span of 3; PingPong turns back at 2, so 3 gives 1.
TEST(Math, ScalarHelpersTable) {
  struct Case {
    float got, want;
  } cases[] = {
      {Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f},  {Mathf::Lerp(0.0f, 10.0f, 0.25f), 2.5f},
      {Mathf::Lerp(0.0f, 10.0f, 2.0f), 10.0f}, {Mathf::MoveTowards(0.0f, 1.0f, 0.3f), 0.3f},
      {Mathf::MoveTowards(0.9f, 1.0f, 0.3f), 1.0f}, {Mathf::DeltaAngle(350.0f, 10.0f), 20.0f},
      {Mathf::DeltaAngle(10.0f, 350.0f), -20.0f}, {Mathf::Repeat(-1.0f, 3.0f), 2.0f},
      {Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f}, {Mathf::PingPong(3.0f, 2.0f), 1.0f},
  };
  for (auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-5f);
}

TEST(Math, VectorAnglesAndProjections) {
  EXPECT_NEAR(Vec3::Angle({1, 0, 0}, {0, 0, 1}), 90.0f, 1e-4f);
  EXPECT_NEAR(Vec3::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
  // A zero vector has no direction; the result is zero, not the NaN of a division by its length.
  EXPECT_EQ(Vec3::Normalized({0, 0, 0}), Vector3(0));
  EXPECT_NEAR(Vec3::ProjectOnPlane({1, 2, 3}, {0, 1, 0}).y, 0.0f, 1e-6f);
  EXPECT_NEAR(Vec3::Magnitude(Vec3::ClampMagnitude({3, 4, 0}, 1.0f)), 1.0f, 1e-6f);
  Vector3 v = Quat::Euler(0, 90, 0) * Vec3::forward;
  EXPECT_NEAR(v.x, 1.0f, 1e-6f) << "turning right about Y takes forward to +X";
}

TEST(Math, SmoothDampStandsStillWhenNoTimePasses) {
  // A frame of zero length (time scale 0) at rest and on the move: no step, no NaN velocity.
  for (float from : {2.0f, 1.0f}) {
    // Starting with some speed shows that it is handed back untouched, at the target (2) and short
    // of it (1).
    float velocity = 0.5f;
    float out = Mathf::SmoothDamp(from, 2.0f, velocity, 0.1f, Mathf::Infinity, 0.0f);
    EXPECT_EQ(out, from);
    EXPECT_EQ(velocity, 0.5f);
  }
  float velocity = 0.0f;
  EXPECT_NEAR(Mathf::SmoothDamp(0.0f, 1.0f, velocity, 0.0f, Mathf::Infinity, 0.02f), 1.0f, 1e-3f)
      << "no damping time: there at once";
  EXPECT_TRUE(std::isfinite(velocity));
}
