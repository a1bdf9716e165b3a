/*
 * Simulates particles on the CPU, with every enabled system advanced once per frame by a hook on
 * the Animators step. Live particles fill the first count_ slots of a preallocated array: emitting
 * appends, and a death moves the last one into the gap, so indices do not stay with a particle.
 * Play and Stop only set the emitter's state; Simulate does the work, moving existing particles
 * before it emits new ones.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

REGISTER_COMPONENT(ParticleSystem)

namespace {
constexpr float kGravity = 9.81f;   // m/s^2
constexpr double kTimeEpsilon = 1e-5;

[[maybe_unused]] const bool g_simulationHook = [] {
  Engine::AddHook(FrameHook::Animators, &ParticleSystem::SimulateAll);
  return true;
}();
}  // namespace

void ParticleSystem::Awake() {
  uint32_t seed = randomSeed != 0 ? uint32_t(randomSeed) : GetInstanceID() * 2654435761u + 12345u;
  // Xorshift never leaves a state of zero, so zero is replaced.
  rng_ = seed ? seed : 1u;
  EnsureCapacity();
}

void ParticleSystem::OnEnable() {
  RenderRegistry::particleSystems().Add(this);
  // Switched on again (a reused effect), a system that plays on awake starts afresh.
  if (playOnAwake && enabledBefore_) {
    Clear();
    // A playing_ flag kept from before would make the test below skip Play, and the old cycle
    // would simply carry on.
    Stop();
  }
  enabledBefore_ = true;
  if (playOnAwake && !playing_) Play();
}

void ParticleSystem::OnDisable() { RenderRegistry::particleSystems().Remove(this); }

void ParticleSystem::SimulateAll() {
  float dt = Time::deltaTime;
  for (auto& r : RenderRegistry::particleSystems().Live())
    if (r->isActiveAndEnabled()) r->Simulate(dt);
}

void ParticleSystem::EnsureCapacity() {
  size_t want = size_t(std::max(0, maxParticles));
  if (particles_.size() == want) return;
  particles_.resize(want);
  // Lowering the limit drops the particles in the slots that were cut off.
  count_ = std::min(count_, int(want));
}

float ParticleSystem::Random01() {
  // xorshift32: the system's own sequence.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result runs from 0 up to 16777215/16777216 and
  // never reaches 1.
  return float(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play() {
  // A call during emission does not restart the clock. Once a one-shot has finished emitting, a
  // call restarts it even while old particles live on.
  if (playing_ && emitting_) return;
  time_ = 0.0;
  rateCarry_ = 0.0f;
  playing_ = emitting_ = true;
  cycleStart_ = true;
}

void ParticleSystem::Stop() {
  playing_ = false;
  emitting_ = false;
}

void ParticleSystem::Clear() { count_ = 0; }

void ParticleSystem::Emit(int count) {
  EnsureCapacity();
  for (int i = 0; i < count && count_ < int(particles_.size()); ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  Vector3 pos(0.0f), dir(0, 0, 1);
  if (shape.enabled) {
    float r = std::max(0.0f, shape.radius);
    if (shape.shapeType == ParticleShapeType::Cone) {
      // A point on the base disc; the farther out, the more the direction opens to `angle`.
      float f = std::sqrt(Random01()), phi = Random01() * 2 * Mathf::PI;
      // The square root in f spreads points evenly over the disc. A random 0.25 gives f = 0.5:
      // half the radius and, for a 25 degree angle, a tilt of 12.5 degrees.
      float tilt = f * Mathf::Clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad;
      Vector2 out(std::cos(phi), std::sin(phi));
      pos = Vector3(out * (f * r), 0.0f);
      dir = Vector3(out * std::sin(tilt), std::cos(tilt));
    } else {
      // An even z with an even phi covers the sphere uniformly; the max guards the root against
      // rounding below zero.
      float z = Random01() * 2 - 1, phi = Random01() * 2 * Mathf::PI, s = std::sqrt(std::max(0.0f, 1 - z * z));
      dir = Vector3(s * std::cos(phi), s * std::sin(phi), z);
      if (shape.shapeType == ParticleShapeType::Hemisphere) dir.z = std::fabs(dir.z);
      // The cube root fills the volume evenly: a random 0.125 lands at half the radius, which
      // encloses an eighth of the ball.
      pos = dir * (r * std::cbrt(Random01()));
    }
  }
  Vector3 vel = dir * startSpeed;
  // World particles are placed once, at birth, so moving the object later does not drag them
  // along.
  if (simulationSpace == ParticleSimulationSpace::World) {
    pos = transform()->TransformPoint(pos);
    vel = transform()->TransformDirection(vel);
  }
  // There is no bounds check here; Emit makes sure a slot is free.
  Particle& p = particles_[size_t(count_++)];
  p.position = pos;
  p.velocity = vel;
  p.age = 0.0f;
  // The floor keeps age / lifetime defined in SizeOf and ColorOf.
  p.lifetime = std::max(1e-3f, startLifetime);
  p.startSize = startSize;
}

void ParticleSystem::Simulate(float dt) {
  EnsureCapacity();
  if (dt < 0) dt = 0;
  // 1. Age, fall and move; the dead make room (the last one takes their place).
  Vector3 g(0, -kGravity * gravityModifier * dt, 0);
  // Gravity is turned into the object's axes so that particles still fall down in the world when
  // the object is rotated.
  if (simulationSpace == ParticleSimulationSpace::Local && gravityModifier != 0)
    g = transform()->InverseTransformDirection(g);
  for (int i = 0; i < count_;) {
    Particle& p = particles_[size_t(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The index stays put because the particle moved into this slot has not been updated yet.
      p = particles_[size_t(--count_)];
      continue;
    }
    p.velocity += g;
    p.position += p.velocity * dt;
    ++i;
  }
  // 2. The emitter's clock: rate and bursts, cycle by cycle. Bursts at 0 fire as a cycle
  //    begins; the others when the clock reaches them.
  if (playing_ && emitting_) {
    double cycle = std::max(1e-3f, duration);
    double remaining = dt;
    // A long frame is split at cycle ends: at 0.9 of a 1 s cycle, 0.25 s becomes steps of 0.1 and
    // 0.15. The cycleStart_ test lets bursts at 0 fire even when no time remains.
    while (remaining > 0 || cycleStart_) {
      double t0 = time_, step = std::min(remaining, cycle - t0), t1 = t0 + step;
      if (emission.enabled) {
        for (const auto& b : emission.bursts) {
          bool atStart = b.time <= kTimeEpsilon;
          // The window excludes its start and includes its end, so a burst at 0.5 fires in the
          // step from 0.4 to 0.5 and not again in the next.
          if (atStart ? cycleStart_ : (b.time > t0 + kTimeEpsilon && b.time <= t1 + kTimeEpsilon && b.time <= cycle))
            Emit(b.count);
        }
        // Fractions carry over: at 10 per second, steps of 0.25 s emit 2, then 3.
        rateCarry_ += float(std::max(0.0f, emission.rateOverTime) * step);
        int n = int(rateCarry_);
        rateCarry_ -= float(n);
        Emit(n);
      }
      cycleStart_ = false;
      remaining -= step;
      time_ = t1;
      if (t1 >= cycle - kTimeEpsilon) {
        if (!looping) {
          time_ = cycle;
          emitting_ = false;
          break;
        }
        time_ = 0.0;
        cycleStart_ = true;
      }
    }
  }
  // 3. A one-shot system ends with its last particle.
  if (playing_ && !emitting_ && count_ == 0) playing_ = false;
}

// The index must be below particleCount(). With startSize 2 and a factor from 1 to 0, the size at
// half life is 1.
float ParticleSystem::SizeOf(int i) const {
  const Particle& p = particles_[size_t(i)];
  if (!sizeOverLifetime.enabled) return p.startSize;
  return p.startSize * Mathf::LerpUnclamped(sizeOverLifetime.start, sizeOverLifetime.end, p.age / p.lifetime);
}

Color ParticleSystem::ColorOf(int i) const {
  if (!colorOverLifetime.enabled) return startColor;
  const Particle& p = particles_[size_t(i)];
  Color k = Color::Lerp(colorOverLifetime.start, colorOverLifetime.end, p.age / p.lifetime);
  // The factor multiplies each channel, so a start alpha of 0.8 with a factor of 0.5 gives 0.4.
  return {startColor.r * k.r, startColor.g * k.g, startColor.b * k.b, startColor.a * k.a};
}

}  // namespace engine
