/*
 * Passes the privacy tap on to the ad manager, or logs a warning when there is none.
 */
#include "shell/PrivacyChoices.h"

#include "ads/AdmobAdsManager.h"
#include "engine/core/Debug.h"

REGISTER_COMPONENT(PrivacyChoices)

void PrivacyChoices::Open() {
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance) ads->ShowPrivacyOptionsForm();
  else engine::Debug::LogWarning("The privacy choices need the ad manager (started from the splash scene)");
}
