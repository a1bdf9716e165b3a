/*
 * Turns scene requests into a replaced world in two stages: parsing, then activation. Queued loads
 * go through Start, which parses on the spot or on a worker thread and appends an operation to one
 * pending list. ProcessPending, hooked into the frame loop, takes that list from the front and
 * swaps scenes on the frame's thread. The immediate loads skip the list and do both stages inside
 * the call. The atomic parsed flag hands the document from the worker to the frame.
 */
#include "engine/content/SceneManager.h"

#include <chrono>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct State {
  std::vector<std::pair<std::string, std::string>> build = {
      {"Splash", "scenes/Splash.json"}, {"MainMenu", "scenes/MainMenu.json"}, {"GamePlay", "scenes/GamePlay.json"}};
  std::vector<std::shared_ptr<AsyncOperation>> pending;
  float delay = 0.0f;
};
// Built on first use, so code running during static initialisation can already reach it.
State& S() {
  static State s;
  return s;
}

[[maybe_unused]] const bool g_hook = [] {
  Engine::AddHook(FrameHook::SceneActivation, &SceneManager::ProcessPending);
  return true;
}();

// Replaces every loaded scene except the kept one with `doc`, built under `name`.
bool Activate(const SceneDoc& doc, const std::string& name, int index, std::string& error) {
  Scene* fresh = World::CreateScene(name, index);
  fresh->path = doc.path;
  std::vector<GameObject*> roots;
  // The new scene is built beside the old ones, so a failed build discards only the new scene and
  // the current ones stay loaded.
  if (!SceneLoader::Build(doc, fresh, roots, error)) {
    World::UnloadSceneNow(fresh);
    return false;
  }
  Scene* kept = World::dontDestroyScene();  // made on first use: not while walking the list
  std::vector<Scene*> old;
  for (auto& s : World::scenes())
    if (s.get() != fresh && s.get() != kept) old.push_back(s.get());
  for (Scene* s : old) World::UnloadSceneNow(s);
  World::SetActiveScene(fresh);
  // Awake and OnEnable run only now, with the old scenes unloaded and GetActiveScene already
  // giving the new one.
  SceneLoader::Activate(roots);
  SceneManager::sceneLoaded.Invoke(fresh);
  return true;
}

// The index must be in range; callers check it first.
std::shared_ptr<AsyncOperation> Start(int index, bool background) {
  State& s = S();
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex = index;
  op->name = s.build[size_t(index)].first;
  op->path = s.build[size_t(index)].second;
  float delay = s.delay;
  // The worker gets a plain pointer, valid because the destructor joins it. A shared one could
  // make the worker drop the last reference and join itself.
  AsyncOperation* raw = op.get();
  auto work = [raw, delay] {
    // Reading and parsing is the first 90%; an artificial delay spreads it for tests.
    const int slices = 20;
    for (int i = 0; delay > 0.0f && i < slices; ++i) {
      std::this_thread::sleep_for(std::chrono::duration<float>(delay / slices));
      // Dividing by 21 for 20 slices ends the delay at about 0.857, so 0.9 appears only after
      // parsing.
      raw->progress_.store(0.9f * float(i + 1) / float(slices + 1));
    }
    if (!SceneLoader::Parse(raw->path, raw->doc, raw->error_)) raw->doc.root = nullptr;
    raw->progress_.store(0.9f);
    // Stored last: the document and error text may be read elsewhere only once this is true.
    raw->parsed_.store(true);
  };
  if (background) {
    op->worker = std::thread(work);
  } else {
    work();
  }
  s.pending.push_back(op);
  return op;
}

}  // namespace

// Destroying a thread that is still joinable would terminate the program.
AsyncOperation::~AsyncOperation() {
  if (worker.joinable()) worker.join();
}

void SceneManager::SetBuildList(std::vector<std::pair<std::string, std::string>> scenes) { S().build = std::move(scenes); }
int SceneManager::sceneCountInBuildSettings() { return int(S().build.size()); }

int SceneManager::BuildIndexOf(const std::string& name) {
  auto& b = S().build;
  for (size_t i = 0; i < b.size(); ++i)
    if (b[i].first == name) return int(i);
  return -1;
}

std::string SceneManager::NameOf(int i) {
  auto& b = S().build;
  return i >= 0 && size_t(i) < b.size() ? b[size_t(i)].first : "";
}

Scene* SceneManager::GetActiveScene() { return World::activeScene(); }

bool SceneManager::LoadScene(int index) {
  if (index < 0 || index >= sceneCountInBuildSettings()) {
    Debug::LogError("Scene with build index " + std::to_string(index) + " is not in the build list");
    return false;
  }
  Start(index, false);
  return true;
}

bool SceneManager::LoadScene(const std::string& name) {
  int i = BuildIndexOf(name);
  if (i < 0) {
    Debug::LogError("Scene '" + name + "' is not in the build list");
    return false;
  }
  return LoadScene(i);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
  if (index < 0 || index >= sceneCountInBuildSettings()) {
    Debug::LogError("Scene with build index " + std::to_string(index) + " is not in the build list");
    return nullptr;
  }
  return Start(index, true);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  int i = BuildIndexOf(name);
  if (i < 0) {
    Debug::LogError("Scene '" + name + "' is not in the build list");
    return nullptr;
  }
  return LoadSceneAsync(i);
}

bool SceneManager::LoadSceneNow(const std::string& nameOrIndex, std::string& error) {
  int index = BuildIndexOf(nameOrIndex);
  // Names are tried first, so a scene named "2" wins over index 2. With the default list, "1"
  // gives MainMenu.
  if (index < 0 && !nameOrIndex.empty() && nameOrIndex.find_first_not_of("0123456789") == std::string::npos)
    index = std::stoi(nameOrIndex);
  if (index < 0 || index >= sceneCountInBuildSettings()) {
    error = "unknown scene \"" + nameOrIndex + "\"";
    return false;
  }
  SceneDoc doc;
  if (!SceneLoader::Parse(S().build[size_t(index)].second, doc, error)) return false;
  return Activate(doc, S().build[size_t(index)].first, index, error);
}

bool SceneManager::LoadScenePathNow(const std::string& name, const std::string& path, std::string& error) {
  SceneDoc doc;
  if (!SceneLoader::Parse(path, doc, error)) return false;
  return Activate(doc, name, -1, error);
}

void SceneManager::SetLoadDelay(float seconds) { S().delay = seconds; }

void SceneManager::ProcessPending() {
  State& s = S();
  if (s.pending.empty()) return;
  // Loads activate in the order they were asked for; a held one holds those after it.
  while (!s.pending.empty()) {
    std::shared_ptr<AsyncOperation> op = s.pending.front();
    if (!op->parsed_.load()) {
      // Deterministic runs block here until the worker ends; otherwise the load is tried again
      // next frame.
      if (!SceneManager::deterministic || !op->worker.joinable()) return;
      op->worker.join();
    }
    if (op->worker.joinable()) op->worker.join();
    // A failed load ignores the hold, so its error is reported and the loads behind it can
    // proceed.
    if (op->error_.empty() && !op->allowSceneActivation) return;
    // Removed before activation, since Awake or a sceneLoaded listener may queue another load and
    // change this list.
    s.pending.erase(s.pending.begin());
    if (op->error_.empty()) {
      std::string error;
      if (!Activate(op->doc, op->name, op->buildIndex, error)) op->error_ = error;
    }
    if (!op->error_.empty()) Debug::LogError(op->error_);
    // Callers may keep the operation for long, so the parsed JSON is freed now.
    op->doc = SceneDoc();
    // Failed loads also reach 1 and done; only the error text tells them apart.
    op->progress_.store(1.0f);
    op->done_ = true;
  }
}

void SceneManager::Reset() {
  for (auto& op : S().pending)
    if (op->worker.joinable()) op->worker.join();
  S().pending.clear();
  S().delay = 0.0f;
  S().build = State().build;  // a test that set its own list leaves the game's behind
}

}  // namespace engine
