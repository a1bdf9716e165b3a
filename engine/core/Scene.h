#pragma once
/// A loaded scene: a name, its index in the build list and the objects it owns.
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
  std::string name;
  int buildIndex = -1;
  /// The file it was loaded from ("" for scenes made in code).
  std::string path;
  bool isLoaded = true;

  /// Root objects in creation order.
  void GetRootGameObjects(std::vector<GameObject*>& out) const;
  std::vector<GameObject*> GetRootGameObjects() const;
  int rootCount() const;
};

}  // namespace engine
