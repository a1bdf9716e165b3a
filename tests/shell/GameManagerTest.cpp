#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GamePause.h"
#include "engine/nav/NavMesh.h"
#include "engine/platform/Haptics.h"
#include "shell/GameManager.h"

using namespace engine;

namespace {

// The real gameplay scene, with the preference store in memory.
class GamePlay : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Assets::Clear();
    SceneManager::Reset();
    SceneManager::deterministic = true;
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
    Prefs::DeleteAll();
    GameManager::isLevelComplete = GameManager::isLevelNext = GameManager::isLevelRestart = false;
    AudioListener::pause = false;  // a test that ended paused leaves no held sound behind
  }
  GameManager* Start(const std::string& mode, int level) {
    if (!mode.empty()) Prefs::SetString("SelectedMode", mode);
    Prefs::SetInt("SelectedLevel", level);
    std::string error;
    EXPECT_TRUE(SceneManager::LoadSceneNow("GamePlay", error)) << error;
    return GameManager::Instance;
  }
  // Runs frames until the gameplay scene was reloaded (a new controller), at most `limit`.
  GameManager* UntilReloaded(GameManager* old, int limit = 600) {
    Ref<GameManager> was(old);
    for (int i = 0; i < limit && was; ++i) Engine::Frame(1.0f / 60.0f);
    return was ? nullptr : GameManager::Instance;
  }
  static bool Active(const Ref<GameObject>& g) { return g && g->activeSelf(); }
};

TEST_F(GamePlay, StreetFightLevelTwoSwitchesOnItsModeOnly) {
  GameManager* gm = Start("StreetFight", 2);
  ASSERT_TRUE(gm);
  Vector3 playerPose = gm->Player->transform()->position();
  EXPECT_TRUE(Active(gm->BeatEmUpMode));
  EXPECT_TRUE(Active(gm->BeatEmUpControls));
  EXPECT_TRUE(Active(gm->BeatEmUpLevel[2]));
  EXPECT_FALSE(Active(gm->BeatEmUpLevel[1]));
  // Pointers to the fields let one loop cover them without copying the Refs.
  for (auto* g : {&gm->LockOnUI, &gm->Map, &gm->OpenMode, &gm->Player}) EXPECT_FALSE(Active(*g));
  EXPECT_EQ(gm->CurrentGamePlayPanel.get(), gm->BeatEmUpControls.get());
  EXPECT_EQ(gm->Player->transform()->position(), playerPose) << "street mode leaves the open-mode player alone";
}

TEST_F(GamePlay, OpenModeIsTheDefaultAndPlacesThePlayerAtTheLevelRoot) {
  struct Case {
    std::string mode;
    int level;
  } cases[] = {{"", 1}, {"OpenMode", 0}, {"streetfight", 2}};  // names compare exactly
  for (auto& c : cases) {
    Engine::Reset();
    // Wiping the store makes the mode key truly absent for the case with an empty mode.
    Prefs::DeleteAll();
    GameManager* gm = Start(c.mode, c.level);
    ASSERT_TRUE(gm);
    EXPECT_TRUE(Active(gm->OpenMode)) << c.mode;
    EXPECT_FALSE(Active(gm->BeatEmUpMode));
    EXPECT_TRUE(Active(gm->OpenLevel[size_t(c.level)]));
    EXPECT_EQ(gm->CurrentGamePlayPanel.get(), gm->OpenModeControl.get());
    Transform* root = gm->OpenLevel[size_t(c.level)]->transform();
    EXPECT_EQ(gm->Player->transform()->position(), root->position());
    // Rotations are compared by angle with a small tolerance, since rounding can make equal
    // rotations differ slightly.
    EXPECT_LT(Quat::Angle(gm->Player->transform()->rotation(), root->rotation()), 0.01f);
  }
}

TEST_F(GamePlay, ACompletionCountsOnceWhateverLevelWasPlayed) {
  Prefs::SetInt("StreetFightLevel", 3);
  GameManager* gm = Start("StreetFight", 1);
  gm->OnLevelComplete();
  gm->OnLevelComplete();
  EXPECT_EQ(Prefs::GetInt("StreetFightLevel"), 4);
  EXPECT_TRUE(Active(gm->CompletePanel));
  EXPECT_FALSE(Active(gm->BeatEmUpControls));
}

TEST_F(GamePlay, ALevelsEndPulsesTheVibrationOnce) {
  int pulses = 0;
  engine::Haptics::SetDevice([&](float, float) { ++pulses; });
  GameManager* gm = Start("StreetFight", 0);
  gm->OnLevelComplete();
  gm->OnLevelComplete();
  EXPECT_EQ(pulses, 1);
  gm = Start("StreetFight", 0);
  gm->OnLevelFailed();
  gm->OnLevelFailed();
  EXPECT_EQ(pulses, 2);
  engine::Haptics::SetDevice(nullptr);
}

TEST_F(GamePlay, ARunEndsOnceAndItsPanelsNeverOverlap) {
  struct Case {
    const char* name;
    bool completeFirst;  // else the player dies first
  } cases[] = {{"a death after the completion", true}, {"a completion after the death", false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    Prefs::DeleteAll();
    Prefs::SetInt("StreetFightLevel", 2);
    GameManager* gm = Start("StreetFight", 2);
    gm->OnTapPause(true);  // the end can arrive over the pause panel: it takes the screen
    if (c.completeFirst) {
      gm->OnLevelComplete();
      gm->OnLevelFailed();
    } else {
      gm->OnLevelFailed();
      gm->OnLevelComplete();  // the last wave's delayed call after the player died
    }
    EXPECT_EQ(Active(gm->CompletePanel), c.completeFirst);
    EXPECT_EQ(Active(gm->FailPanel), !c.completeFirst);
    EXPECT_FALSE(Active(gm->PausePanel));
    EXPECT_EQ(Prefs::GetInt("StreetFightLevel"), c.completeFirst ? 3 : 2) << "a lost run unlocks nothing";
    gm->OnTapPause(true);  // no pause (and no RESUME) over an ended run
    EXPECT_FALSE(Active(gm->PausePanel));
    EXPECT_EQ(gm->runState(), c.completeFirst ? GameManager::RunState::Complete : GameManager::RunState::Failed);
  }
}

TEST_F(GamePlay, NextFollowsTheCounterAndRestartReplaysTheLevelPlayedAcrossTheReload) {
  enum End { Complete, Fail, Pause };
  struct Case {
    int counter;  // highest unlocked before the run
    int played;   // the level chosen in the menu
    End end;      // how the run ends before the tap
    bool next;    // tap next (else restart)
    int expectedLevel;
  } cases[] = {
      {2, 2, Complete, true, 3},   // complete the highest unlocked level k=2, next: k+1
      {2, 2, Complete, false, 2},  // ... restart: k again
      {2, 2, Fail, false, 2},      // fail level k, restart: k again (not k-1)
      {0, 0, Fail, false, 0},
      {3, 1, Fail, false, 1},      // a replay of an old level, failed: that level again
      {3, 1, Complete, false, 1},  // ... completed (the counter rose to 4): still that level
      {3, 1, Pause, false, 1},     // ... restarted from the pause panel: not the newest level
      {3, 1, Complete, true, 4},   // next: the counter's level
      {4, 4, Complete, true, 4},   // next after the last level: the last level again
  };
  for (auto& c : cases) {
    Engine::Reset();
    Prefs::DeleteAll();
    Prefs::SetInt("StreetFightLevel", c.counter);
    GameManager* gm = Start("StreetFight", c.played);
    if (c.end == Complete) gm->OnLevelComplete();
    else if (c.end == Fail) gm->OnLevelFailed();
    else gm->OnTapPause(true);
    if (c.next) gm->OnTapNext();
    else gm->OnTapRestart();
    GameManager* again = UntilReloaded(gm);
    ASSERT_TRUE(again) << "the gameplay scene reloads";
    EXPECT_EQ(again->currentLevel, c.expectedLevel) << "counter " << c.counter << " played " << c.played
                                                    << (c.next ? " next" : " restart");
    EXPECT_TRUE(Active(again->BeatEmUpLevel[size_t(c.expectedLevel)]));
    EXPECT_FALSE(GameManager::isLevelNext || GameManager::isLevelRestart) << "the flags are consumed";
  }
}

TEST_F(GamePlay, HomeLoadsTheMenuAndALaterStartUsesTheSelectedLevel) {
  GameManager* gm = Start("StreetFight", 1);
  gm->OnTapPause(true);
  gm->OnTapHome();  // from the pause panel: the loading overlay runs on real time
  EXPECT_FALSE(Active(gm->PausePanel)) << "the panel (and its medium banner) leaves with the tap";
  for (int i = 0; i < 300 && SceneManager::GetActiveScene()->name != "MainMenu"; ++i) Engine::Frame(1.0f / 60.0f);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "MainMenu");
  EXPECT_FALSE(GamePause::paused()) << "the menu is not paused";
  EXPECT_FALSE(AudioListener::pause);
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex, 1);
  Prefs::SetInt("StreetFightLevel", 4);
  GameManager* again = Start("StreetFight", 1);
  EXPECT_EQ(again->currentLevel, 1);
}

TEST_F(GamePlay, PauseHoldsGameTimeAndTheLevelsSoundsUntilResumeKeepingTheTimeScale) {
  GameManager* gm = Start("StreetFight", 0);
  Time::timeScale = 0.5f;  // a slow motion under way resumes as slow
  gm->OnTapPause(true);
  EXPECT_TRUE(Active(gm->PausePanel));
  EXPECT_FALSE(Active(gm->BeatEmUpControls));
  EXPECT_TRUE(GamePause::paused());
  EXPECT_TRUE(AudioListener::pause);
  double before = Time::timeD;
  for (int i = 0; i < 30; ++i) Engine::Frame(1.0f / 60.0f);
  EXPECT_EQ(Time::timeD, before) << "no game time passes";
  gm->OnTapPause(false);
  EXPECT_FALSE(Active(gm->PausePanel));
  EXPECT_TRUE(Active(gm->BeatEmUpControls));
  EXPECT_FALSE(GamePause::paused());
  EXPECT_FALSE(AudioListener::pause);
  EXPECT_EQ(Time::timeScale, 0.5f);
  Time::timeScale = 1.0f;
}

TEST_F(GamePlay, EveryLevelStartsAtNormalSpeed) {
  Time::timeScale = 0.25f;  // a slow-motion state still running when the level was left
  Start("", 0);
  EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(GamePlay, TheOverlayStaysItsLoadingTimeAndReachesAHundredPercentFirst) {
  GameManager* gm = Start("StreetFight", 0);
  // A known duration makes the frame count below predictable: 3 s x 60 = 180 frames.
  gm->loadingPanel.LoadingTime = 3.0f;
  ASSERT_TRUE(gm->loadingPanel.LoadingFiller && gm->loadingPanel.LoadingProgressTxt) << "the scene's bar and text";
  Ref<GameObject> overlay = gm->loadingPanel.LoadingParent;
  gm->OnTapRestart();
  int frames = 0;
  Ref<GameManager> was(gm);
  std::string lastText;
  while (was && frames < 1000) {
    EXPECT_TRUE(overlay && overlay->activeInHierarchy()) << "the overlay shows until the scene changes";
    // Read before the frame, because that frame may destroy the controller and its text. After the
    // loop this holds the last value shown in the old scene.
    lastText = was->loadingPanel.LoadingProgressTxt->text;
    Engine::Frame(1.0f / 60.0f);
    ++frames;
  }
  EXPECT_FALSE(was);
  EXPECT_GE(frames, 180) << "3 s at 60 fps before the scene changes";
  // Three frames of slack cover the steps around the wait itself.
  EXPECT_LE(frames, 183);
  EXPECT_EQ(lastText, "100%") << "the text reaches 100% before the new scene is active";
}

// With the navigation mesh building off the main thread (windowed play), the open level starts
// under the loading overlay: its bar and percentage follow the build, and it goes once the mesh
// is in place. A street level builds nothing and shows no overlay.
TEST_F(GamePlay, TheOverlayShowsTheNavigationMeshBuildingAndGoesWhenItIsDone) {
  NavMesh::RemoveAllNavMeshData();
  NavMesh::ClearCache();
  NavMesh::SetCacheFolder("");
  NavMesh::SetBuildInBackground(true);
  struct Restore {
    ~Restore() {
      NavMesh::SetBuildInBackground(false);
      NavMesh::RemoveAllNavMeshData();
    }
  } restore;

  GameManager* gm = Start("OpenMode", 0);
  ASSERT_TRUE(gm && gm->loadingPanel.LoadingParent && gm->loadingPanel.LoadingFiller);
  Ref<GameObject> overlay = gm->loadingPanel.LoadingParent;
  Engine::Frame(1.0f / 60.0f);
  ASSERT_TRUE(NavMesh::isBuilding()) << "the open level's surface builds in the background";
  int frames = 0;
  float lastFill = 0.0f;
  for (; NavMesh::isBuilding() && frames < 5000; ++frames) {
    Engine::Frame(1.0f / 60.0f);
    if (!NavMesh::isBuilding()) break;  // done in this frame: the overlay may go at the next
    EXPECT_TRUE(overlay->activeSelf()) << "frame " << frames << ": the overlay is up while it builds";
    float fill = gm->loadingPanel.LoadingFiller->fillAmount;
    EXPECT_GE(fill, lastFill) << "the bar never goes back";
    EXPECT_LE(fill, 1.0f);
    lastFill = fill;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(NavMesh::isBuilding()) << "still building after " << frames << " frames";
  Engine::Frame(1.0f / 60.0f);
  EXPECT_FALSE(overlay->activeSelf()) << "gone once the mesh is in place";
  EXPECT_TRUE(NavMesh::hasData());
  EXPECT_EQ(gm->loadingPanel.LoadingProgressTxt->text, "100%");

  Engine::Reset();
  gm = Start("StreetFight", 0);
  ASSERT_TRUE(gm);
  for (int i = 0; i < 3; ++i) Engine::Frame(1.0f / 60.0f);
  EXPECT_FALSE(NavMesh::isBuilding());
  EXPECT_FALSE(gm->loadingPanel.LoadingParent->activeSelf()) << "a street level: no overlay";
}

}  // namespace
