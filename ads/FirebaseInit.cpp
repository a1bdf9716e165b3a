#include "ads/FirebaseInit.h"

#include "engine/sdk/Analytics.h"

void FirebaseInit::Start() {
  // 1. The dependency check, on the analytics worker.
  engine::Analytics::CheckAndFixDependenciesAsync([](engine::DependencyStatus) {
    // 2. Whatever it reports: collection on.
    engine::Analytics::SetAnalyticsCollectionEnabled(true);
  });
}

REGISTER_COMPONENT(FirebaseInit)
