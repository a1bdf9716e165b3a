// The open-mode player in the gameplay scene: the yard starts clean, a death hides the player and
// fails the level, the fail panel's Restart replays it, and hits and level ends are felt.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "character/tDamageHelper.h"
#include "character/tThirdPersonInput.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/platform/Haptics.h"
#include "engine/prefs/GameOptions.h"
#include "engine/prefs/Prefs.h"
#include "shell/CustomPlayerManager.h"
#include "shell/GameManager.h"

using namespace engine;

namespace {

class OpenModePlayer : public ::testing::Test {
protected:
  // Puts back the state the tests share: the prefs and the three level flags are static, so a
  // leftover would reach the next test. The last test also calls this by hand before each of its
  // cases.
  void SetUp() override {
    Engine::Reset();
    Assets::Clear();
    SceneManager::Reset();
    SceneManager::deterministic = true;
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
    Prefs::DeleteAll();
    GameManager::isLevelComplete = GameManager::isLevelNext = GameManager::isLevelRestart = false;
    Debug::SetEcho(false);
  }
  // Stores the mode and level before loading, because the scene name is the same whatever the
  // mode. A failed load is only recorded, since gtest's ASSERT macros cannot be used in a function
  // that returns a value, so a caller may get null.
  GameManager* Start() {
    Prefs::SetString("SelectedMode", "OpenMode");
    Prefs::SetInt("SelectedLevel", 0);
    std::string error;
    EXPECT_TRUE(SceneManager::LoadSceneNow("GamePlay", error)) << error;
    return GameManager::Instance;
  }
  // Steps of 1/60 s whatever the real time, so 120 frames are 2 s of play.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(1.0f / 60.0f);
  }
  static com::skelmor::games::skThirdPersonController* Controller(GameManager* gm) {
    return gm->Player->GetComponent<com::skelmor::games::skThirdPersonController>();
  }
};

TEST_F(OpenModePlayer, TheYardPlaysWithoutErrors) {
  LogCapture log;
  GameManager* gm = Start();
  Frames(120);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // Stricter than the count above: a warning fails the test too, and its text is shown.
  for (auto& l : log.lines())
    if (l.level != LogLevel::Info) ADD_FAILURE() << l.text;
  ASSERT_TRUE(gm->Player);
  EXPECT_TRUE(gm->Player->activeInHierarchy());
  auto* cc = Controller(gm);
  ASSERT_NE(cc, nullptr);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_FLOAT_EQ(cc->currentHealth(), 100);
  EXPECT_NE(gm->Player->GetComponent<CustomPlayerManager>(), nullptr);
}

TEST_F(OpenModePlayer, DeathHidesThePlayerFailsTheLevelAndRestartReplaysIt) {
  GameManager* gm = Start();
  Frames(30);
  // 500 is far beyond the 100 health the player starts with, so one call kills. No frame runs
  // before the checks below: the panels must switch within the call itself.
  Controller(gm)->TakeDamage(Tarnell::tDamage(500));
  EXPECT_FALSE(gm->Player->activeSelf());
  EXPECT_TRUE(gm->FailPanel->activeSelf());
  EXPECT_FALSE(gm->OpenModeControl->activeSelf());
  EXPECT_EQ(Prefs::GetInt("OpenModeLevel"), 0);  // nothing is stored for a failure

  // The Ref turns false once the old manager is destroyed, which a raw pointer could not show. The
  // loop waits for that, up to 600 frames (10 s), and only then is Instance read, so it cannot be
  // the old manager.
  Ref<GameManager> old(gm);
  gm->OnTapRestart();
  for (int i = 0; i < 600 && old; ++i) Engine::Frame(1.0f / 60.0f);
  ASSERT_FALSE(old);
  GameManager* again = GameManager::Instance;
  ASSERT_NE(again, nullptr);
  Frames(10);
  EXPECT_EQ(again->currentLevel, 0);
  EXPECT_TRUE(again->Player->activeInHierarchy());
  EXPECT_FALSE(again->FailPanel->activeSelf());
  EXPECT_FLOAT_EQ(Controller(again)->currentHealth(), 100);
}

TEST_F(OpenModePlayer, TheYardsLedgesLandHardAndTheHighOneHurts) {
  struct Case {
    const char* ledge;
    float damage;  // trunc((height - 6) x 10) beyond the 6 m that never hurt
    bool knockedDown;  // landing at 15 m/s or faster hands the body to the ragdoll instead of the clip
  } cases[] = {{"HardLandingLedge", 0, false}, {"HighLedge", 25, true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.ledge);
    GameManager* gm = Start();
    Frames(10);
    Transform* ledge = GameObject::Find(std::string("OpenMode/Level0/") + c.ledge)->transform();
    // Position is the box's centre, so half its y scale reaches the top face: a centre at 4 with
    // scale 8 gives 8.
    Vector3 top = ledge->position() + Vector3(0, ledge->localScale().y / 2, 0);
    auto* cc = Controller(gm);
    cc->transform()->SetPositionAndRotation(top, Quat::identity());
    // With the player's own move input locked, the value written to cc->input below does the
    // steering.
    gm->Player->GetComponent<com::skelmor::games::skThirdPersonInput>()->lockMoveInput = true;
    Frames(20);
    ASSERT_TRUE(cc->isGrounded());
    bool hardLanding = false, ragdolled = false;
    auto* animator = gm->Player->GetComponent<Animator>();
    // 8 s to walk off, fall, land and get up. The clip and the ragdoll are passing states, so each
    // is sampled after every frame and kept with |=.
    for (int i = 0; i < 480; ++i) {
      cc->input = Vector3(-1, 0, 0);  // off the side, away from the ramps
      Engine::Frame(1.0f / 60.0f);
      // The animator is asked for its state only while it is enabled, which comes first in the
      // test.
      hardLanding |= animator->isActiveAndEnabled() && animator->GetCurrentAnimatorStateInfo(0).IsName("HardLand");
      ragdolled |= cc->ragdolled();
    }
    EXPECT_LT(cc->transform()->position().y, 0.05f);
    EXPECT_EQ(hardLanding, !c.knockedDown);
    EXPECT_EQ(ragdolled, c.knockedDown);
    EXPECT_FALSE(cc->ragdolled()) << "up again";
    EXPECT_FLOAT_EQ(100 - cc->currentHealth(), c.damage);
  }
}

// A hit lands on the player the way a melee hit box delivers it; the phone (or pad) feels a hit,
// a knock-down and the level's end, through the same call as the street fight, and nothing
// with vibration switched off.
TEST_F(OpenModePlayer, HitsKnockDownsAndLevelEndsAreFeltUnlessVibrationIsOff) {
  using Tarnell::tDamage;
  using P = HapticPulse;
  // One event and the pulses it must cause, in order. An empty list means the device must not be
  // called at all.
  struct Case {
    const char* name;
    bool vibration;
    std::function<void(GameManager*)> act;
    std::vector<P> felt;
  } cases[] = {
      {"a hit", true, [](GameManager* gm) { Tarnell::tDamageHelper::ApplyDamage(gm->Player.get(), tDamage(10)); }, {P::HitTaken}},
      {"a knock-down", true,
       [](GameManager* gm) {
         // 10 damage leaves the player alive, so the second pulse comes from the knock-down and
         // not from the level's end.
         tDamage d(10);
         d.activeRagdoll = true;
         Tarnell::tDamageHelper::ApplyDamage(gm->Player.get(), d);
       },
       {P::HitTaken, P::KnockDown}},
      {"the last hit", true, [](GameManager* gm) { Tarnell::tDamageHelper::ApplyDamage(gm->Player.get(), tDamage(500)); },
       {P::HitTaken, P::LevelEnd}},
      {"the level won", true, [](GameManager* gm) { gm->OnLevelComplete(); }, {P::LevelEnd}},
      {"a hit, vibration off", false,
       [](GameManager* gm) { Tarnell::tDamageHelper::ApplyDamage(gm->Player.get(), tDamage(10)); }, {}},
      {"the last hit, vibration off", false,
       [](GameManager* gm) { Tarnell::tDamageHelper::ApplyDamage(gm->Player.get(), tDamage(500)); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // gtest runs SetUp once per test, not per case. Without this call a dead player or a finished
    // level would carry over.
    SetUp();
    PlayerOptions o = GameOptions::Get();
    o.vibration = c.vibration;
    // Must follow SetUp, which deletes the stored prefs.
    GameOptions::Set(o);
    GameManager* gm = Start();
    Frames(30);
    ASSERT_TRUE(gm && gm->Player);
    std::vector<std::pair<float, float>> felt;  // (strength, seconds)
    // Attached only after the opening 30 frames, so nothing felt during the start is counted. The
    // lambda refers to a local of this loop pass, so the device is taken off again before the pass
    // ends.
    Haptics::SetDevice([&felt](float strength, float seconds) { felt.emplace_back(strength, seconds); });
    c.act(gm);
    Frames(5);
    Haptics::SetDevice(nullptr);
    std::vector<std::pair<float, float>> expected;
    // The expected values come from the same shape table, so retuning a pulse does not break this
    // test.
    for (P p : c.felt) expected.emplace_back(Haptics::ShapeOf(p).strength, Haptics::ShapeOf(p).seconds);
    EXPECT_EQ(felt, expected);
  }
  Prefs::DeleteAll();
}

}  // namespace
