#pragma once
/// The settings screen's privacy entry: the ad consent choices again, wherever the screen is
/// opened (the menu or a paused level); their answer applies at once.
#include "engine/core/Behaviour.h"

class PrivacyChoices : public engine::Behaviour {
  COMPONENT(PrivacyChoices, engine::Behaviour)
public:
  void Open();
  OPERATIONS(Open)
};
