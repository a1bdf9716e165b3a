/*
 * Plays the sound and sparks of contacts reported by the attack object on the same game object.
 * Start fills the scene's pool before it subscribes, so the prefab references are resolved by the
 * time an event arrives. Each event then picks a random entry of its list and borrows a copy from
 * the pool, using the prefab resolved in Fill as the key.
 */
#include "character/tHitEffects.h"

#include <algorithm>

#include "character/tMeleeWeapon.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Assets.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

REGISTER_COMPONENT(Tarnell::tMelee::tHitEffects)

namespace Tarnell::tMelee {

void tHitEffects::Start() {
  Fill();
  auto* a = GetComponent<tMeleeAttackObject>();
  if (!a) return;
  source_ = a;
  a->onDamageHit.AddListener(this, &tHitEffects::PlayHitEffects);
  a->onRecoilHit.AddListener(this, &tHitEffects::PlayRecoilEffects);
  // Only a weapon has a defence event, so on a plain limb the block sounds are never triggered
  // from here.
  if (auto* w = dynamic_cast<tMeleeWeapon*>(a)) w->onDefense.AddListener(this, &tHitEffects::PlayDefenseEffects);
}

engine::GameObject* tHitEffects::Prefab(const std::string& path) {
  std::string error;
  engine::GameObject* tmpl = engine::Assets::LoadPrefab(path, error);
  // One flag serves all paths: only the first prefab that fails is logged, later failures just
  // return nullptr.
  if (!tmpl && !warned_) {
    engine::Debug::LogWarning(gameObject()->path() + " tHitEffects: " + error);
    warned_ = true;
  }
  return tmpl;
}

void tHitEffects::Fill() {
  tHitEffectPool* pool = tHitEffectPool::Of(gameObject()->scene());
  if (!pool) return;
  pool_ = engine::Ref<tHitEffectPool>(pool);
  // A negative count becomes 0, which Reserve ignores.
  const int copies = std::max(poolCopies, 0);
  const bool anySound = !hitSounds.empty() || !recoilSounds.empty() || !defSounds.empty();
  if (!audioSource.empty() && anySound) {
    if (engine::GameObject* p = Prefab(audioSource)) {
      soundPrefab_ = engine::Ref<engine::GameObject>(p);
      pool->Reserve(p, copies);
      for (const auto* list : {&hitSounds, &recoilSounds, &defSounds})
        for (const auto& clip : *list)
          if (clip) engine::Audio::Prepare(*clip);
    }
  }
  // Paths that fail to load are left out, so the random pick in PlayParticle falls on loaded
  // prefabs only.
  auto resolve = [&](const std::vector<std::string>& paths, std::vector<engine::Ref<engine::GameObject>>& out) {
    out.clear();
    for (const std::string& path : paths)
      if (engine::GameObject* p = Prefab(path)) {
        out.emplace_back(p);
        pool->Reserve(p, copies);
      }
  };
  resolve(hitParticles, hitPrefabs_);
  resolve(recoilParticles, recoilPrefabs_);
}

void tHitEffects::OnDestroy() {
  // The cast holds because Start stores nothing but a tMeleeAttackObject in source_.
  auto* a = static_cast<tMeleeAttackObject*>(source_.get());
  if (!a) return;
  a->onDamageHit.RemoveListener(this, &tHitEffects::PlayHitEffects);
  a->onRecoilHit.RemoveListener(this, &tHitEffects::PlayRecoilEffects);
  if (auto* w = dynamic_cast<tMeleeWeapon*>(a)) w->onDefense.RemoveListener(this, &tHitEffects::PlayDefenseEffects);
}

void tHitEffects::PlayHitEffects(const tHitInfo& hit) {
  PlaySound(hitSounds);
  PlayParticle(hitPrefabs_, hit.hitPoint);
}

void tHitEffects::PlayRecoilEffects(const tHitInfo& hit) {
  PlaySound(recoilSounds);
  PlayParticle(recoilPrefabs_, hit.hitPoint);
}

void tHitEffects::PlayDefenseEffects() { PlaySound(defSounds); }

void tHitEffects::PlaySound(const std::vector<std::shared_ptr<engine::AudioClip>>& list) {
  tHitEffectPool* pool = pool_.get();
  if (!pool || list.empty()) return;
  // Lifetime 0 means the pool sets no time to switch the object off, so effectLifetime does not
  // apply to sounds.
  engine::GameObject* go = pool->Take(soundPrefab_.get(), transform()->position(), transform()->rotation(), 0);
  auto* src = go ? go->GetComponent<engine::AudioSource>() : nullptr;
  if (!src) return;
  const auto& clip = list[size_t(engine::Random::Range(0, int(list.size())))];
  if (clip) src->PlayOneShot(clip);
  ++sounds;
}

void tHitEffects::PlayParticle(const std::vector<engine::Ref<engine::GameObject>>& list, const engine::Vector3& point) {
  tHitEffectPool* pool = pool_.get();
  if (!pool || list.empty()) return;
  engine::GameObject* tmpl = list[size_t(engine::Random::Range(0, int(list.size())))].get();
  // Turns the effect from the contact towards this object, flattened so that it stays upright:
  // object (1,2,0) and point (0,1,0) give (1,0,0). With the two less than about 1 mm apart
  // horizontally there is no usable direction, so identity is taken.
  engine::Vector3 look = transform()->position() - point;
  look.y = 0;
  engine::Quaternion rot = engine::Vec3::SqrMagnitude(look) > 1e-6f ? engine::Quat::LookRotation(look) : engine::Quat::identity();
  if (pool->Take(tmpl, point, rot, effectLifetime)) ++particles;
}

}  // namespace Tarnell::tMelee
