#pragma once
/// The render components that are enabled right now, kept by the components themselves
/// (OnEnable / OnDisable) so that no frame searches the scene. Entries are weak handles: an
/// object deleted without callbacks (World::Reset) simply drops out.
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Camera;
class MeshRenderer;
class Light;
class ParticleSystem;

template <class T>
class RefList {
public:
  void Add(T* c) {
    for (auto& r : items_)
      if (r.get() == c) return;
    items_.push_back(Ref<T>(c));
  }
  void Remove(const T* c) {
    std::erase_if(items_, [c](const Ref<T>& r) { return !r || r.get() == c; });
  }
  /// Drops entries that no longer exist; the rest stay in the order they were added.
  std::vector<Ref<T>>& Live() {
    std::erase_if(items_, [](const Ref<T>& r) { return !r; });
    return items_;
  }

private:
  std::vector<Ref<T>> items_;
};

struct RenderRegistry {
  static RefList<Camera>& cameras();
  static RefList<MeshRenderer>& renderers();
  static RefList<Light>& lights();
  static RefList<ParticleSystem>& particleSystems();
};

}  // namespace engine
