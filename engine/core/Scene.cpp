/*
 * Finds a scene's root objects by scanning the world's whole object list on each call, leaving out
 * templates and objects being destroyed.
 */
#include "engine/core/Scene.h"

#include "engine/core/World.h"

namespace engine {

void Scene::GetRootGameObjects(std::vector<GameObject*>& out) const {
  for (auto& go : World::objects())
    if (go->scene() == this && !go->transform()->parent() && !go->isTemplate() && !go->IsDestroying())
      out.push_back(go.get());
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  GetRootGameObjects(out);
  return out;
}

// Uses the same filter as GetRootGameObjects; change both together.
int Scene::rootCount() const {
  int n = 0;
  for (auto& go : World::objects())
    n += go->scene() == this && !go->transform()->parent() && !go->isTemplate() && !go->IsDestroying();
  return n;
}

}  // namespace engine
