#pragma once
/// Scenes by build index or name. Loads replace the active scene (objects kept with
/// DontDestroyOnLoad stay). LoadScene takes effect at the start of the next frame;
/// LoadSceneAsync reads and parses in the background, reports progress, holds at 0.9 until
/// allowSceneActivation, then replaces the scene at the start of a frame.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/content/SceneLoader.h"
#include "engine/core/EventList.h"
#include "engine/core/Scene.h"

namespace engine {

/// A background scene load.
class AsyncOperation {
public:
  ~AsyncOperation();
  /// 0..0.9 while reading, 0.9 while held, 1 when the scene is active.
  float progress() const { return progress_.load(); }
  /// True once the new scene is active (or the load failed and was reported).
  bool isDone() const { return done_; }
  /// Set false to hold a read scene at 0.9; true lets it replace the active scene.
  bool allowSceneActivation = true;
  /// Empty, or the loader's message when the load failed.
  const std::string& error() const { return error_; }

  // The loader's own state, shared with its worker thread.
  std::atomic<float> progress_{0.0f};
  std::atomic<bool> parsed_{false};
  bool done_ = false;
  std::string error_;
  int buildIndex = -1;
  std::string name, path;
  SceneDoc doc;
  std::thread worker;
};

class SceneManager {
public:
  /// The ordered scenes: name and content path. Default: Splash (0), MainMenu (1), GamePlay (2).
  static void SetBuildList(std::vector<std::pair<std::string, std::string>> scenes);
  static int sceneCountInBuildSettings();
  /// Index of a scene name in the build list, or -1.
  static int BuildIndexOf(const std::string& name);
  /// Name for a build index, or "".
  static std::string NameOf(int buildIndex);

  static Scene* GetActiveScene();
  /// Queues a load for the start of the next frame; false (with an error line) for an unknown scene.
  static bool LoadScene(int buildIndex);
  static bool LoadScene(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  /// Loads at once, replacing the active scene (start-up, tests). False with the loader's message.
  static bool LoadSceneNow(const std::string& nameOrIndex, std::string& error);
  /// A scene file outside the build list (developer scenes): loaded at once under its own name.
  static bool LoadScenePathNow(const std::string& name, const std::string& path, std::string& error);

  /// Repeatable runs: a background load always finishes reading by the next frame's activation
  /// step (the loop waits for it), so the same input gives the same frames. Off by default.
  static inline bool deterministic = false;
  /// Slows the background part of every async load by this many seconds (tests).
  static void SetLoadDelay(float seconds);
  /// Called after a scene became active.
  static inline EventList<Scene*> sceneLoaded;
  /// Runs the frame's pending activation (the frame loop calls it).
  static void ProcessPending();
  /// Drops pending loads and restores the game's build list (tests).
  static void Reset();
};

}  // namespace engine
