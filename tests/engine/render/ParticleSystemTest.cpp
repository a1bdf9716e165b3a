// Particles simulate at the frame's animator step with no window or GL, so headless games see
// the same counts a player would.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

class Particles : public ::testing::Test {
protected:
  void SetUp() override { Engine::Reset(); }
  /// A system that plays at once; tests shape it before the first frame.
  ParticleSystem* Make() {
    GameObject* go = GameObject::Create("fx");
    auto* ps = go->AddComponent<ParticleSystem>();
    // Emission is off and lifetimes are far longer than any run below, so a count moves only
    // through what the test itself adds. A test about ageing must shorten startLifetime.
    ps->emission.rateOverTime = 0;
    ps->startLifetime = 100;
    return ps;
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(1.0f / 60.0f);
  }
};

TEST_F(Particles, RateEmitsThatManyPerSecondOfGameTime) {
  ASSERT_FALSE(Renderer::started());
  ParticleSystem* ps = Make();
  // Thirty a second gives 30 after 60 frames, and the next half second adds 15. At half speed 60
  // frames are only 0.5 s of game time, so 15 more make 60. The tolerance of 1 allows for a
  // particle that falls due right at a frame's edge.
  ps->emission.rateOverTime = 30;
  ps->duration = 10;
  Frames(60);
  EXPECT_NEAR(ps->particleCount(), 30, 1);
  Frames(30);
  EXPECT_NEAR(ps->particleCount(), 45, 1);
  // Slowed time emits less; stopped time emits nothing.
  Time::timeScale = 0.5f;
  Frames(60);
  EXPECT_NEAR(ps->particleCount(), 60, 1);
  Time::timeScale = 0;
  Frames(60);
  EXPECT_NEAR(ps->particleCount(), 60, 1);
}

// At 29 frames the clock is at 0.483 s and a burst at 0.5 s must wait; the 30th frame releases it.
// Looping for 170 frames is 2.83 s, so cycles start at 0, 1 and 2 s and three bursts of 5 make 15.
// A 0.5 s cycle with its burst at 0.25 s fires at 0.25 and 0.75 s, which gives 8.
TEST_F(Particles, BurstsFireOncePerCycleAtTheirTime) {
  struct Case {
    const char* what;
    bool looping;
    float duration;
    std::vector<ParticleBurst> bursts;
    int frames;
    int count;
  } cases[] = {
      {"a burst at the start fires on the first frame", false, 1, {{0, 20}}, 1, 20},
      {"a burst waits for its time", false, 1, {{0.5f, 7}}, 29, 0},
      {"... and fires when the clock reaches it", false, 1, {{0.5f, 7}}, 30, 7},
      {"two bursts", false, 1, {{0, 5}, {0.25f, 3}}, 60, 8},
      {"a one-shot system fires once", false, 1, {{0, 5}}, 180, 5},
      {"a looping system fires every cycle", true, 1, {{0, 5}}, 170, 15},
      {"... the next cycle's as the clock reaches the end of this one", true, 1, {{0, 5}}, 60, 10},
      {"... also a burst inside the cycle", true, 0.5f, {{0.25f, 4}}, 60, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Reset();
    ParticleSystem* ps = Make();
    ps->looping = c.looping;
    ps->duration = c.duration;
    ps->emission.bursts = c.bursts;
    Frames(c.frames);
    EXPECT_EQ(ps->particleCount(), c.count);
  }
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLifetimeAndOneShotsStopPlaying) {
  ParticleSystem* ps = Make();
  ps->looping = false;
  ps->duration = 0.5f;
  ps->startLifetime = 1.0f;
  ps->emission.bursts = {{0, 10}};
  Frames(1);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 10);
  Frames(45);  // the cycle is over, the particles still live
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 10);
  // The burst is born in the first frame, so after 59 frames it is 58 frames or 0.967 s old. The
  // checks step from 58 to 61 and skip 60, where adding up 1/60 in floats could land on either
  // side of 1 s.
  Frames(13);  // aged 58 frames
  EXPECT_EQ(ps->particleCount(), 10);
  Frames(3);  // aged 61 frames: past their second
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->IsAlive());
  // Play starts the cycle again.
  ps->Play();
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(Particles, StopClearAndTheLimit) {
  ParticleSystem* ps = Make();
  ps->maxParticles = 25;
  ps->emission.rateOverTime = 600;
  Frames(10);
  EXPECT_EQ(ps->particleCount(), 25) << "emission beyond the limit is dropped";
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  Frames(10);
  EXPECT_EQ(ps->particleCount(), 25) << "stopping leaves live particles to finish";
  EXPECT_TRUE(ps->IsAlive());
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Emit(3);
  EXPECT_EQ(ps->particleCount(), 3);
  // An object switched off pauses its particles.
  ps->Play();
  ps->gameObject()->SetActive(false);
  // The rate of 600 a second still applies after Play, so the count would climb here if the
  // inactive object were simulated.
  Frames(10);
  EXPECT_EQ(ps->particleCount(), 3);
  // Switched on again, a system that plays on awake starts a fresh cycle (reused effects).
  ps->gameObject()->SetActive(true);
  // No frame runs between SetActive and these checks: the restart, with its clearing of the old
  // particles, happens inside the call.
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FLOAT_EQ(ps->time(), 0.0f);
}

TEST_F(Particles, MotionFollowsSpeedGravityAndSimulationSpace) {
  auto make = [this](ParticleSimulationSpace space) {
    ParticleSystem* ps = Make();
    ps->shape.enabled = false;  // from the centre along +Z
    ps->startSpeed = 2;
    ps->gravityModifier = 1;
    ps->simulationSpace = space;
    ps->transform()->SetPosition({5, 0, 0});
    ps->Emit(1);
    return ps;
  };
  ParticleSystem* world = make(ParticleSimulationSpace::World);
  ParticleSystem* local = make(ParticleSimulationSpace::Local);
  Frames(30);
  for (ParticleSystem* ps : {world, local}) {
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& p = ps->particles()[0];
    float t = 0.5f;
    // World particles store world positions; local ones are stored relative to the emitter, so
    // theirs starts at the origin although the emitter stands at x = 5.
    Vector3 start = ps == world ? Vector3(5, 0, 0) : Vector3(0.0f);
    EXPECT_NEAR(p.position.z - start.z, 2 * t, 1e-3f);
    // After 0.5 s the exact fall is 1.226 m; steps of 1/60 s miss it by about 0.04 m.
    EXPECT_NEAR(p.position.y - start.y, -0.5f * 9.81f * t * t, 0.1f);  // stepped: within a frame's worth
    EXPECT_NEAR(p.age, t, 1e-4f);
  }
  // A world-space particle stays where it was born when the emitter moves; a local one moves along.
  world->transform()->SetPosition({-5, 0, 0});
  local->transform()->SetPosition({-5, 0, 0});
  Frames(1);
  EXPECT_NEAR(world->particles()[0].position.x, 5, 1e-4f);
  EXPECT_NEAR(local->particles()[0].position.x, 0, 1e-4f);
}

TEST_F(Particles, ShapesPlaceParticlesInsideThem) {
  struct Case {
    ParticleShapeType type;
    const char* name;
  } cases[] = {{ParticleShapeType::Sphere, "sphere"},
               {ParticleShapeType::Hemisphere, "hemisphere"},
               {ParticleShapeType::Cone, "cone"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    ParticleSystem* ps = Make();
    ps->playOnAwake = false;
    ps->shape.shapeType = c.type;
    ps->shape.radius = 2;
    ps->shape.angle = 30;
    ps->startSpeed = 1;
    ps->Emit(300);
    ASSERT_EQ(ps->particleCount(), 300);
    int backwards = 0;
    for (int i = 0; i < 300; ++i) {
      const Particle& p = ps->particles()[i];
      EXPECT_LE(glm::length(p.position), 2.0f + 1e-4f);
      EXPECT_NEAR(glm::length(p.velocity), 1.0f, 1e-4f);
      // A sphere points about half of its 300 particles towards -Z, so more than 100 is a loose
      // bound on chance; the other two shapes must have none.
      if (p.velocity.z < 0) ++backwards;
      if (c.type == ParticleShapeType::Cone) {
        EXPECT_NEAR(p.position.z, 0, 1e-5f);
        // The angle runs from the +Z axis to the cone's side, so at 30 degrees a unit velocity has
        // a z of at least 0.866.
        EXPECT_GE(p.velocity.z, std::cos(30 * Mathf::Deg2Rad) - 1e-4f);
      }
    }
    if (c.type == ParticleShapeType::Sphere)
      EXPECT_GT(backwards, 100);
    else
      EXPECT_EQ(backwards, 0);
  }
}

TEST_F(Particles, SizeAndColourChangeOverEachLife) {
  ParticleSystem* ps = Make();
  ps->playOnAwake = false;
  ps->startLifetime = 2;
  ps->startSize = 0.5f;
  ps->startColor = {1, 0.5f, 0, 1};
  ps->sizeOverLifetime = {true, 1.0f, 0.0f};
  ps->colorOverLifetime = {true, Color::White(), {1, 1, 1, 0}};
  ps->Emit(1);
  // One second is half of the 2 s life, so the size is 0.5 * 0.5 = 0.25. The gradient multiplies
  // the start colour: green stays at 0.5 * 1 while alpha falls to 1 * 0.5.
  ps->Simulate(1.0f);
  EXPECT_NEAR(ps->SizeOf(0), 0.25f, 1e-5f);
  Color c = ps->ColorOf(0);
  EXPECT_NEAR(c.g, 0.5f, 1e-5f);
  EXPECT_NEAR(c.a, 0.5f, 1e-5f);
}

}  // namespace
