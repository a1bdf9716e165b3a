// Fighters in the real gameplay scene, seen through its camera: a fighter's face points the way
// it walks, and an enemy's face points at the player. Checked on screen, where the player looks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "streetfight/EnemyAI.h"

using namespace engine;

namespace {

constexpr const char* kHead = "Graphics/Hips/Spine/Chest/Neck/Head";

class Facing : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Assets::Clear();
    SceneManager::deterministic = true;
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
    Prefs::SetString("SelectedMode", "StreetFight");
    Prefs::SetInt("SelectedLevel", 0);
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("GamePlay", error)) << error;
    Frames(1);
    player = GameObject::FindWithTag("Player");
    ASSERT_TRUE(player);
  }
  void TearDown() override { Prefs::DeleteAll(); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(1.0f / 60.0f);
  }
  static float ScreenX(const Vector3& p) { return Camera::main()->WorldToScreenPoint(p).x; }
  // Screen-x offset from a fighter's head to its eyes: positive when it faces screen right.
  static float FaceOnScreen(GameObject* fighter) {
    Transform* head = fighter->transform()->Find(kHead);
    Transform* eye = head ? head->Find("Eye") : nullptr;
    EXPECT_TRUE(eye) << fighter->name;
    return eye ? ScreenX(eye->position()) - ScreenX(head->position()) : 0.0f;
  }
  static void Walk(KeyCode key, int frames) {
    Input::InjectKey(key, true);
    Frames(frames);
    Input::InjectKey(key, false);
    Frames(1);
  }
  GameObject* player = nullptr;
};

TEST_F(Facing, ThePlayerFacesTheWayItWalksAndEnemiesFaceThePlayer) {
  ASSERT_TRUE(Camera::main());
  float startX = ScreenX(player->transform()->position());
  Walk(KeyCode::RightArrow, 40);
  EXPECT_GT(ScreenX(player->transform()->position()), startX) << "walks right on screen";
  EXPECT_GT(FaceOnScreen(player), 1.0f) << "and looks right";
  float rightX = ScreenX(player->transform()->position());
  Walk(KeyCode::LeftArrow, 40);
  EXPECT_LT(ScreenX(player->transform()->position()), rightX) << "walks left on screen";
  EXPECT_LT(FaceOnScreen(player), -1.0f) << "and looks left";

  // The first wave's enemies come for the player and look at it, whichever side they are on.
  Frames(60);
  int seen = 0;
  std::vector<EnemyAI*> enemies;
  World::FindObjectsOfType<EnemyAI>(enemies);
  for (EnemyAI* e : enemies) {
    GameObject* go = e->gameObject();
    float towardsPlayer = ScreenX(player->transform()->position()) - ScreenX(go->transform()->position());
    if (std::abs(towardsPlayer) < 5.0f) continue;
    ++seen;
    EXPECT_GT(FaceOnScreen(go) * towardsPlayer, 0.0f) << go->name << " looks away from the player";
  }
  EXPECT_GE(seen, 2);
}

}  // namespace
