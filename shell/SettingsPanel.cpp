#include "shell/SettingsPanel.h"

#include "engine/core/Debug.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

REGISTER_COMPONENT(SettingsPanel)

namespace {

const Color kRowColour{0.91f, 0.64f, 0.09f, 1.0f};  // the menus' amber buttons
const Color kInk{0.106f, 0.106f, 0.106f, 1.0f};
const Vector2 kRowSize{640.0f, 96.0f};
constexpr float kTop = 190.0f;    // canvas units above the centre: below the title, clear of the banner strip
constexpr float kStep = 108.0f;   // row pitch
constexpr float kLeft = -360.0f;  // the options column
constexpr float kRight = 380.0f;  // the actions column

GameObject* Box(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 at, Vector2 size) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  RectTransform* rt = RectTransform::Of(go);
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetPivot(Vector2(0.5f));
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(at);
  return go;
}

Text* Label(Transform* parent, const std::string& text, int size, Color colour) {
  GameObject* go = Box("Text", parent, Vector2(0.0f), Vector2(1.0f), Vector2(0.0f), Vector2(0.0f));
  auto* t = go->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = colour;
  t->alignment = TextAnchor::MiddleCenter;
  t->fontStyle = FontStyle::Bold;
  return t;
}

std::string OnOff(bool on) { return on ? "ON" : "OFF"; }

}  // namespace

void SettingsPanel::Awake() { Build(); }

void SettingsPanel::OnEnable() {
  changed_ = GameOptions::Changed().AddListener([this](const PlayerOptions& o) { Refresh(o); });
  Refresh(GameOptions::Get());
}

void SettingsPanel::OnDisable() { GameOptions::Changed().RemoveListener(changed_); }

void SettingsPanel::Build() {
  if (built_) return;
  built_ = true;
  Transform* root = transform();
  GameObject* title = Box("Title", root, Vector2(0.5f), Vector2(0.5f), Vector2(0.0f, kTop + 110.0f), Vector2(1200, 110));
  Label(title->transform(), "SETTINGS", 80, Color::White());

  music_ = Ref<Slider>(MakeSlider("MusicVolume", "MUSIC", Vector2(kLeft, kTop)));
  effects_ = Ref<Slider>(MakeSlider("EffectsVolume", "EFFECTS", Vector2(kLeft, kTop - kStep)));
  music_->onValueChanged.AddListener([this](float v) { SetMusicVolume(v); });
  effects_->onValueChanged.AddListener([this](float v) { SetEffectsVolume(v); });

  struct Row {
    const char* name;
    void (SettingsPanel::*op)();
    Vector2 at;
  };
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
    Button* b = MakeButton(r.name, "", r.at, kRowSize);
    b->onClick.AddListener(this, r.op);
  }
  SetLabel("TouchLayout", "TOUCH LAYOUT");
  SetLabel("Privacy", "PRIVACY");
  SetLabel("ResetDefaults", "RESET TO DEFAULTS");
  SetLabel("Back", "BACK");
}

Slider* SettingsPanel::MakeSlider(const char* name, const char* label, Vector2 at) {
  GameObject* row = Box(name, transform(), Vector2(0.5f), Vector2(0.5f), at, kRowSize);
  row->AddComponent<Image>()->color = Color(0.0f, 0.0f, 0.0f, 0.0f);
  GameObject* caption = Box("Caption", row->transform(), Vector2(0.0f, 0.5f), Vector2(0.0f, 0.5f), Vector2(110, 0),
                            Vector2(220, 96));
  Label(caption->transform(), label, 40, Color::White());
  GameObject* bar = Box("Bar", row->transform(), Vector2(0.0f, 0.5f), Vector2(0.0f, 0.5f), Vector2(430, 0),
                        Vector2(380, 28));
  bar->AddComponent<Image>()->color = Color(1.0f, 1.0f, 1.0f, 0.35f);
  GameObject* fill = Box("Fill", bar->transform(), Vector2(0.0f), Vector2(1.0f), Vector2(0.0f), Vector2(0.0f));
  fill->AddComponent<Image>()->color = kRowColour;
  fill->GetComponent<Image>()->raycastTarget = false;
  GameObject* handle = Box("Handle", bar->transform(), Vector2(0.0f), Vector2(0.0f, 1.0f), Vector2(0.0f),
                           Vector2(44, 40));
  handle->AddComponent<Image>()->color = Color::White();
  auto* s = row->AddComponent<Slider>();
  s->fillRect = Ref<RectTransform>(RectTransform::Find(fill));
  s->handleRect = Ref<RectTransform>(RectTransform::Find(handle));
  s->targetGraphic = Ref<Graphic>(handle->GetComponent<Image>());
  s->colors.selectedColor = kRowColour;
  s->colors.highlightedColor = kRowColour;
  return s;
}

Button* SettingsPanel::MakeButton(const char* name, const char* label, Vector2 at, Vector2 size) {
  GameObject* go = Box(name, transform(), Vector2(0.5f), Vector2(0.5f), at, size);
  go->AddComponent<Image>()->color = kRowColour;
  auto* b = go->AddComponent<Button>();
  // The pad's selection shows as a light row.
  b->colors.selectedColor = Color(1.0f, 0.93f, 0.75f, 1.0f);
  b->colors.highlightedColor = b->colors.selectedColor;
  Label(go->transform(), label, 40, kInk);
  return b;
}

Button* SettingsPanel::button(const std::string& name) const {
  Transform* t = transform()->Find(name);
  return t ? t->gameObject()->GetComponent<Button>() : nullptr;
}

void SettingsPanel::SetLabel(const char* name, const std::string& text) {
  if (Button* b = button(name))
    if (Transform* t = b->transform()->Find("Text"))
      if (auto* label = t->gameObject()->GetComponent<Text>()) label->text = text;
}

void SettingsPanel::Refresh(const PlayerOptions& o) {
  if (!built_) return;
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
  if (music_) EventSystem::current().SetSelectedGameObject(music_->gameObject());
}

void SettingsPanel::Close() {
  if (EventSystem::current().currentSelectedGameObject() &&
      EventSystem::current().currentSelectedGameObject()->transform()->IsChildOf(transform()))
    EventSystem::current().SetSelectedGameObject(nullptr);
  gameObject()->SetActive(false);
  onClosed.Invoke();
}

void SettingsPanel::SetMusicVolume(float volume) {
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
  if (onPrivacy.ListenerCount() == 0) Debug::LogWarning("Settings: no privacy choices in this scene");
  onPrivacy.Invoke();
}

void SettingsPanel::OnTapTouchLayout() {
  if (onTouchLayout.ListenerCount() == 0) Debug::LogWarning("Settings: no touch layout editor in this scene");
  onTouchLayout.Invoke();
}

void SettingsPanel::ResetToDefaults() { GameOptions::ResetToDefaults(); }
