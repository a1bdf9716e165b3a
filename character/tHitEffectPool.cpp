#include "character/tHitEffectPool.h"

#include "engine/content/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

REGISTER_COMPONENT(Tarnell::tMelee::tHitEffectPool)

namespace Tarnell::tMelee {

namespace {
constexpr float kOutOfSight = -1000.0f;  // m, where fresh copies wait for their first frame
}  // namespace

tHitEffectPool* tHitEffectPool::Of(engine::Scene* scene) {
  if (!scene) return nullptr;
  std::vector<engine::GameObject*> roots;
  scene->GetRootGameObjects(roots);
  for (engine::GameObject* r : roots)
    if (!r->IsDestroying())
      if (auto* p = r->GetComponent<tHitEffectPool>()) return p;
  engine::GameObject* go = engine::GameObject::Create("HitEffectPool", scene);
  return go->AddComponent<tHitEffectPool>();
}

tHitEffectPool::Kind* tHitEffectPool::Find(const engine::GameObject* original) {
  for (Kind& k : kinds_)
    if (k.original.get() == original) return &k;
  return nullptr;
}

engine::GameObject* tHitEffectPool::Copy(engine::GameObject* original) {
  engine::GameObject* copy = engine::Instantiate(original, transform(), false);
  // Left on, out of sight, until the pool's next update, so its first frame (Start) is over
  // before play and handing it out later costs nothing.
  if (copy) copy->transform()->SetPosition(engine::Vector3(0, kOutOfSight, 0));
  return copy;
}

void tHitEffectPool::Reserve(engine::GameObject* original, int count) {
  if (!original || count <= 0) return;
  Kind* k = Find(original);
  if (!k) {
    kinds_.emplace_back();
    k = &kinds_.back();
    k->original = engine::Ref<engine::GameObject>(original);
    k->slots.reserve(kMaxCopies);
  }
  while (count-- > 0 && int(k->slots.size()) < kMaxCopies) {
    engine::GameObject* copy = Copy(original);
    if (!copy) return;
    // A new slot goes where the ring hands out next, so it is used before the busy ones.
    k->slots.insert(k->slots.begin() + std::ptrdiff_t(k->next), Slot{engine::Ref<engine::GameObject>(copy), 0});
  }
}

engine::GameObject* tHitEffectPool::Take(engine::GameObject* original, const engine::Vector3& position,
                                         const engine::Quaternion& rotation, float lifetime) {
  Kind* k = original ? Find(original) : nullptr;
  if (!k || k->slots.empty()) return nullptr;
  Slot& slot = k->slots[k->next];
  k->next = (k->next + 1) % k->slots.size();
  engine::GameObject* copy = slot.copy.get();
  if (!copy || copy->IsDestroying()) {  // someone destroyed it: make it again rather than lose the slot
    copy = engine::Instantiate(original, transform(), false);
    slot.copy = engine::Ref<engine::GameObject>(copy);
    if (!copy) return nullptr;
  }
  copy->SetActive(false);  // a recycled copy still showing starts over
  copy->transform()->SetPositionAndRotation(position, rotation);
  copy->SetActive(true);
  slot.parkAt = lifetime > 0 ? engine::Time::time + lifetime : -1;
  return copy;
}

int tHitEffectPool::Copies(const engine::GameObject* original) const {
  for (const Kind& k : kinds_)
    if (k.original.get() == original) return int(k.slots.size());
  return 0;
}

void tHitEffectPool::Update() {
  const float now = engine::Time::time;
  for (Kind& k : kinds_)
    for (Slot& s : k.slots)
      if (s.parkAt >= 0 && now >= s.parkAt) {
        s.parkAt = -1;
        if (engine::GameObject* c = s.copy.get()) c->SetActive(false);
      }
}

}  // namespace Tarnell::tMelee
