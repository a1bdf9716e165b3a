// The open-mode touch controls as authored, on a 1280x720 screen, driven by scripted touches in
// reference-canvas pixels (the `--input` touch path): every button holds its virtual name where
// it is drawn, the stick floats on the left half, the look pad turns on the right half, and the
// strip along the top is left alone.
#include <gtest/gtest.h>

#include <cmath>

#include "app/InputInjection.h"
#include "engine/content/Assets.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "opponents/PlayerAttackHandler.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TouchStick.h"

using namespace engine;

namespace {

class TouchControlsTemplateTest : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Input::Reset();
    EventSystem::current().Reset();
    Assets::Clear();
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
    Screen::SetSize(1280, 720);
    GameObject* canvas = GameObject::Create("UI");
    RectTransform::Of(canvas);
    canvas->AddComponent<Canvas>();
    std::string error;
    GameObject* t = Assets::LoadPrefab("prefabs/character/TouchControls.json", error);
    ASSERT_NE(t, nullptr) << error;
    controls = Instantiate(t, canvas->transform());
    ASSERT_NE(controls, nullptr);
    Frame();
  }
  void TearDown() override { EXPECT_EQ(cap.Count(LogLevel::Error), 0); }
  static void Frame() { Engine::Frame(1.0f / 60.0f); }
  static void Touch(int id, const char* phase, Vector2 ref) {
    std::string error;
    ASSERT_TRUE(app::InjectTouch(id, phase, ref.x, ref.y, error)) << error;
  }
  /// The centre of a control in reference pixels from the top left, where a script touches it.
  Vector2 RefPointOf(const char* name) {
    Transform* t = controls->transform()->Find(name);
    Vector2 window;
    EXPECT_TRUE(t && EventSystem::ScreenPointOf(t->gameObject(), window)) << name;
    return window * (1920.0f / float(Screen::width));
  }

  LogCapture cap;
  GameObject* controls = nullptr;
};

TEST_F(TouchControlsTemplateTest, EveryButtonHoldsItsNameWhereItIsDrawn) {
  struct Named {
    const char* object;
    const char* button;
  };
  // The attack button holds no virtual button: its presses go to the attack handler, which
  // runs to the targeted enemy or strikes (see the lock-on tests).
  const Named buttons[] = {{"StrongAttack", "RT"}, {"Block", "LB"},  {"Jump", "X"},
                           {"Roll", "B"},      {"Crouch", "Y"},        {"LockOn", "LockOn"},
                           {"Sprint", "LeftStickClick"}};
  Transform* attack = controls->transform()->Find("Attack");
  EXPECT_TRUE(attack && attack->gameObject()->GetComponent<PlayerAttackHandler>());
  for (const Named& b : buttons) {
    Vector2 at = RefPointOf(b.object);
    EXPECT_GT(at.y, 300.0f) << b.object << " sits under the thumbs, below the top strip";
    Touch(7, "down", at);
    Frame();
    for (const Named& other : buttons)
      EXPECT_EQ(VirtualInput::GetButton(other.button), &other == &b) << "touching " << b.object << ": " << other.button;
    if (std::string(b.button) == "RT") {
      EXPECT_FLOAT_EQ(VirtualInput::GetAxis("RT"), 1.0f) << "the trigger also reads as an axis";
    }
    EXPECT_EQ(VirtualInput::GetAxis("Mouse X"), 0.0f) << b.object << " is above the look pad";
    Touch(7, "up", at);
    Frame();
    EXPECT_FALSE(VirtualInput::GetButton(b.button)) << b.object;
  }
}

TEST_F(TouchControlsTemplateTest, StickLooksAndButtonTogetherAndTheTopStripIsFree) {
  // The left thumb lands in open ground on the left half, the right thumb drags the view, and a
  // third finger holds jump.
  Touch(1, "down", {700, 500});
  Touch(2, "down", {1200, 450});
  Touch(3, "down", RefPointOf("Jump"));
  Frame();
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(VirtualInput::GetAxis("Vertical"), 0.0f) << "the stick centres where the thumb lands";
  Touch(1, "move", {700, 390});  // up the screen
  Touch(2, "move", {1260, 450});
  Frame();
  auto* stick = controls->GetComponentInChildren<TouchStick>();
  ASSERT_NE(stick, nullptr);
  EXPECT_NEAR(VirtualInput::GetAxis("Vertical"), 1.0f, 1e-3f) << "110 up is the full radius";
  EXPECT_NEAR(VirtualInput::GetAxis("Horizontal"), 0.0f, 1e-3f);
  EXPECT_NEAR(VirtualInput::GetAxis("Mouse X"), 6.0f, 0.05f) << "60 reference pixels, as a mouse reads";
  EXPECT_TRUE(VirtualInput::GetButton("X"));
  Touch(1, "up", {700, 390});
  Touch(2, "up", {1260, 450});
  Touch(3, "up", RefPointOf("Jump"));
  Frame();
  EXPECT_EQ(VirtualInput::GetAxis("Vertical"), 0.0f);
  EXPECT_FALSE(VirtualInput::GetButton("X"));

  // A drag along the top strip (banner, map, pause) neither looks nor walks.
  Touch(4, "down", {400, 120});
  Touch(5, "down", {1300, 120});
  Frame();
  Touch(4, "move", {500, 120});
  Touch(5, "move", {1400, 120});
  Frame();
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(VirtualInput::GetAxis("Mouse X"), 0.0f);
  EXPECT_FALSE(stick->held());
}

}  // namespace
