#include "character/tHitEffects.h"

#include "character/tMeleeWeapon.h"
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
  auto* a = GetComponent<tMeleeAttackObject>();
  if (!a) return;
  source_ = a;
  a->onDamageHit.AddListener(this, &tHitEffects::PlayHitEffects);
  a->onRecoilHit.AddListener(this, &tHitEffects::PlayRecoilEffects);
  if (auto* w = dynamic_cast<tMeleeWeapon*>(a)) w->onDefense.AddListener(this, &tHitEffects::PlayDefenseEffects);
}

void tHitEffects::OnDestroy() {
  auto* a = static_cast<tMeleeAttackObject*>(source_.get());
  if (!a) return;
  a->onDamageHit.RemoveListener(this, &tHitEffects::PlayHitEffects);
  a->onRecoilHit.RemoveListener(this, &tHitEffects::PlayRecoilEffects);
  if (auto* w = dynamic_cast<tMeleeWeapon*>(a)) w->onDefense.RemoveListener(this, &tHitEffects::PlayDefenseEffects);
}

void tHitEffects::PlayHitEffects(const tHitInfo& hit) {
  PlaySound(hitSounds);
  PlayParticle(hitParticles, hit.hitPoint);
}

void tHitEffects::PlayRecoilEffects(const tHitInfo& hit) {
  PlaySound(recoilSounds);
  PlayParticle(recoilParticles, hit.hitPoint);
}

void tHitEffects::PlayDefenseEffects() { PlaySound(defSounds); }

void tHitEffects::PlaySound(const std::vector<std::shared_ptr<engine::AudioClip>>& list) {
  if (audioSource.empty() || list.empty()) return;
  if (!audioObject_) {
    std::string error;
    engine::GameObject* tmpl = engine::Assets::LoadPrefab(audioSource, error);
    if (!tmpl) {
      if (!warned_) engine::Debug::LogWarning(gameObject()->path() + " tHitEffects: " + error);
      warned_ = true;
      return;
    }
    audioObject_ = engine::Instantiate(tmpl, transform()->position(), transform()->rotation());
  }
  engine::GameObject* go = audioObject_.get();
  auto* src = go ? go->GetComponent<engine::AudioSource>() : nullptr;
  if (!src) return;
  go->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
  const auto& clip = list[size_t(engine::Random::Range(0, int(list.size())))];
  if (clip) src->PlayOneShot(clip);
  ++sounds;
}

void tHitEffects::PlayParticle(const std::vector<std::string>& list, const engine::Vector3& point) {
  if (list.empty()) return;
  const std::string& path = list[size_t(engine::Random::Range(0, int(list.size())))];
  std::string error;
  engine::GameObject* tmpl = engine::Assets::LoadPrefab(path, error);
  if (!tmpl) {
    if (!warned_) engine::Debug::LogWarning(gameObject()->path() + " tHitEffects: " + error);
    warned_ = true;
    return;
  }
  engine::Vector3 look = transform()->position() - point;
  look.y = 0;
  engine::Quaternion rot = engine::Vec3::SqrMagnitude(look) > 1e-6f ? engine::Quat::LookRotation(look) : engine::Quat::identity();
  if (engine::GameObject* copy = engine::Instantiate(tmpl, point, rot)) engine::Destroy(copy, effectLifetime);
  ++particles;
}

}  // namespace Tarnell::tMelee
