#pragma once
/// Emits, moves and ages particles drawn as camera-facing squares (sparks, dust, hit flashes).
///
/// Each frame (the frame's animator step, with or without a window):
///   1. live particles age, fall with gravity, move, and die at the end of their lifetime;
///   2. while playing, the emitter's clock advances: `rateOverTime` particles per second, plus
///      each burst in the frame its time is reached (bursts at 0 as each cycle begins); a
///      looping system begins its next cycle on reaching `duration`, a one-shot one stops
///      emitting there and stops playing once its last particle has died.
/// Particles are stored in arrays of `maxParticles` made when the system starts (or when the
/// limit changes); emitting beyond the limit is dropped. Random numbers come from the system's
/// own sequence, so particles never change the game's random sequence.
#include "engine/core/Reflect.h"
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

enum class ParticleSimulationSpace { Local = 0, World = 1 };
ENUM_NAMES(ParticleSimulationSpace, Local, World)
/// Where particles start and which way they fly: out of a sphere, out of the half of it on
/// the local +Z side, or out of a cone around local +Z (rotate the object to aim it).
enum class ParticleShapeType { Sphere = 0, Hemisphere = 1, Cone = 2 };
ENUM_NAMES(ParticleShapeType, Sphere, Hemisphere, Cone)

struct ParticleBurst {
  float time = 0.0f;  ///< s into the cycle
  int count = 30;
  RECORD_FIELDS(time, count)
};

struct ParticleEmission {
  bool enabled = true;
  float rateOverTime = 10.0f;  ///< particles per second [Limit: >= 0]
  std::vector<ParticleBurst> bursts;
  RECORD_FIELDS(enabled, rateOverTime, bursts)
};

struct ParticleShape {
  bool enabled = true;  ///< false: every particle starts at the centre and flies along +Z
  ParticleShapeType shapeType = ParticleShapeType::Cone;
  float radius = 1.0f;  ///< m
  float angle = 25.0f;  ///< cone half angle, degrees [Limit: 0..90]
  RECORD_FIELDS(enabled, shapeType, radius, angle)
};

/// A size factor over each particle's life: `start` at birth to `end` at death.
struct ParticleSizeOverLifetime {
  bool enabled = false;
  float start = 1.0f;
  float end = 0.0f;
  RECORD_FIELDS(enabled, start, end)
};

/// A colour factor over each particle's life (alpha included).
struct ParticleColorOverLifetime {
  bool enabled = false;
  Color start = Color::White();
  Color end{1, 1, 1, 0};
  RECORD_FIELDS(enabled, start, end)
};

struct Particle {
  Vector3 position;  ///< in the simulation space
  Vector3 velocity;  ///< m/s, in the simulation space
  float age;         ///< s
  float lifetime;    ///< s
  float startSize;   ///< m
};

class ParticleSystem : public Behaviour {
  COMPONENT(ParticleSystem, Behaviour)
public:
  float duration = 5.0f;       ///< s of one emission cycle [Limit: > 0]
  bool looping = true;
  float startLifetime = 5.0f;  ///< s [Limit: > 0]
  float startSpeed = 5.0f;     ///< m/s
  float startSize = 1.0f;      ///< m (the object's scale does not change it)
  Color startColor = Color::White();
  float gravityModifier = 0.0f;  ///< times 9.81 m/s^2 downwards
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  bool playOnAwake = true;
  int maxParticles = 1000;     ///< [Limit: >= 0]
  bool additive = false;       ///< light adds up (fire, sparks) instead of covering
  int randomSeed = 0;          ///< 0: from the object's id
  ParticleEmission emission;
  ParticleShape shape;
  ParticleSizeOverLifetime sizeOverLifetime;
  ParticleColorOverLifetime colorOverLifetime;
  FIELDS(duration, looping, startLifetime, startSpeed, startSize, startColor, gravityModifier, simulationSpace,
         playOnAwake, maxParticles, additive, randomSeed, emission, shape, sizeOverLifetime, colorOverLifetime)

  /// Starts (or restarts, after a stop or the end of a one-shot cycle) emitting from time 0.
  void Play();
  /// Stops emitting; live particles finish their lives.
  void Stop();
  /// Removes every live particle.
  void Clear();
  /// Emits `count` particles now (within the limit).
  void Emit(int count);
  /// Advances the system by `dt` seconds (the frame step calls this with Time::deltaTime).
  void Simulate(float dt);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  /// Playing, or with particles still alive.
  bool IsAlive() const { return playing_ || count_ > 0; }
  int particleCount() const { return count_; }
  /// Seconds into the current cycle.
  float time() const { return float(time_); }
  const Particle* particles() const { return particles_.data(); }
  /// Size and colour of particle `i` now (after the over-lifetime factors).
  float SizeOf(int i) const;
  Color ColorOf(int i) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Simulates every enabled system for the frame (registered at the frame's animator step).
  static void SimulateAll();

private:
  void EnsureCapacity();
  void EmitOne();
  float Random01();

  std::vector<Particle> particles_;
  int count_ = 0;
  double time_ = 0.0;
  float rateCarry_ = 0.0f;
  bool enabledBefore_ = false;
  bool playing_ = false;
  bool emitting_ = false;
  bool cycleStart_ = false;  // the bursts at time 0 are due
  uint32_t rng_ = 0;
};

}  // namespace engine
