#pragma once
/// Sounds and sparks of a limb's or a weapon's contacts: a hit sound (and sparks) for a damage
/// hit, a recoil sound and particles for a recoil, a block sound when a weapon blocks. The sound
/// objects and effect copies come from the scene's tHitEffectPool, filled when this starts, so a
/// fight copies nothing.
#include <memory>
#include <string>
#include <vector>

#include "character/tHitEffectPool.h"
#include "character/tMeleeTypes.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace Tarnell::tMelee {

class tHitEffects : public engine::Behaviour {
  COMPONENT(tHitEffects, engine::Behaviour)
public:
  /// Prefab (content path) of an object carrying an AudioSource.
  std::string audioSource;
  std::vector<std::shared_ptr<engine::AudioClip>> hitSounds, recoilSounds, defSounds;
  /// Prefabs (content paths) of particle effects: sparks on a recoil, and on a damage hit.
  std::vector<std::string> recoilParticles, hitParticles;
  float effectLifetime = 2;  ///< s an effect copy shows before it is parked
  /// Copies of each of its effects and of its sound object this adds to the scene's pool
  /// [Limit: >= 0].
  int poolCopies = 2;
  FIELDS(audioSource, hitSounds, recoilSounds, defSounds, recoilParticles, hitParticles, effectLifetime, poolCopies)

  void Start() override;
  void OnDestroy() override;
  void PlayHitEffects(const tHitInfo& hit);
  void PlayRecoilEffects(const tHitInfo& hit);
  void PlayDefenseEffects();

  int sounds = 0, particles = 0;  ///< played so far (debug overlay and tests)

private:
  void PlaySound(const std::vector<std::shared_ptr<engine::AudioClip>>& list);
  void PlayParticle(const std::vector<engine::Ref<engine::GameObject>>& list, const engine::Vector3& point);
  /// The prefab of `path` (nullptr, warned once, when it cannot be had).
  engine::GameObject* Prefab(const std::string& path);
  void Fill();
  engine::Ref<tHitEffectPool> pool_;
  engine::Ref<engine::GameObject> soundPrefab_;
  std::vector<engine::Ref<engine::GameObject>> hitPrefabs_, recoilPrefabs_;
  engine::Ref<engine::Component> source_;  ///< the attack object or weapon listened to
  bool warned_ = false;
};

}  // namespace Tarnell::tMelee
