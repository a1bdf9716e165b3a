#pragma once
/// Everything that lives: scenes and their objects, the lifecycle, the frame phase lists, the
/// destruction queue and delayed calls. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

class World {
public:
  /// Destroys everything at once (no callbacks) and starts empty with one scene "Untitled".
  static void Reset();

  // ---- scenes ----
  static Scene* activeScene();
  /// Makes a new empty scene; the first one made becomes active.
  static Scene* CreateScene(std::string name, int buildIndex = -1);
  static void SetActiveScene(Scene* s);
  /// The scene that holds the objects that survive scene loads.
  static Scene* dontDestroyScene();
  static const std::vector<std::unique_ptr<Scene>>& scenes();
  /// Destroys every object of `s` now (OnDisable, OnDestroy) and removes the scene.
  static void UnloadSceneNow(Scene* s);

  // ---- objects ----
  static const std::vector<std::unique_ptr<GameObject>>& objects();
  /// Destroys an object or component at the end of the frame (or after `delay` seconds).
  static void Destroy(Object* o, float delay = 0.0f);
  /// Keeps a root object (and its children) alive across scene loads.
  static void DontDestroyOnLoad(GameObject* go);
  /// Every enabled-or-not component of type T on active objects (inactive too when asked).
  template <class T>
  static void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) {
    for (auto& go : objects()) {
      if (go->isTemplate() || go->IsDestroying()) continue;
      if (!includeInactive && !go->activeInHierarchy()) continue;
      go->GetComponents(out);
    }
  }
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false) {
    for (auto& go : objects()) {
      if (go->isTemplate() || go->IsDestroying()) continue;
      if (!includeInactive && !go->activeInHierarchy()) continue;
      if (auto* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
  }

  /// While held, new objects get no lifecycle calls; ActivateTree runs them after fields are set.
  class Suspend {
  public:
    Suspend();
    ~Suspend();
  };
  static bool suspended();
  /// Runs Awake/OnEnable (or OnDisable) so every behaviour of the tree matches its active state.
  static void Refresh(GameObject* root);
  /// Marks an object (and its subtree) as a copy source: never active, never found.
  static void MarkTemplate(GameObject* root);
  /// Deletes a tree at once with no callbacks (failed loads, templates).
  static void DeleteTreeSilently(GameObject* root);

  // ---- the frame's phases (called by Engine::Frame) ----
  static void RunStarts();
  static void RunUpdate();
  static void RunFixedUpdate();
  static void RunLateUpdate();
  static void RunInvokes();
  static void FlushDestroyed();
  /// Calls OnApplicationPause on every active behaviour.
  static void BroadcastPause(bool paused);
  static void BroadcastQuit();
  /// Behaviours whose class overrides OnAnimatorMove (for the animator).
  static bool OverridesAnimatorMove(const Behaviour* b);

  // ---- delayed calls ----
  static void AddInvoke(Behaviour* b, std::string_view op, float delay, float repeat);
  static void CancelInvokes(const Behaviour* b, std::string_view op = {});
  static bool HasInvoke(const Behaviour* b, std::string_view op = {});

  // internal, for GameObject/Transform/Behaviour
  static void Register(GameObject* go, Scene* scene);
  static void OnEnabledChanged(Behaviour* b);
  static void OnHierarchyChanged(GameObject* go);
  static void RefreshBehaviour(Behaviour* b);

private:
  static void AddToPhases(Behaviour* b);
  static void RemoveFromPhases(Behaviour* b);
  static void DestroyNow(Object* o);
  static void CompactPhase(int p);
  static void RunPhase(int p);
  static void DestroyComponentNow(Component* c);
};

/// Destroys an object or component at the end of the frame, or after `delay` seconds.
inline void Destroy(Object* o, float delay = 0.0f) { World::Destroy(o, delay); }
inline void DontDestroyOnLoad(GameObject* go) { World::DontDestroyOnLoad(go); }

}  // namespace engine
