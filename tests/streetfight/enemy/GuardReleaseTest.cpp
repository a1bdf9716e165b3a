// The player's blows in the real gameplay scene, pressed on the keyboard right after letting go
// of the guard: the fighter's animation leaves the guard pose over a short blend, and a blow
// pressed during that blend must still play and hurt the enemy in front.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "streetfight/EnemyAI.h"
#include "streetfight/GameLayers.h"
#include "streetfight/HealthSystem.h"
#include "streetfight/PlayerCombat.h"
#include "streetfight/UnitState.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class GuardRelease : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Physics::Reset();
    GameLayers::Register();  // other tests of this binary leave their own layer names
    Assets::Clear();
    SceneManager::deterministic = true;
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
    Prefs::SetString("SelectedMode", "StreetFight");
    Prefs::SetInt("SelectedLevel", 0);
  }
  void TearDown() override {
    Input::InjectKey(KeyCode::L, false);
    Input::InjectKey(KeyCode::J, false);
    Input::InjectKey(KeyCode::K, false);
    Prefs::DeleteAll();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(kFrame);
  }
  static int FramesFor(float seconds) { return int(seconds / kFrame + 0.5f); }
  struct Stage;
  void Load(Stage& s);
};

struct GuardRelease::Stage {
  GameObject* player = nullptr;
  PlayerCombat* combat = nullptr;
  UnitState* state = nullptr;
  Animator* anim = nullptr;
  HealthSystem* target = nullptr;
};

// Level 0 with its first wave standing still; one of its enemies is put right in front of the
// player, the others far behind.
void GuardRelease::Load(Stage& s) {
  std::string error;
  ASSERT_TRUE(SceneManager::LoadSceneNow("GamePlay", error)) << error;
  Frames(60);
  s.player = GameObject::FindWithTag("Player");
  ASSERT_TRUE(s.player);
  s.combat = s.player->GetComponent<PlayerCombat>();
  s.state = s.player->GetComponent<UnitState>();
  s.anim = s.player->GetComponentInChildren<Animator>();
  ASSERT_TRUE(s.combat && s.state && s.anim);
  std::vector<EnemyAI*> enemies;
  World::FindObjectsOfType<EnemyAI>(enemies);
  ASSERT_FALSE(enemies.empty());
  Vector3 at = s.player->transform()->position();
  float facing = float(Dir(s.combat->currentDirection));
  for (size_t i = 0; i < enemies.size(); ++i) {
    enemies[i]->enableAI = false;
    enemies[i]->defendChance = 0;  // a blocked blow would hide whether it landed
    Vector3 spot(at.x + facing * (i == 0 ? 0.9f : -30.0f), at.y, at.z);
    enemies[i]->transform()->SetPosition(spot);
    if (auto* rb = enemies[i]->GetComponent<Rigidbody>()) {
      rb->SetPosition(spot);
      rb->SetVelocity({0, 0, 0});
    }
  }
  Physics::SyncTransforms();
  s.target = enemies[0]->GetComponent<HealthSystem>();
  ASSERT_TRUE(s.target);
  Frames(10);
  ASSERT_EQ(s.state->currentState, UNITSTATE::IDLE);
}

// Each blow pressed `delay` s after the guard key is let go (negative: while the guard is still
// held, that long before letting go).
TEST_F(GuardRelease, ABlowPressedAnyTimeAfterLettingGoOfTheGuardLands) {
  struct Blow {
    const char* name;
    KeyCode key;
    const char* animState;
  };
  const Blow blows[] = {{"punch", KeyCode::J, "Punch1"}, {"kick", KeyCode::K, "Kick1"}};
  const float delays[] = {-0.1f, 0.0f, 0.03f, 0.08f, 0.12f, 0.3f};
  for (const Blow& blow : blows)
    for (float delay : delays) {
      SCOPED_TRACE(std::string(blow.name) + " pressed " + std::to_string(delay) + " s after releasing the guard");
      Stage s;
      ASSERT_NO_FATAL_FAILURE(Load(s));
      int hpBefore = s.target->CurrentHp;

      Input::InjectKey(KeyCode::L, true);
      Frames(FramesFor(0.3f));
      ASSERT_EQ(s.state->currentState, UNITSTATE::DEFEND);
      bool played = false;
      auto watch = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
          Frames(1);
          played = played || s.anim->GetCurrentAnimatorStateInfo(0).IsName(blow.animState) ||
                   s.anim->GetNextAnimatorStateInfo(0).IsName(blow.animState);
        }
      };
      if (delay >= 0.0f) {
        Input::InjectKey(KeyCode::L, false);
        Frames(FramesFor(delay));
      }
      Input::InjectKey(blow.key, true);
      watch(1);
      Input::InjectKey(blow.key, false);
      if (delay < 0.0f) {
        watch(FramesFor(-delay));
        Input::InjectKey(KeyCode::L, false);
      }
      watch(FramesFor(1.0f));
      EXPECT_TRUE(played) << "the blow's animation never played";
      EXPECT_LT(s.target->CurrentHp, hpBefore) << "the blow did not hurt the enemy in front";
      EXPECT_EQ(s.state->currentState, UNITSTATE::IDLE) << "the fighter is free again after the blow";
      EXPECT_FALSE(s.anim->GetBool("Defend")) << "the guard is down";
    }
}

}  // namespace
