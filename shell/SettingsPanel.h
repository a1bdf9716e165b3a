#pragma once
/// The settings screen, reached from the main menu and the pause panel: music and effects
/// volume, vibration, the stick's mode, the left-handed layout, the input history strip, the
/// touch layout editor, the privacy choices and a reset to the defaults. Each change is stored
/// and takes effect at once (GameOptions). Its rows are made when it first opens, under this
/// object, which should cover the canvas.
#include <string>

#include "engine/core/EventList.h"
#include "engine/prefs/GameOptions.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class SettingsPanel : public engine::Behaviour, public engine::ICancelHandler {
  COMPONENT(SettingsPanel, engine::Behaviour)
public:
  /// The privacy entry: the scene's consent re-open call.
  engine::EventList<> onPrivacy;
  /// The touch layout entry: the scene's layout editor.
  engine::EventList<> onTouchLayout;
  /// After the panel closed (the opener selects its own button again).
  engine::EventList<> onClosed;
  FIELDS(onPrivacy, onTouchLayout, onClosed)

  /// Shows the panel with its first row selected, its rows showing the stored options.
  void Open();
  /// Hides it.
  void Close();
  void SetMusicVolume(float volume);
  void SetEffectsVolume(float volume);
  void ToggleVibration();
  void ToggleStickMode();
  void ToggleLeftHanded();
  void ToggleInputHistory();
  void OnTapPrivacy();
  void OnTapTouchLayout();
  void ResetToDefaults();
  OPERATIONS(Open, Close, ToggleVibration, ToggleStickMode, ToggleLeftHanded, ToggleInputHistory, OnTapPrivacy,
             OnTapTouchLayout, ResetToDefaults)

public:

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Back (Escape, pad B) on any row closes the panel.
  void OnCancel(engine::BaseEventData& e) override;

  /// The rows, for tests and the pad: named after what they change.
  engine::Slider* musicSlider() const { return music_.get(); }
  engine::Slider* effectsSlider() const { return effects_.get(); }
  engine::Button* button(const std::string& name) const;

private:
  void Build();
  void Refresh(const engine::PlayerOptions& o);
  void SetLabel(const char* button, const std::string& text);

  engine::Ref<engine::Slider> music_;
  engine::Ref<engine::Slider> effects_;
  engine::ListenerId changed_{};
  bool built_ = false;
};
