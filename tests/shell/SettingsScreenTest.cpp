// The settings screen and the options behind it: each option survives a restart of the store
// and takes effect at once; bad stored values read safely; the panel's rows drive them by touch
// and by pad; reset brings back the defaults.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/prefs/GameOptions.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/content/Content.h"
#include "engine/ui/TouchLayout.h"
#include "shell/SettingsPanel.h"
#include "shell/TouchLayoutEditor.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SettingsScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    Input::Reset();
    EventSystem::current().Reset();
    AudioMixer::Reset();
    Screen::SetSize(1920, 1080);
    std::string pattern = testing::TempDir() + "settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ASSERT_TRUE(Prefs::Open(dir_.string()));
  }
  void TearDown() override {
    Prefs::Close();
    fs::remove_all(dir_);
  }
  /// What a later launch finds: the store closed (no Save) and opened again.
  void Relaunch() {
    Prefs::EndFrame();
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(dir_.string()));
    AudioMixer::Reset();
    GameOptions::Apply();
  }
  SettingsPanel* MakePanel() {
    GameObject* canvas = GameObject::Create("Canvas");
    RectTransform::Of(canvas);
    canvas->AddComponent<Canvas>();
    GameObject* go = GameObject::Create("SettingsPanel");
    go->transform()->SetParent(canvas->transform(), false);
    RectTransform* rt = RectTransform::Of(go);
    rt->SetAnchors(Vector2(0.0f), Vector2(1.0f));
    rt->SetSizeDelta(Vector2(0.0f));
    go->SetActive(false);
    auto* panel = go->AddComponent<SettingsPanel>();
    panel->Open();
    Frame();
    return panel;
  }
  /// The layout editor on a full-screen panel, opened on the street fight's controls.
  TouchLayoutEditor* MakeEditor() {
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
    GameObject* canvas = GameObject::Create("Canvas");
    RectTransform::Of(canvas);
    canvas->AddComponent<Canvas>();
    GameObject* go = GameObject::Create("TouchLayoutEditor");
    go->transform()->SetParent(canvas->transform(), false);
    RectTransform* rt = RectTransform::Of(go);
    rt->SetAnchors(Vector2(0.0f), Vector2(1.0f));
    rt->SetSizeDelta(Vector2(0.0f));
    go->AddComponent<Image>();
    go->SetActive(false);
    auto* editor = go->AddComponent<TouchLayoutEditor>();
    editor->Open();
    Frame();
    return editor;
  }
  /// A finger pressed at one window point, moved through the others and lifted at the last.
  static void Drag(std::initializer_list<Vector2> path) {
    const Vector2* last = nullptr;
    for (const Vector2& p : path) {
      Input::InjectTouch(0, last ? TouchPhase::Moved : TouchPhase::Began, p);
      Frame();
      last = &p;
    }
    Input::InjectTouch(0, TouchPhase::Ended, *last);
    Frame();
  }
  static Vector2 CentreOf(TouchLayout* l, const char* name) { return l->RectOf(l->IndexOf(name)).center(); }
  static void Frame() { Engine::Frame(1.0f / 60.0f); }
  static void Tap(GameObject* go) {
    Vector2 p;
    ASSERT_TRUE(EventSystem::ScreenPointOf(go, p)) << go->name;
    Input::InjectTouch(0, TouchPhase::Began, p);
    Frame();
    Input::InjectTouch(0, TouchPhase::Ended, p);
    Frame();
  }
  static void Pad(const char* button) {
    Input::InjectPadButton(button, true);
    Frame();
    Input::InjectPadButton(button, false);
    Frame();
  }
  fs::path dir_;
};

TEST_F(SettingsScreenTest, EachOptionSurvivesARelaunchAndTakesEffect) {
  struct Case {
    const char* what;
    std::function<void(PlayerOptions&)> change;
    std::function<void(const PlayerOptions&)> check;
  };
  const Case cases[] = {
      {"music volume", [](PlayerOptions& o) { o.musicVolume = 0.25f; },
       [](const PlayerOptions& o) {
         EXPECT_FLOAT_EQ(o.musicVolume, 0.25f);
         EXPECT_FLOAT_EQ(AudioMixer::GetGroupVolume("Music"), 0.25f);
         EXPECT_FLOAT_EQ(AudioMixer::GetGroupVolume("SFX"), 1.0f);
       }},
      {"effects volume", [](PlayerOptions& o) { o.effectsVolume = 0.0f; },
       [](const PlayerOptions& o) {
         EXPECT_FLOAT_EQ(o.effectsVolume, 0.0f);
         EXPECT_FLOAT_EQ(AudioMixer::GetGroupVolume("SFX"), 0.0f);
       }},
      {"vibration", [](PlayerOptions& o) { o.vibration = false; },
       [](const PlayerOptions& o) { EXPECT_FALSE(o.vibration); }},
      {"stick mode", [](PlayerOptions& o) { o.stickMode = StickMode::Floating; },
       [](const PlayerOptions& o) { EXPECT_EQ(o.stickMode, StickMode::Floating); }},
      {"left-handed", [](PlayerOptions& o) { o.leftHanded = true; },
       [](const PlayerOptions& o) { EXPECT_TRUE(o.leftHanded); }},
      {"input history", [](PlayerOptions& o) { o.showInputHistory = false; },
       [](const PlayerOptions& o) { EXPECT_FALSE(o.showInputHistory); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameOptions::ResetToDefaults();
    int heard = 0;
    ListenerId id = GameOptions::Changed().AddListener([&](const PlayerOptions&) { ++heard; });
    PlayerOptions o = GameOptions::Get();
    c.change(o);
    GameOptions::Set(o);
    GameOptions::Changed().RemoveListener(id);
    EXPECT_EQ(heard, 1) << "listeners hear every change at once";
    c.check(GameOptions::Get());
    Relaunch();
    c.check(GameOptions::Get());
    // Only the changed option is stored: the rest keep following their defaults.
    PlayerOptions stored = GameOptions::Get();
    c.change(stored);
    PlayerOptions expected;
    c.change(expected);
    EXPECT_EQ(stored, expected);
  }
}

TEST_F(SettingsScreenTest, BadStoredValuesReadAsTheNearestValidOneWithAWarning) {
  LogCapture log;
  Prefs::SetFloat(GameOptions::kMusicVolumeKey, 7.0f);
  Prefs::SetFloat(GameOptions::kEffectsVolumeKey, -2.0f);
  Prefs::SetInt(GameOptions::kStickModeKey, 9);
  Prefs::SetString(GameOptions::kVibrationKey, "yes");  // another type: the default
  PlayerOptions o = GameOptions::Get();
  EXPECT_FLOAT_EQ(o.musicVolume, 1.0f);
  EXPECT_FLOAT_EQ(o.effectsVolume, 0.0f);
  EXPECT_EQ(o.stickMode, StickMode::Fixed);
  EXPECT_TRUE(o.vibration);
  EXPECT_EQ(log.Count(LogLevel::Warning, GameOptions::kMusicVolumeKey), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, GameOptions::kStickModeKey), 1);
}

TEST_F(SettingsScreenTest, ThePanelsRowsChangeTheOptionsByTouchAndByPad) {
  SettingsPanel* panel = MakePanel();
  EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), panel->musicSlider()->gameObject())
      << "the pad starts on the first row";
  // The pad: left on the music slider turns the music down, on the mixer at once.
  Pad("DPadLeft");
  EXPECT_LT(GameOptions::Get().musicVolume, 1.0f);
  EXPECT_FLOAT_EQ(AudioMixer::GetGroupVolume("Music"), GameOptions::Get().musicVolume);
  EXPECT_FLOAT_EQ(panel->musicSlider()->value(), GameOptions::Get().musicVolume);


  Tap(panel->button("Vibration")->gameObject());
  Tap(panel->button("LeftHanded")->gameObject());
  Tap(panel->button("StickMode")->gameObject());
  PlayerOptions o = GameOptions::Get();
  EXPECT_FALSE(o.vibration);
  EXPECT_TRUE(o.leftHanded);
  EXPECT_EQ(o.stickMode, StickMode::Floating);
  auto label = [&](const char* row) {
    return panel->button(row)->transform()->Find("Text")->gameObject()->GetComponent<Text>()->text;
  };
  EXPECT_EQ(label("Vibration"), "VIBRATION: OFF");
  EXPECT_EQ(label("StickMode"), "STICK: FLOATING");

  Tap(panel->button("ResetDefaults")->gameObject());
  EXPECT_EQ(GameOptions::Get(), PlayerOptions());
  EXPECT_FLOAT_EQ(panel->musicSlider()->value(), 1.0f) << "the rows show the defaults again";
  EXPECT_EQ(label("Vibration"), "VIBRATION: ON");

  Tap(panel->button("Back")->gameObject());
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(SettingsScreenTest, PrivacyAndLayoutEntriesCallTheScenesHandlersOrSayTheyAreMissing) {
  SettingsPanel* panel = MakePanel();
  LogCapture log;
  Tap(panel->button("Privacy")->gameObject());
  EXPECT_EQ(log.Count(LogLevel::Warning, "no privacy choices"), 1);
  int asked = 0;
  panel->onPrivacy.AddListener([&] { ++asked; });
  Tap(panel->button("Privacy")->gameObject());
  EXPECT_EQ(asked, 1);
}

// Layout units are pixels here (1920 x 1080): a window point is (x, 1080 - y).
TEST_F(SettingsScreenTest, TheLayoutEditorMovesAControlByDragKeepsItOffTheOthersAndResets) {
  TouchLayoutEditor* editor = MakeEditor();
  TouchLayout* l = editor->layout();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->layoutName, "StreetFight");
  const Vector2 authored = CentreOf(l, "Punch");
  const Vector2 kick = CentreOf(l, "Kick");

  Drag({{authored.x, 1080 - authored.y}, {1300, 650}, {1000, 600}});
  EXPECT_NEAR(CentreOf(l, "Punch").x, 1000, 1e-2f);
  EXPECT_NEAR(CentreOf(l, "Punch").y, 480, 1e-2f);
  EXPECT_EQ(editor->selected(), l->IndexOf("Punch"));
  EXPECT_TRUE(Prefs::HasKey(l->StoreKey())) << "stored when the finger lifts";

  // Dragged across the kick button: it stops at the last free place and does not jump onto it.
  Drag({{1000, 600}, {kick.x - 250, 1080 - (kick.y + 150)}, {kick.x, 1080 - kick.y}});
  EXPECT_FALSE(l->RectOf(l->IndexOf("Punch")).Overlaps(l->RectOf(l->IndexOf("Kick"))));
  EXPECT_NEAR(CentreOf(l, "Punch").x, kick.x - 250, 1e-2f);
  EXPECT_NEAR(CentreOf(l, "Punch").y, kick.y + 150, 1e-2f);

  // The size slider grows the control last touched; the opacity slider fades them all.
  editor->sizeSlider()->SetValue(0.8f);
  EXPECT_NEAR(l->RectOf(l->IndexOf("Punch")).width, 210 * 0.8f, 1e-2f);
  editor->opacitySlider()->SetValue(0.5f);
  EXPECT_FLOAT_EQ(l->opacity(), 0.5f);

  Tap(editor->button("Reset")->gameObject());
  EXPECT_NEAR(CentreOf(l, "Punch").x, authored.x, 1e-2f);
  EXPECT_FLOAT_EQ(l->opacity(), 1.0f);
  EXPECT_FALSE(Prefs::HasKey(l->StoreKey()));

  Tap(editor->button("Mode")->gameObject());
  ASSERT_NE(editor->layout(), nullptr);
  EXPECT_EQ(editor->layout()->layoutName, "OpenMode") << "the open mode's controls, by the same layout code";
  Tap(editor->button("Done")->gameObject());
  EXPECT_FALSE(editor->gameObject()->activeSelf());
}

// The same edits with a pad or keys: the toolbar's last row picks a control, the arrows or the
// stick move it at the editor's pace (on real time), the shoulder buttons size it, and it keeps
// the drag's rules: inside the screen and under the banner strip, never on another control.
TEST_F(SettingsScreenTest, TheLayoutEditorMovesAndSizesAControlByPadOrKeysUnderTheDragsRules) {
  TouchLayoutEditor* editor = MakeEditor();
  TouchLayout* l = editor->layout();
  ASSERT_NE(l, nullptr);
  EventSystem& es = EventSystem::current();
  auto hold = [](const char* key, int frames) {
    Input::InjectKey(key, true);
    for (int i = 0; i < frames; ++i) Frame();
    Input::InjectKey(key, false);
    Frame();
  };
  std::vector<Vector2> before;
  for (int i = 0; i < int(l->controls().size()); ++i) before.push_back(l->RectOf(i).center());
  for (int i = 0; i < 3; ++i) {
    Pad("DPadDown");
    for (int f = 0; f < 6; ++f) Frame();  // the pad's navigation takes one step a tenth of a second
  }
  ASSERT_EQ(es.currentSelectedGameObject(), editor->padPick()->gameObject()) << "down the toolbar to the pick row";
  EXPECT_TRUE(editor->padMoving());
  const int first = editor->selected();
  ASSERT_GE(first, 0) << "a control is picked at once";
  const Vector2 start = l->RectOf(first).center();
  EXPECT_EQ(start, before[size_t(first)]) << "the press that reached the row moves nothing";

  // Half a second of the up arrow: the editor's pace, and stored once the key is let go.
  hold("UpArrow", 30);
  EXPECT_NEAR(l->RectOf(first).center().y - start.y, TouchLayoutEditor::kPadSpeed * 0.5f, 1.0f);
  EXPECT_NEAR(l->RectOf(first).center().x, start.x, 1e-2f);
  EXPECT_EQ(es.currentSelectedGameObject(), editor->padPick()->gameObject()) << "the arrows move the control, not the focus";
  EXPECT_TRUE(Prefs::HasKey(l->StoreKey()));
  // Held on, it stops under the banner strip and at the screen's edge.
  hold("UpArrow", 240);
  hold("LeftArrow", 240);
  const Rect bounds = l->Bounds();
  EXPECT_NEAR(l->RectOf(first).yMax(), bounds.yMax(), 1.0f);
  EXPECT_NEAR(l->RectOf(first).xMin(), bounds.xMin(), 1.0f);

  // Confirm picks the next control; the shoulders size it, in steps, within the size range.
  Pad("A");
  const int second = editor->selected();
  EXPECT_NE(second, first);
  const float scale = l->controls()[size_t(second)].scale;
  Pad("LB");
  EXPECT_NEAR(l->controls()[size_t(second)].scale, scale - TouchLayoutEditor::kPadSizeStep, 1e-4f);
  EXPECT_NEAR(editor->sizeSlider()->value(), scale - TouchLayoutEditor::kPadSizeStep, 1e-4f) << "the slider follows";
  for (int i = 0; i < 12; ++i) Pad("LB");
  EXPECT_NEAR(l->controls()[size_t(second)].scale, TouchLayout::kMinScale, 1e-4f);

  // Pushed with the stick at every other control in turn: it slides or stops, never overlaps.
  for (int other = 0; other < int(l->controls().size()); ++other) {
    if (other == second || !l->controls()[size_t(other)].editable) continue;
    Vector2 to = l->RectOf(other).center() - l->RectOf(second).center();
    Input::InjectPadAxis("LeftAnalogHorizontal", to.x / std::max(std::fabs(to.x), std::fabs(to.y)));
    Input::InjectPadAxis("LeftAnalogVertical", to.y / std::max(std::fabs(to.x), std::fabs(to.y)));
    for (int i = 0; i < 120; ++i) {
      Frame();
      for (int c = 0; c < int(l->controls().size()); ++c) {
        if (c != second && l->controls()[size_t(c)].editable) {
          ASSERT_FALSE(l->RectOf(second).Overlaps(l->RectOf(c))) << l->controls()[size_t(c)].name;
        }
      }
    }
    Input::InjectPadAxis("LeftAnalogHorizontal", 0.0f);
    Input::InjectPadAxis("LeftAnalogVertical", 0.0f);
    Frame();
  }

  // Back: to the toolbar, the layout stored; back again closes the editor.
  Pad("B");
  EXPECT_EQ(es.currentSelectedGameObject(), editor->button("Mode")->gameObject());
  EXPECT_FALSE(editor->padMoving());
  EXPECT_TRUE(editor->gameObject()->activeSelf());
  const std::string stored = Prefs::GetString(l->StoreKey());
  Relaunch();
  EXPECT_EQ(Prefs::GetString(l->StoreKey()), stored) << "every move was stored";
  Pad("B");
  EXPECT_FALSE(editor->gameObject()->activeSelf());
}

}  // namespace
