#pragma once
/// A short note when a game controller is plugged in or pulled out, on every screen (each scene
/// has one); pulling it out also pauses a level in play (the player's hands just left the
/// controls), never a menu.
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

class PadNotice : public engine::Behaviour {
  COMPONENT(PadNotice, engine::Behaviour)
public:
  engine::Ref<engine::Text> label;  ///< shown with the note, hidden after `showTime`
  float showTime = 2.0f;            ///< s of real time (a pause does not hold it)
  FIELDS(label, showTime)

  static constexpr const char* kConnected = "CONTROLLER CONNECTED";
  static constexpr const char* kDisconnected = "CONTROLLER DISCONNECTED";

  void Start() override;
  void Update() override;

private:
  void Show(const char* text);
  float hideAt_ = -1.0f;
};
