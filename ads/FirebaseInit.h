#pragma once
/// Starts the analytics service once: at first frame the dependency check runs on a background
/// worker; when it completes, whatever it reports, analytics collection is switched on (on that
/// worker).
#include "engine/core/GameObject.h"

class FirebaseInit : public engine::Behaviour {
  COMPONENT(FirebaseInit, engine::Behaviour)
public:
  void Start() override;
};
