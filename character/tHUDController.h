#pragma once
/// The open-mode player's status display: health and stamina bars that glide towards the
/// character's values, a damage flash over the screen when it is hit, one line of fading
/// messages ("You are Dead!", the control-scheme changes) and a debug panel with the motor's
/// state. Placed once in the scene's user interface; the character input finds it (instance),
/// binds it to the player (Init) and updates it every frame (UpdateHUD).
#include <memory>
#include <string>

#include "character/tDamage.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Tarnell::tCharacterController {

class tThirdPersonMotor;

class tHUDController : public engine::Behaviour {
  COMPONENT(tHUDController, engine::Behaviour)
public:
  engine::Ref<engine::Slider> healthSlider;
  float healthSliderMaxValueSmooth = 10;   ///< 1/s, the bar's maximum follows the maximum health
  float healthSliderValueSmooth = 10;      ///< 1/s, the bar follows the health
  engine::Ref<engine::Slider> staminaSlider;
  float staminaSliderMaxValueSmooth = 10;  ///< 1/s
  float staminaSliderValueSmooth = 100;    ///< 1/s
  engine::Ref<engine::Image> damageImage;  ///< full-screen damage overlay
  float flashSpeed = 5;                    ///< 1/s, fade-out of the overlay
  engine::Color flashColour{1, 0, 0, 0.1f};  ///< the overlay at the moment of a hit
  bool damaged = false;                    ///< a hit arrived since the last update
  bool controllerInput = false;            ///< the control scheme changed (nothing reads it)
  engine::Ref<engine::Image> displayControls;  ///< control-scheme picture, switched off on every update
  std::shared_ptr<engine::Texture2D> joystickControls, keyboardControls;
  engine::Ref<engine::GameObject> debugPanel;
  engine::Ref<engine::Text> debugText;     ///< found in the debug panel at first frame when empty
  engine::Ref<engine::Text> fadeText;      ///< the message line
  float textDuration = 0;                  ///< s a message stays fully visible
  float fadeDuration = 0;                  ///< s of fade in and of fade out
  float durationTimer = 0;                 ///< s the message has been fully visible
  float timer = 0;                         ///< fade progress 0..1
  engine::Color startColor{1, 1, 1, 1};    ///< the visible message colour (the label's, at first frame)
  engine::Color endColor{1, 1, 1, 0};      ///< the invisible one (alpha forced to 0)
  bool fade = false;                       ///< a message is fading in
  FIELDS(healthSlider, healthSliderMaxValueSmooth, healthSliderValueSmooth, staminaSlider,
         staminaSliderMaxValueSmooth, staminaSliderValueSmooth, damageImage, flashSpeed, flashColour, damaged,
         controllerInput, displayControls, joystickControls, keyboardControls, debugPanel, debugText, fadeText,
         textDuration, fadeDuration, durationTimer, timer, startColor, endColor, fade)

  /// The scene's display: the first one switched on (no scene search, so asking every frame
  /// while the display's panel is still off costs nothing); nullptr when there is none.
  static tHUDController* instance();

  /// Becomes the scene's display when there is none yet.
  void OnEnable() override;
  /// First frame: prepares the message line and finds the debug text.
  void Start() override;
  void OnDestroy() override;
  /// Binds the display to the player: its death and damage events, its bars' ranges.
  void Init(tThirdPersonMotor* controller);
  /// One update: debug panel, bars, controls picture, damage overlay, message fade.
  virtual void UpdateHUD(tThirdPersonMotor* controller);
  /// A message for 2 s with 0.5 s fades.
  void ShowText(const std::string& message);
  /// A message for `textTime` s with `fadeTime` s fades; while one is fading in, it is added on
  /// a new line and the fade starts over.
  void ShowText(const std::string& message, float textTime, float fadeTime);
  void ShowDamageSprite();
  /// The damage listener.
  void EnableDamageSprite(const tDamage& damage);
  /// The death listener.
  void OnDead(engine::GameObject* character);

private:
  void PrepareFadeText();
  void UpdateBars(const tThirdPersonMotor& controller);
  void UpdateDebugWindow(const tThirdPersonMotor& controller);
  void FadeMessage();
  void Unbind();

  engine::Ref<tThirdPersonMotor> bound_;
  engine::ListenerId deadListener_{}, damageListener_{};
  bool shown_ = false;      // the message has finished fading in and not yet faded out
  static inline engine::Ref<tHUDController> instance_;
};

}  // namespace Tarnell::tCharacterController
