#pragma once
/// Assets by content path, loaded once and shared; prefabs as template objects; Resources by name.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"

namespace engine {

class GameObject;

class Assets {
public:
  using Loader = std::shared_ptr<Asset> (*)(const std::string& relativePath, std::string& error);
  /// A loader for files with this extension (".wav"); JSON and PNG are built in.
  static void RegisterLoader(const std::string& extension, Loader loader);
  /// The asset at a content path ("resources/GameSettings.json"), loaded at first use.
  static std::shared_ptr<Asset> Load(const std::string& relativePath, std::string& error);
  template <class T>
  static std::shared_ptr<T> Load(const std::string& relativePath) {
    std::string error;
    return std::dynamic_pointer_cast<T>(Load(relativePath, error));
  }
  /// The template root of a prefab file (never active; copy it with Instantiate).
  static GameObject* LoadPrefab(const std::string& relativePath, std::string& error);
  /// Forgets every cached asset and template (tests).
  static void Clear();
};

/// Assets under content/resources/ by name without extension: Resources::Load<GameSettings>("GameSettings").
class Resources {
public:
  template <class T>
  static std::shared_ptr<T> Load(std::string_view name) {
    return std::dynamic_pointer_cast<T>(LoadAsset(name));
  }
  static std::shared_ptr<Asset> LoadAsset(std::string_view name);
  /// A prefab under resources/ by name ("HitEffect"), or nullptr.
  static GameObject* LoadPrefab(std::string_view name);
  /// The content path a resource name maps to, or "" when there is none (valid until the
  /// content folder changes or the asset cache is cleared).
  static const std::string& Find(std::string_view name);
};

}  // namespace engine
