#pragma once
/// The rewarded-video waiting overlay (the ad manager's RewardLoadingPanel, switched on by the
/// menu's coin button): requests a rewarded video, waits for it at most Loading_Time seconds of
/// real time, shows it (keeping the reward callback the caller set) and switches itself off.
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

class Reward_Video_Loading : public engine::Behaviour {
  COMPONENT(Reward_Video_Loading, engine::Behaviour)
public:
  bool check = false;              ///< finished
  engine::Ref<engine::Image> Bar;  ///< the progress bar (its fill amount)
  float Loading_Time = 8.0f;       ///< s of real time the player waits at most; set again when enabled
  FIELDS(check, Bar, Loading_Time)

  void OnEnable() override;
  void Update() override;
  float fill() const { return fill_; }

private:
  void SetFill(float f);
  float fill_ = 0.0f;
};
