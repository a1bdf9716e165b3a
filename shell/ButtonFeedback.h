#pragma once
/// A menu button that answers the finger: it sinks a little while pressed and clicks. The click
/// plays even over a paused game (it ignores the listener's pause, as menu sounds do).
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class AudioSource;
}

class ButtonFeedback : public engine::Behaviour,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerExitHandler {
  COMPONENT(ButtonFeedback, engine::Behaviour)
public:
  float pressedScale = 0.93f;                   ///< scale while pressed [Limit: 0..1]
  std::shared_ptr<engine::AudioClip> clickSound;  ///< played at the press
  float volume = 0.7f;                          ///< [Limit: 0..1]
  FIELDS(pressedScale, clickSound, volume)

  void Awake() override;
  void OnDisable() override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;
  bool pressed() const { return pressed_; }

private:
  void Release();
  engine::Ref<engine::AudioSource> source_;
  engine::Vector3 restScale_{1.0f};
  bool pressed_ = false;
};
