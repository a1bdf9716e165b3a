#include "ads/FirebaseInit.h"

#include "engine/sdk/Analytics.h"

void FirebaseInit::Start() {
  {
    std::lock_guard lock(mutex_);
    checked_ = false;
  }
  // 1. The dependency check, on the analytics worker.
  engine::Analytics::CheckAndFixDependenciesAsync([](engine::DependencyStatus) {
    // 2. Whatever it reports: collection as the player's consent allows.
    std::lock_guard lock(mutex_);
    checked_ = true;
    engine::Analytics::SetAnalyticsCollectionEnabled(granted_);
  });
}

void FirebaseInit::SetConsent(bool granted) {
  std::lock_guard lock(mutex_);
  granted_ = granted;
  if (checked_) engine::Analytics::SetAnalyticsCollectionEnabled(granted);
}

bool FirebaseInit::consent() {
  std::lock_guard lock(mutex_);
  return granted_;
}

void FirebaseInit::Reset() {
  std::lock_guard lock(mutex_);
  granted_ = false;
  checked_ = false;
}

REGISTER_COMPONENT(FirebaseInit)
