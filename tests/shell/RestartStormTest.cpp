// A player who keeps tapping while the gameplay scene reloads: Restart on the fail panel, again
// half a second later, Next, a death during the load. However the taps fall, the game ends up
// with exactly one gameplay scene, no load left waiting, and later loads still work.
#include <gtest/gtest.h>

#include <functional>

#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "shell/GameManager.h"

using namespace engine;

namespace {

class RestartStorm : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Assets::Clear();
    SceneManager::Reset();
    SceneManager::deterministic = true;
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
    Prefs::DeleteAll();
    GameManager::isLevelComplete = GameManager::isLevelNext = GameManager::isLevelRestart = false;
    Prefs::SetString("SelectedMode", "StreetFight");
    Prefs::SetInt("SelectedLevel", 0);
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("GamePlay", error)) << error;
  }
  void TearDown() override {
    SceneManager::Reset();
    SceneManager::deterministic = false;
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(1.0f / 60.0f);
  }
  static int LoadedScenes() {
    int n = 0;
    for (auto& s : World::scenes()) n += s.get() != World::dontDestroyScene();
    return n;
  }
};

TEST_F(RestartStorm, AnyMixOfRestartsNextsAndDeathsEndsInOneLoadedScene) {
  using Act = std::function<void(GameManager*)>;
  const Act acts[] = {
      [](GameManager* gm) { gm->OnTapRestart(); },
      [](GameManager* gm) { gm->OnTapNext(); },
      [](GameManager* gm) { gm->OnLevelFailed(); },  // a death while the overlay shows
      [](GameManager* gm) { gm->OnTapPause(true); },
  };
  LogCapture log;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    Random::InitState(seed);
    // Two to six taps, each 0 to 1.2 s after the last, always starting with a restart.
    int taps = Random::Range(2, 7);
    for (int i = 0; i < taps; ++i) {
      if (GameManager* gm = GameManager::Instance) (i == 0 ? acts[0] : acts[size_t(Random::Range(0, 4))])(gm);
      Frames(Random::Range(0, 73));
    }
    Frames(8 * 60);  // every loading time is over
    EXPECT_EQ(SceneManager::pendingLoadCount(), 0) << "seed " << seed << ": a load still waits";
    EXPECT_EQ(LoadedScenes(), 1) << "seed " << seed;
    ASSERT_EQ(SceneManager::GetActiveScene()->name, "GamePlay") << "seed " << seed;
    ASSERT_TRUE(GameManager::Instance) << "seed " << seed;
    EXPECT_FALSE(GameManager::Instance->loadingPanel.LoadingParent->activeSelf())
        << "seed " << seed << ": the loading overlay is stuck";
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.lines().empty() ? "" : log.lines().back().text);
  // And the game is not jammed: a Home still reaches the menu.
  GameManager::Instance->OnTapHome();
  for (int i = 0; i < 600 && SceneManager::GetActiveScene()->name != "MainMenu"; ++i) Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "MainMenu");
}

}  // namespace
