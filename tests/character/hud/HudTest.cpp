// The open-mode status display bound to a real player controller: bars gliding to its health
// and stamina, the damage flash from real damage, fading messages (also on death) and the
// debug panel.
#include <gtest/gtest.h>

#include <cmath>

#include "character/tHUDController.h"
#include "character/tThirdPersonController.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
using Tarnell::tDamage;
using Tarnell::tCharacterController::tHUDController;
using com::skelmor::games::skThirdPersonController;

namespace {

class Hud : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Physics::Reset();
    Debug::SetEcho(false);
    Time::fixedDeltaTime = 0.02f;
    player = GameObject::Create("Player")->AddComponent<skThirdPersonController>();
    GameObject* canvas = GameObject::Create("UI");
    RectTransform::Of(canvas);
    canvas->AddComponent<Canvas>();
    auto child = [canvas](const char* name) {
      GameObject* go = GameObject::Create(name);
      go->transform()->SetParent(canvas->transform(), false);
      RectTransform::Of(go);
      return go;
    };
    hud = canvas->AddComponent<tHUDController>();
    hud->healthSlider = child("Health")->AddComponent<Slider>();
    hud->staminaSlider = child("Stamina")->AddComponent<Slider>();
    hud->damageImage = child("Damage")->AddComponent<Image>();
    Text* line = child("Message")->AddComponent<Text>();
    line->color = Color(1, 1, 1, 1);
    hud->fadeText = line;
    debugPanel = child("Debug");
    GameObject* debugLine = GameObject::Create("Text");
    debugLine->transform()->SetParent(debugPanel->transform(), false);
    debugLine->AddComponent<Text>();
    hud->debugPanel = debugPanel;
    Frame();  // first frame: the player's health fills, the display prepares its message line
    hud->Init(player);
  }
  void TearDown() override { Engine::Reset(); }

  /// One frame, with the update the character input asks for.
  void Frame(float dt = 1.0f / 60) {
    Engine::Frame(dt);
    if (hud && hud->isActiveAndEnabled()) hud->UpdateHUD(player);
  }
  void Frames(float seconds) {
    int n = int(std::lround(seconds * 60));
    for (int i = 0; i < n; ++i) Frame();
  }
  static tDamage Hit(float value) {
    tDamage d;
    d.damageValue = value;
    d.hitReaction = false;
    return d;
  }

  skThirdPersonController* player = nullptr;
  tHUDController* hud = nullptr;
  GameObject* debugPanel = nullptr;
};

TEST_F(Hud, BarsGlideToHealthAndStaminaAndSettle) {
  Slider* health = hud->healthSlider.get();
  Slider* stamina = hud->staminaSlider.get();
  EXPECT_FLOAT_EQ(health->maxValue(), 100.0f);
  EXPECT_FLOAT_EQ(health->value(), 100.0f);
  EXPECT_FLOAT_EQ(stamina->maxValue(), player->maxStamina());

  player->TakeDamage(Hit(50));
  hud->UpdateHUD(player);
  // Rate 10 times the physics step of the gap per update.
  float k = 10 * Time::fixedDeltaTime;
  EXPECT_NEAR(health->value(), 100.0f - 50.0f * k, 1e-3f);
  Frames(2);
  EXPECT_NEAR(health->value(), 50.0f, 1e-3f);

  // A raised maximum: the bar's maximum moves over several updates, raising its change event
  // while it moves, and once there it rests.
  int changes = 0;
  health->onValueChanged.AddListener([&](float) { ++changes; });
  player->SetMaxHealth(150);
  hud->UpdateHUD(player);
  EXPECT_NEAR(health->maxValue(), 100.0f + 50.0f * k, 1e-3f);
  Frames(3);
  EXPECT_FLOAT_EQ(health->maxValue(), 150.0f);
  int settled = changes;
  Frames(1);
  EXPECT_EQ(changes, settled) << "an arrived bar raises nothing";
  EXPECT_GT(settled, 3);

  // Stamina's rate 100 at the physics step closes the gap at once.
  player->currentStamina = 40;
  hud->UpdateHUD(player);
  EXPECT_FLOAT_EQ(stamina->value(), 40.0f);
}

TEST_F(Hud, AHitFlashesTheOverlayRedThenItFades) {
  Image* overlay = hud->damageImage.get();
  EXPECT_EQ(overlay->color, Color(0, 0, 0, 0));
  player->TakeDamage(Hit(10));
  EXPECT_TRUE(hud->damaged);
  Frame();
  EXPECT_EQ(overlay->color, Color(1, 0, 0, 0.1f)) << "on the next update";
  Frame();
  EXPECT_NEAR(overlay->color.a, 0.1f * (1 - 5.0f / 60), 1e-5f) << "fading at rate 5 per second";
  Frames(2);
  EXPECT_LT(overlay->color.a, 0.02f);
  player->TakeDamage(Hit(0));
  Frame();
  EXPECT_LT(overlay->color.a, 0.02f) << "no damage, no flash";
}

TEST_F(Hud, MessagesFadeInStayFadeOutAndJoinWhileFadingIn) {
  Text* line = hud->fadeText.get();
  EXPECT_EQ(line->color.a, 0.0f) << "hidden until a message comes";
  hud->ShowText("A");
  Frames(0.2f);
  EXPECT_GT(line->color.a, 0.0f);
  EXPECT_LT(line->color.a, 1.0f);
  hud->ShowText("B");
  Frame();
  EXPECT_EQ(line->text, "A\nB");
  EXPECT_EQ(line->color.a, 0.0f) << "the fade starts over from invisible";
  Frames(0.55f);
  EXPECT_EQ(line->color.a, 1.0f);
  Frames(1.9f);
  EXPECT_EQ(line->color.a, 1.0f) << "fully visible for 2 s";
  Frames(0.7f);
  EXPECT_EQ(line->color.a, 0.0f) << "and gone after its fade out";
}

TEST_F(Hud, AMessageOnATranslucentLabelStillEnds) {
  // Authored at 80 % alpha the label never reaches full alpha: the message ends on its timers.
  Engine::Reset();
  SetUp();
  hud->fadeText->color = Color(1, 1, 1, 0.8f);
  hud->startColor = Color(1, 1, 1, 0.8f);
  hud->ShowText("Control scheme changed to Mobile", 2, 0.5f);
  Frames(0.6f);
  EXPECT_FALSE(hud->fade);
  EXPECT_NEAR(hud->fadeText->color.a, 0.8f, 1e-5f);
  Frames(2.6f);
  EXPECT_EQ(hud->fadeText->color.a, 0.0f);
}

TEST_F(Hud, DeathShowsItsMessageAndTheDebugPanelFollowsTheMotorSetting) {
  player->TakeDamage(Hit(500));
  ASSERT_TRUE(player->isDead());
  EXPECT_EQ(hud->fadeText->text, "You are Dead!");
  EXPECT_FLOAT_EQ(hud->textDuration, 2.0f);
  EXPECT_FLOAT_EQ(hud->fadeDuration, 0.5f);

  player->debugWindow = true;
  Frame();
  EXPECT_TRUE(debugPanel->activeSelf());
  EXPECT_NE(hud->debugText->text.find("Health 0 / 100"), std::string::npos) << hud->debugText->text;
  EXPECT_EQ(hud->debugText->text, player->DebugInfo("")) << "the panel shows the motor's own status text";
  const std::string withNote = player->DebugInfo("ragdoll: off");
  EXPECT_EQ(withNote.substr(0, hud->debugText->text.size()), hud->debugText->text);
  EXPECT_EQ(withNote.substr(withNote.size() - 12), "ragdoll: off");
  player->debugWindow = false;
  Frame();
  EXPECT_FALSE(debugPanel->activeSelf());
}

TEST_F(Hud, ABoundDisplayThatGoesAwayHearsNoMore) {
  hud->Init(player);  // bound twice: one message per death
  Destroy(hud->gameObject());
  hud = nullptr;
  Engine::Frame(1.0f / 60);
  player->TakeDamage(Hit(500));  // would reach a destroyed display if it still listened
  EXPECT_TRUE(player->isDead());
}

}  // namespace

#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"

namespace {
// The display as authored: every part it drives is wired, and the flash takes no touches.
TEST(HudContent, TheStatusDisplayPrefabIsWiredToItsParts) {
  Engine::Reset();
  Assets::Clear();
  Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  LogCapture cap;
  std::string error;
  GameObject* t = Assets::LoadPrefab("prefabs/character/StatusDisplay.json", error);
  ASSERT_NE(t, nullptr) << error;
  GameObject* canvas = GameObject::Create("UI");
  RectTransform::Of(canvas);
  canvas->AddComponent<Canvas>();
  auto* hud = Instantiate(t, canvas->transform())->GetComponent<tHUDController>();
  ASSERT_NE(hud, nullptr);
  EXPECT_TRUE(hud->healthSlider && hud->staminaSlider && hud->damageImage && hud->fadeText && hud->debugPanel);
  EXPECT_FALSE(hud->damageImage->raycastTarget) << "the flash lies over the controls";
  EXPECT_FALSE(hud->debugPanel->activeSelf());
  Engine::Frame(1.0f / 60);
  EXPECT_TRUE(hud->debugText) << "found in the debug panel";
  EXPECT_EQ(hud->fadeText->color.a, 0.0f) << "the message line starts hidden";
  EXPECT_EQ(cap.Count(LogLevel::Error), 0);
  auto* player = GameObject::Create("Player")->AddComponent<skThirdPersonController>();
  Engine::Frame(1.0f / 60);
  hud->Init(player);
  EXPECT_FLOAT_EQ(hud->healthSlider->maxValue(), float(player->MaxHealth()));
  Engine::Reset();
}
}  // namespace

namespace {
// The display the character input finds: none until one is switched on, then that one, and
// none again once it is gone.
TEST(HudInstance, TheFirstDisplaySwitchedOnIsTheScenesDisplay) {
  Engine::Reset();
  GameObject* panel = GameObject::Create("OpenModeControl");
  panel->SetActive(false);
  GameObject* a = GameObject::Create("StatusDisplay");
  a->transform()->SetParent(panel->transform(), false);
  auto* first = a->AddComponent<tHUDController>();
  Engine::Frame(1.0f / 60);
  EXPECT_EQ(tHUDController::instance(), nullptr) << "its panel is off";
  panel->SetActive(true);
  auto* second = GameObject::Create("Another")->AddComponent<tHUDController>();
  Engine::Frame(1.0f / 60);
  EXPECT_EQ(tHUDController::instance(), first);
  Destroy(panel);
  Destroy(second->gameObject());
  Engine::Frame(1.0f / 60);
  EXPECT_EQ(tHUDController::instance(), nullptr);
  Engine::Reset();
}
}  // namespace
