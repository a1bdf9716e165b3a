#pragma once
/// One set of ad service identifiers: the application id and one ad unit id per format. The values
/// are authored configuration.
#include <string>

#include "engine/core/Reflect.h"

struct AdmobId {
  std::string ADMOB_APP_ID;              ///< the ad service's application id
  std::string ADMOB_INTERTITIAL_AD_ID;   ///< interstitial ad unit id
  std::string ADMOB_BANNER_AD_ID;        ///< small (adaptive) banner ad unit id
  std::string ADMOB_MEDIUMBANNER_AD_ID;  ///< medium-rectangle banner ad unit id
  std::string ADMOB_REWARDED_AD_ID;      ///< rewarded video ad unit id
  std::string ADMOB_APPOPEN_AD_ID;       ///< app-open ad unit id

  RECORD_FIELDS(ADMOB_APP_ID, ADMOB_INTERTITIAL_AD_ID, ADMOB_BANNER_AD_ID, ADMOB_MEDIUMBANNER_AD_ID,
                ADMOB_REWARDED_AD_ID, ADMOB_APPOPEN_AD_ID)
};
