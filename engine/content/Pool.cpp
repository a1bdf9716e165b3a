/*
 * Keeps one global list of entries, each tying a copy to the instance id of its original and a
 * parked flag. Spawn and Reserve add entries, Release sets the flag and Spawn clears it again.
 * Copies are held by Ref, so a copy destroyed elsewhere reads as null; Spawn sweeps such entries
 * out as it scans.
 */
#include "engine/content/Pool.h"

#include <vector>

#include "engine/content/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct Entry {
  uint32_t original = 0;  // instance id: never reused, unlike an address
  Ref<GameObject> copy;
  bool parked = false;
};

std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

// Drops entries whose copy died (its scene unloaded, or someone destroyed it).
void Forget(size_t i) {
  // Fills the gap with the last entry, so order is lost and a loop must look at index i again.
  auto& e = Entries();
  e[i] = std::move(e.back());
  e.pop_back();
}

Entry* Find(const GameObject* object) {
  auto& e = Entries();
  for (Entry& x : e)
    if (x.copy.get() == object) return &x;
  return nullptr;
}

}  // namespace

GameObject* Pool::Spawn(GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  if (!original) return Instantiate(original, position, rotation, parent);  // logs the fault
  auto& entries = Entries();
  Scene* scene = parent ? parent->gameObject()->scene() : World::activeScene();
  uint32_t id = original->GetInstanceID();
  for (size_t i = 0; i < entries.size();) {
    GameObject* copy = entries[i].copy.get();
    if (!copy || copy->IsDestroying()) {
      Forget(i);
      continue;
    }
    if (entries[i].parked && entries[i].original == id && copy->scene() == scene) {
      entries[i].parked = false;
      // Parent and pose are set before SetActive so that code run on enabling sees the new place.
      Transform* t = copy->transform();
      if (parent) t->SetParent(parent, false);
      t->SetPositionAndRotation(position, rotation);
      copy->SetActive(true);
      return copy;
    }
    ++i;
  }
  GameObject* copy = Instantiate(original, position, rotation, parent);
  if (copy) entries.push_back(Entry{id, Ref<GameObject>(copy), false});
  return copy;
}

// Copies in use count as well: with count 5 and two alive in the scene, three are made.
void Pool::Reserve(GameObject* original, size_t count) {
  if (!original) return;
  Scene* scene = World::activeScene();
  uint32_t id = original->GetInstanceID();
  size_t have = 0;
  for (const Entry& e : Entries())
    if (e.original == id && e.copy && !e.copy->IsDestroying() && e.copy->scene() == scene) ++have;
  for (; have < count; ++have) {
    GameObject* copy = Instantiate(original, Vector3(0.0f), Quat::identity());
    if (!copy) return;
    // The entry must exist before Release, which destroys objects it cannot find here.
    Entries().push_back(Entry{id, Ref<GameObject>(copy), false});
    Release(copy);
  }
}

void Pool::Release(GameObject* object) {
  if (!object) return;
  Entry* e = Find(object);
  if (!e) {
    World::Destroy(object);
    return;
  }
  // A second Release of the same copy does nothing. The flag is set before SetActive, so a release
  // made while deactivating stops here too.
  if (e->parked || object->IsDestroying()) return;
  e->parked = true;
  object->SetActive(false);
  object->transform()->SetParent(nullptr, true);  // a parked copy outlives whatever it was under
}

bool Pool::Owns(const GameObject* object) { return object && Find(object) != nullptr; }

size_t Pool::Parked(const GameObject* original) {
  if (!original) return 0;
  size_t n = 0;
  for (const Entry& e : Entries())
    if (e.parked && e.original == original->GetInstanceID() && e.copy) ++n;
  return n;
}

void Pool::Clear() { Entries().clear(); }

}  // namespace engine
