/*
 * Drives scene loading by hand with Engine::Frame against two small data scenes: Good, known by
 * its object Hero, and Small, known by Only. A typical test loads a starting scene at once with
 * LoadSceneNow, asks for another, then steps frames and looks at which marker object and active
 * scene it finds. Asynchronous loads hand back an operation whose progress, completion and
 * allowSceneActivation flag are watched between frames. The manager's state is static, so the
 * fixture resets it on both sides of a test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Fixtures.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"

using namespace engine;
using fixtures::Fighter;

namespace {

class Scenes : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Assets::Clear();
    SceneManager::Reset();
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/tests/engine/content/data");
    // Position in this list is the build index: Good is 0 and Small is 1, which LoadScene(1) and
    // the buildIndex check rely on.
    SceneManager::SetBuildList({{"Good", "scenes/Good.json"}, {"Small", "scenes/Small.json"}});
  }
  void TearDown() override { SceneManager::Reset(); }
};

TEST_F(Scenes, SyncLoadReplacesTheSceneAtTheNextFrame) {
  std::string error;
  ASSERT_TRUE(SceneManager::LoadSceneNow("Good", error)) << error;
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "Good");
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex, 0);
  auto* kept = GameObject::Create("Kept");
  DontDestroyOnLoad(kept);
  // A Ref turns false once its object is destroyed, so it can still be asked after the scene has
  // gone, when a raw pointer would dangle.
  Ref<GameObject> hero(GameObject::Find("Hero"));
  ASSERT_TRUE(SceneManager::LoadScene(1));
  EXPECT_TRUE(hero) << "nothing changes before the next frame";
  Engine::Frame(0.016f);
  EXPECT_FALSE(hero);
  EXPECT_TRUE(GameObject::Find("Only"));
  EXPECT_TRUE(GameObject::Find("Kept"));
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "Small");
  // Capturing starts here so that just the failed load's message is counted.
  LogCapture cap;
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  EXPECT_EQ(cap.Count(LogLevel::Error, "Nowhere"), 1);
}

TEST_F(Scenes, AsyncLoadReportsProgressHoldsAtNinetyAndActivatesWhenAllowed) {
  std::string error;
  ASSERT_TRUE(SceneManager::LoadSceneNow("Small", error)) << error;
  // A delay of 0.2 s against a sleep of 5 ms a turn leaves room for some 40 samples, well over the
  // 3 asked for below.
  SceneManager::SetLoadDelay(0.2f);
  auto op = SceneManager::LoadSceneAsync("Good");
  ASSERT_TRUE(op);
  // Cleared before the first frame runs, so the load cannot activate ahead of the checks.
  op->allowSceneActivation = false;
  std::vector<float> seen;
  // A wall-clock limit makes a load that never reaches 0.9 fail the test instead of hanging it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (op->progress() < 0.9f && std::chrono::steady_clock::now() < deadline) {
    Engine::Frame(0.016f);
    seen.push_back(op->progress());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_GT(seen.size(), 3u) << "the load ran in the background while frames went on";
  bool rose = false;
  // Both ends are left out: a load that jumped from 0 straight to 0.9 would not count as rising.
  for (float p : seen) rose |= p > 0.0f && p < 0.9f;
  EXPECT_TRUE(rose) << "progress moves between 0 and 0.9";
  for (int i = 0; i < 10; ++i) Engine::Frame(0.016f);
  EXPECT_FALSE(op->isDone()) << "held until activation is allowed";
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  // The old scene stays alive for as long as the new one is held.
  EXPECT_TRUE(GameObject::Find("Only"));
  op->allowSceneActivation = true;
  Engine::Frame(0.016f);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(GameObject::Find("Only"), nullptr);
  EXPECT_TRUE(GameObject::Find("Hero"));
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "Good");
}

TEST_F(Scenes, OneLoadAtATimeTheSameSceneJoinsAnotherIsRefused) {
  // In this mode a single Frame takes an unheld load from request to active, as the end of this
  // test needs, so there is no sleeping or polling.
  SceneManager::deterministic = true;
  std::string error;
  ASSERT_TRUE(SceneManager::LoadSceneNow("Small", error)) << error;
  auto first = SceneManager::LoadSceneAsync("Good");
  ASSERT_TRUE(first);
  first->allowSceneActivation = false;
  LogCapture cap;
  // Both callers get the same operation, so the flag cleared through first holds the load for
  // both.
  EXPECT_EQ(SceneManager::LoadSceneAsync("Good"), first) << "a second Restart joins the load under way";
  EXPECT_EQ(SceneManager::LoadSceneAsync("Small"), nullptr) << "another scene waits for its turn";
  // One warning for two calls: joining the load is silent, being refused is not.
  EXPECT_EQ(cap.Count(LogLevel::Warning, "'Good' is still loading"), 1);
  EXPECT_EQ(SceneManager::pendingLoadCount(), 1);
  for (int i = 0; i < 5; ++i) Engine::Frame(0.016f);
  first->allowSceneActivation = true;
  Engine::Frame(0.016f);
  EXPECT_TRUE(first->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "Good");
  EXPECT_EQ(SceneManager::pendingLoadCount(), 0);
  auto later = SceneManager::LoadSceneAsync("Small");
  ASSERT_TRUE(later) << "once the load is done the next one starts";
  Engine::Frame(0.016f);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "Small");
}

TEST_F(Scenes, AHeldLoadWhoseCallerIsGoneStillActivatesAndHoldsNothingBehindIt) {
  SceneManager::deterministic = true;
  std::string error;
  ASSERT_TRUE(SceneManager::LoadSceneNow("Small", error)) << error;
  {
    // The inner scope drops the test's one handle while activation is still forbidden. Nobody is
    // left to set the flag, so the load has to go ahead without it.
    auto held = SceneManager::LoadSceneAsync("Good");
    ASSERT_TRUE(held);
    held->allowSceneActivation = false;
  }  // its caller (a loading routine of the scene a previous load replaced) is gone
  Engine::Frame(0.016f);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "Good");
  EXPECT_EQ(SceneManager::pendingLoadCount(), 0);
  // Had the held load stayed pending, it would stand in the way of this one.
  ASSERT_TRUE(SceneManager::LoadScene("Small"));
  Engine::Frame(0.016f);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "Small");
}

TEST_F(Scenes, AFailedLoadKeepsTheSceneAndSaysWhy) {
  std::string error;
  ASSERT_TRUE(SceneManager::LoadSceneNow("Small", error)) << error;
  // Small is already loaded, so swapping the list now just gives index 1 a scene whose file does
  // not exist.
  SceneManager::SetBuildList({{"Small", "scenes/Small.json"}, {"Broken", "scenes/DoesNotExist.json"}});
  LogCapture cap;
  auto op = SceneManager::LoadSceneAsync(1);
  // Loading runs in the background here, so the loop sleeps between frames; 200 turns bound the
  // wait.
  for (int i = 0; i < 200 && !op->isDone(); ++i) {
    Engine::Frame(0.016f);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // A failed load still counts as done, so a caller waiting on isDone is not left waiting for
  // ever.
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(cap.Count(LogLevel::Error, "DoesNotExist.json"), 1);
  EXPECT_TRUE(GameObject::Find("Only"));
}

}  // namespace
