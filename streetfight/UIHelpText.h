#pragma once
/// The controls, shown at a level start for the device in use, then sliding up out of view.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

class UIHelpText : public engine::Behaviour {
  COMPONENT(UIHelpText, engine::Behaviour)
public:
  float MenuDisplayTime = 7.0f;  ///< s shown before sliding away
  float LerpTime = 2.0f;         ///< s of the slide
  bool DestroyOnFinish = true;   ///< destroy the panel once it is out of view
  engine::Ref<engine::Text> helpText;  ///< receives the text for the device in use
  std::string TouchText;         ///< touch controls
  std::string KeyboardText;      ///< keyboard, once a key is used
  std::string PadText;           ///< a connected gamepad
  FIELDS(MenuDisplayTime, LerpTime, DestroyOnFinish, helpText, TouchText, KeyboardText, PadText)

  void Start() override;
  /// A key press while the help shows switches it to the keyboard's controls.
  void Update() override;

private:
  engine::Routine Hide(float displayTime);
  void Show(const std::string& text);
  bool keyboard_ = false;
};
