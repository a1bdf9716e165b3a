#pragma once
/// The app-open waiting overlay (the ad manager's AppOpenLoading; switched on by authored content
/// only): a short bar of real time, then the app-open ad if one is loaded, then off.
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

class AppOpen_Loading : public engine::Behaviour {
  COMPONENT(AppOpen_Loading, engine::Behaviour)
public:
  bool check = false;              ///< finished
  engine::Ref<engine::Image> Bar;  ///< the progress bar (its fill amount)
  float Loading_Time = 1.0f;       ///< s of real time; set again when enabled
  FIELDS(check, Bar, Loading_Time)

  void OnEnable() override;
  void Update() override;
  float fill() const { return fill_; }

private:
  void SetFill(float f);
  float fill_ = 0.0f;
};
