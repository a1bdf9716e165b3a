/*
 * Builds the settings rows once and keeps them in step with GameOptions. A setter or toggle copies
 * the current options, alters one field and hands the copy to GameOptions::Set. While the panel is
 * enabled, a listener on Changed rewrites the rows through Refresh. The privacy and touch layout
 * rows just raise events, so the scene decides what answers them. The Back row and the cancel key
 * both end in Close.
 */
#include "shell/SettingsPanel.h"

#include "engine/core/Debug.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "shell/MenuWidgets.h"

using namespace engine;

REGISTER_COMPONENT(SettingsPanel)

namespace {

const Vector2 kRowSize{640.0f, 96.0f};
constexpr float kTop = 190.0f;    // canvas units above the centre: below the title, clear of the banner strip
// Rows are 96 high, so a pitch of 108 leaves a gap of 12.
constexpr float kStep = 108.0f;   // row pitch
// With rows 640 wide this column spans -680 to -40 and the other 60 to 700.
constexpr float kLeft = -360.0f;  // the options column
constexpr float kRight = 380.0f;  // the actions column

std::string OnOff(bool on) { return on ? "ON" : "OFF"; }

}  // namespace

void SettingsPanel::Awake() { Build(); }

void SettingsPanel::OnEnable() {
  changed_ = GameOptions::Changed().AddListener([this](const PlayerOptions& o) { Refresh(o); });
  // Options may have changed while the panel was hidden and not listening.
  Refresh(GameOptions::Get());
}

void SettingsPanel::OnDisable() { GameOptions::Changed().RemoveListener(changed_); }

void SettingsPanel::Build() {
  // Both Awake and Open call this; the flag prevents a second set of rows.
  if (built_) return;
  built_ = true;
  Transform* root = transform();
  GameObject* title =
      MenuWidgets::Box("Title", root, Vector2(0.5f), Vector2(0.5f), Vector2(0.0f, kTop + 110.0f), Vector2(1200, 110));
  MenuWidgets::Label(title->transform(), "SETTINGS", 80, Color::White());

  music_ = Ref<Slider>(MenuWidgets::MakeSlider("MusicVolume", root, "MUSIC", Vector2(kLeft, kTop), kRowSize));
  effects_ = Ref<Slider>(MenuWidgets::MakeSlider("EffectsVolume", root, "EFFECTS", Vector2(kLeft, kTop - kStep), kRowSize));
  music_->onValueChanged.AddListener([this](float v) { SetMusicVolume(v); });
  effects_->onValueChanged.AddListener([this](float v) { SetEffectsVolume(v); });

  struct Row {
    const char* name;
    void (SettingsPanel::*op)();
    Vector2 at;
  };
  // The names double as lookup keys for button() and SetLabel, so a renamed row must be renamed
  // there too. Back sits at 190 - 5 * 108 = -350, level with the last option.
  const Row rows[] = {
      {"Vibration", &SettingsPanel::ToggleVibration, {kLeft, kTop - 2 * kStep}},
      {"StickMode", &SettingsPanel::ToggleStickMode, {kLeft, kTop - 3 * kStep}},
      {"LeftHanded", &SettingsPanel::ToggleLeftHanded, {kLeft, kTop - 4 * kStep}},
      {"InputHistory", &SettingsPanel::ToggleInputHistory, {kLeft, kTop - 5 * kStep}},
      {"TouchLayout", &SettingsPanel::OnTapTouchLayout, {kRight, kTop}},
      {"Privacy", &SettingsPanel::OnTapPrivacy, {kRight, kTop - kStep}},
      {"ResetDefaults", &SettingsPanel::ResetToDefaults, {kRight, kTop - 2 * kStep}},
      {"Back", &SettingsPanel::Close, {kRight, kTop - 5 * kStep}},
  };
  for (const Row& r : rows) {
    // Labels start empty: the fixed ones are set below, and the toggles get theirs from Refresh
    // because their text depends on the state.
    Button* b = MenuWidgets::MakeButton(r.name, root, "", r.at, kRowSize);
    b->onClick.AddListener(this, r.op);
  }
  // Finds the buttons by name, so it must follow the loop that makes them. The columns differ in
  // length: right from InputHistory (row 5) lands on Back (row 3), while left from Back lands on
  // StickMode.
  MenuWidgets::LinkColumns({{music_.get(), effects_.get(), button("Vibration"), button("StickMode"),
                             button("LeftHanded"), button("InputHistory")},
                            {button("TouchLayout"), button("Privacy"), button("ResetDefaults"), button("Back")}});
  SetLabel("TouchLayout", "TOUCH LAYOUT");
  SetLabel("Privacy", "PRIVACY");
  SetLabel("ResetDefaults", "RESET TO DEFAULTS");
  SetLabel("Back", "BACK");
}

Button* SettingsPanel::button(const std::string& name) const {
  Transform* t = transform()->Find(name);
  return t ? t->gameObject()->GetComponent<Button>() : nullptr;
}

void SettingsPanel::SetLabel(const char* name, const std::string& text) {
  if (Text* label = MenuWidgets::LabelOf(button(name))) label->text = text;
}

void SettingsPanel::Refresh(const PlayerOptions& o) {
  if (!built_) return;
  // A notifying set would call SetMusicVolume and store the options again from inside their own
  // change callback.
  if (music_) music_->SetValueWithoutNotify(o.musicVolume);
  if (effects_) effects_->SetValueWithoutNotify(o.effectsVolume);
  SetLabel("Vibration", "VIBRATION: " + OnOff(o.vibration));
  SetLabel("StickMode", std::string("STICK: ") + (o.stickMode == StickMode::Floating ? "FLOATING" : "FIXED"));
  SetLabel("LeftHanded", "LEFT-HANDED: " + OnOff(o.leftHanded));
  SetLabel("InputHistory", "INPUT HISTORY: " + OnOff(o.showInputHistory));
}

void SettingsPanel::Open() {
  gameObject()->SetActive(true);
  Build();
  Refresh(GameOptions::Get());
  // Gives the pad a row to start from; music_ is filled by Build, so this comes after it.
  if (music_) EventSystem::current().SetSelectedGameObject(music_->gameObject());
}

void SettingsPanel::Close() {
  // Clears the selection only if it lies inside this panel, so focus held elsewhere is kept.
  if (EventSystem::current().currentSelectedGameObject() &&
      EventSystem::current().currentSelectedGameObject()->transform()->IsChildOf(transform()))
    EventSystem::current().SetSelectedGameObject(nullptr);
  gameObject()->SetActive(false);
  // Raised last, so a button the opener selects in response is not cleared by the step above.
  onClosed.Invoke();
}

void SettingsPanel::SetMusicVolume(float volume) {
  // Set takes the whole options object, so starting from the current one keeps the other settings.
  PlayerOptions o = GameOptions::Get();
  o.musicVolume = volume;
  GameOptions::Set(o);
}

void SettingsPanel::SetEffectsVolume(float volume) {
  PlayerOptions o = GameOptions::Get();
  o.effectsVolume = volume;
  GameOptions::Set(o);
}

void SettingsPanel::ToggleVibration() {
  PlayerOptions o = GameOptions::Get();
  o.vibration = !o.vibration;
  GameOptions::Set(o);
}

void SettingsPanel::ToggleStickMode() {
  PlayerOptions o = GameOptions::Get();
  o.stickMode = o.stickMode == StickMode::Fixed ? StickMode::Floating : StickMode::Fixed;
  GameOptions::Set(o);
}

void SettingsPanel::ToggleLeftHanded() {
  PlayerOptions o = GameOptions::Get();
  o.leftHanded = !o.leftHanded;
  GameOptions::Set(o);
}

void SettingsPanel::ToggleInputHistory() {
  PlayerOptions o = GameOptions::Get();
  o.showInputHistory = !o.showInputHistory;
  GameOptions::Set(o);
}

void SettingsPanel::OnTapPrivacy() {
  // The warning does not stop the call; with no listeners the event simply reaches nobody.
  if (onPrivacy.ListenerCount() == 0) Debug::LogWarning("Settings: no privacy choices in this scene");
  onPrivacy.Invoke();
}

void SettingsPanel::OnTapTouchLayout() {
  if (onTouchLayout.ListenerCount() == 0) Debug::LogWarning("Settings: no touch layout editor in this scene");
  onTouchLayout.Invoke();
}

// The rows are not touched here; they are rewritten when Changed fires.
void SettingsPanel::ResetToDefaults() { GameOptions::ResetToDefaults(); }

void SettingsPanel::OnCancel(BaseEventData&) { Close(); }
