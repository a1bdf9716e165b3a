#pragma once
/// Scenes and prefabs from JSON. A scene file is {"objects": [object...]}; a prefab file is one
/// object. An object is
///   {"id", "name", "tag", "layer" (number or name), "active", "position", "rotation" (Euler
///    degrees), "scale", "components": [{"type", "id", "enabled", <field>: value...}],
///    "children": [object...]}
/// or a prefab instance {"prefab": "prefabs/X.json", "id", "name", pose..., "overrides":
///   {"Child/Path" or "": {"Component.field": value}}, "components": [...], "children": [...]}.
/// Enum fields take a number or, for enums that name their values (ENUM_NAMES), the name.
/// References are ids in the same file ("player" or "player/Graphics/Hand"), templates are
/// "@prefabs/X.json", assets are content paths. A load either builds everything or nothing:
/// the first fault names file, object path and field, and no object of it is left behind.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Scene;
class Transform;
class Component;

/// A parsed scene with the prefab files it instances (made on any thread).
struct SceneDoc {
  std::string path;
  nlohmann::json root;
  std::map<std::string, nlohmann::json> prefabs;
};

class SceneLoader {
public:
  /// Reads and parses a scene file and every prefab it instances. Thread-safe.
  static bool Parse(const std::string& relativePath, SceneDoc& doc, std::string& error);
  /// Same, for scene text already in memory (`relativePath` names it in messages).
  static bool ParseText(const std::string& relativePath, const std::string& text, SceneDoc& doc, std::string& error);
  /// Builds the objects of a parsed scene into `scene` with no lifecycle calls yet.
  static bool Build(const SceneDoc& doc, Scene* scene, std::vector<GameObject*>& roots, std::string& error);
  /// Runs Awake/OnEnable of built roots, in order.
  static void Activate(const std::vector<GameObject*>& roots);
  /// Parse + build + activate into `scene`.
  static bool LoadInto(const std::string& relativePath, Scene* scene, std::string& error);
  /// Builds a prefab file as a template (inactive, unlisted); nullptr with a message on failure.
  static GameObject* BuildTemplate(const std::string& relativePath, std::string& error);

  /// Layer names content may use instead of numbers (the physics layer table plugs in here).
  static int (*layerFromName)(const std::string& name);
};

/// Copies an object tree (a template or a scene object) with its components and fields;
/// references inside the tree point at the copies. The copy is active if the original is
/// (templates count as active) and gets Awake/OnEnable at once.
GameObject* Instantiate(GameObject* original);
GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays = false);
GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
/// Copies the component's object and returns the copy's matching component.
template <class T>
T* Instantiate(T* component, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr);

}  // namespace engine

#include "engine/content/SceneLoader.inl"
