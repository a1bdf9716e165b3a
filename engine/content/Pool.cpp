/*
 * Recycles copies of an original, so a later request can reactivate an old copy instead of making
 * a new one. One shared State holds two views: `copies` records each copy by its instance id, and
 * `shelves` lists the parked ones by original and scene. Spawn pops a shelf and falls back to
 * Instantiate, and Release pushes the copy back. Both go by the record in `copies`, since shelf
 * entries can be stale.
 */
#include "engine/content/Pool.h"

#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/content/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Instance ids are never reused, unlike addresses.
struct CopyInfo {
  uint32_t original = 0;
  Ref<GameObject> copy;
  bool parked = false;
};

// Parked copies are kept per original and scene, so a spawn pops one without looking further.
struct ShelfKey {
  uint32_t original;
  const Scene* scene;
  bool operator==(const ShelfKey&) const = default;
};
struct ShelfHash {
  size_t operator()(const ShelfKey& k) const {
    return std::hash<const void*>()(k.scene) ^ (size_t(k.original) * 0x9E3779B97F4A7C15ull);
  }
};

struct State {
  std::unordered_map<uint32_t, CopyInfo> copies;  // by the copy's instance id
  std::unordered_map<ShelfKey, std::vector<Ref<GameObject>>, ShelfHash> shelves;
  size_t pruneAt = 64;
};

State& S() {
  static State s;
  return s;
}

bool Usable(GameObject* go) { return go && !go->IsDestroying(); }

// Forgets copies that died in use (their scene went, or someone destroyed them); amortised O(1).
void PruneDead() {
  State& s = S();
  // With 50 live copies left after a sweep, the next one waits for 100 records, so the insertions
  // in between pay for it.
  if (s.copies.size() < s.pruneAt) return;
  std::erase_if(s.copies, [](const auto& kv) { return !Usable(kv.second.copy.get()); });
  s.pruneAt = std::max<size_t>(64, s.copies.size() * 2);
}

CopyInfo* Find(const GameObject* object) {
  auto& copies = S().copies;
  auto it = copies.find(object->GetInstanceID());
  // The reference is compared as well as the id, so a record whose copy is gone does not match.
  // `object` must not be null.
  return it != copies.end() && it->second.copy.get() == object ? &it->second : nullptr;
}

}  // namespace

GameObject* Pool::Spawn(GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  if (!original) return Instantiate(original, position, rotation, parent);  // logs the fault
  State& s = S();
  Scene* scene = parent ? parent->gameObject()->scene() : World::activeScene();
  uint32_t id = original->GetInstanceID();
  auto shelf = s.shelves.find(ShelfKey{id, scene});
  if (shelf != s.shelves.end()) {
    auto& parked = shelf->second;
    while (!parked.empty()) {
      GameObject* copy = parked.back().get();
      parked.pop_back();
      CopyInfo* info = copy ? Find(copy) : nullptr;
      if (!info || !Usable(copy) || copy->scene() != scene || !info->parked) {
        // A copy that changed scene leaves the pool for good: with its record gone, a later
        // Release destroys it.
        if (info && copy->scene() != scene) s.copies.erase(copy->GetInstanceID());
        continue;  // died or moved while parked
      }
      info->parked = false;
      // Parent and pose are set while the copy is still inactive, so whatever SetActive starts
      // already sees the new place.
      Transform* t = copy->transform();
      if (parent) t->SetParent(parent, false);
      t->SetPositionAndRotation(position, rotation);
      copy->SetActive(true);
      return copy;
    }
  }
  PruneDead();
  GameObject* copy = Instantiate(original, position, rotation, parent);
  if (copy) s.copies[copy->GetInstanceID()] = CopyInfo{id, Ref<GameObject>(copy), false};
  return copy;
}

void Pool::Reserve(GameObject* original, size_t count) {
  if (!original) return;
  Scene* scene = World::activeScene();
  uint32_t id = original->GetInstanceID();
  size_t have = 0;
  // Copies in use count too: with 3 live and `count` 8, five are made.
  for (const auto& [key, info] : S().copies) {
    GameObject* copy = info.copy.get();
    if (info.original == id && Usable(copy) && copy->scene() == scene) ++have;
  }
  for (; have < count; ++have) {
    GameObject* copy = Instantiate(original, Vector3(0.0f), Quat::identity());
    if (!copy) return;
    // Recorded first, because Release destroys an object it has no record of.
    S().copies[copy->GetInstanceID()] = CopyInfo{id, Ref<GameObject>(copy), false};
    Release(copy);
  }
}

void Pool::Release(GameObject* object) {
  if (!object) return;
  CopyInfo* info = Find(object);
  if (!info) {
    World::Destroy(object);
    return;
  }
  if (info->parked || object->IsDestroying()) return;
  // Set before SetActive, so a second Release of the same copy from within that call returns early
  // instead of shelving it twice.
  info->parked = true;
  object->SetActive(false);
  object->transform()->SetParent(nullptr, true);  // a parked copy outlives whatever it was under
  S().shelves[ShelfKey{info->original, object->scene()}].emplace_back(object);
}

bool Pool::Owns(const GameObject* object) { return object && Find(object) != nullptr; }

size_t Pool::Parked(const GameObject* original) {
  if (!original) return 0;
  size_t n = 0;
  for (const auto& [key, info] : S().copies)
    if (info.parked && info.original == original->GetInstanceID() && info.copy) ++n;
  return n;
}

void Pool::Clear() {
  // Copies still in use become ordinary objects, which a later Release destroys.
  S().copies.clear();
  S().shelves.clear();
  S().pruneAt = 64;
}

}  // namespace engine
