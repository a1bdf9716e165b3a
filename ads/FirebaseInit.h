#pragma once
/// Starts the analytics service once: at first frame the dependency check runs on a background
/// worker; when it completes, whatever it reports, collection is switched to what the player's
/// consent allows (on that worker). Collection stays off until the consent flow has answered;
/// a later answer (the privacy choices re-opened) switches it on or off at once.
#include <mutex>

#include "engine/core/GameObject.h"

class FirebaseInit : public engine::Behaviour {
  COMPONENT(FirebaseInit, engine::Behaviour)
public:
  void Start() override;

  /// The consent flow's answer on measuring with data from this device (the ad manager calls it).
  static void SetConsent(bool granted);
  static bool consent();
  /// Back to a fresh launch: no answer, no finished check (tests).
  static void Reset();

private:
  static inline std::mutex mutex_;
  static inline bool granted_ = false;  // guarded by mutex_
  static inline bool checked_ = false;  // the dependency check finished; guarded by mutex_
};
