#pragma once
/// Settings of the local ad network: fill rate and latency per format, adapters, consent region
/// and status, offline, the full-screen overlay's timings and the analytics dependency result.
/// Read from content/sdk/ads.json, then changed by command-line switches (`--ads-...`,
/// `--consent...`; see Usage()). The member initialisers are what tests start from: everything
/// fills at the next frame, nothing refreshes, the headless overlay waits for taps.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/sdk/AdTypes.h"

namespace engine {

/// How loads of one format end.
struct AdFormatSettings {
  float fill = 1.0f;         ///< chance that a load gets an ad [Limit: 0..1]
  float delay = 0.0f;        ///< s of real time from request to result [Limit: >= 0]
  bool emptyResult = false;  ///< loads end with neither an ad nor an error (a faulty network)
  bool showError = false;    ///< showing fails to open full-screen content
};

/// One mediation adapter the initialisation reports.
struct AdapterSetting {
  std::string className;
  int state = 1;             ///< 0 not ready, 1 ready
  std::string description;
};

struct ConsentSettings {
  std::string region = "other";  ///< "EEA" (consent required until answered) or "other"
  int status = -1;               ///< status every update reports (0-3); -1: from region and answer
  bool formAvailable = true;     ///< a consent form exists for this app
  float delay = 0.0f;            ///< s of real time an update, a form load or a form answer takes
  std::string updateError;       ///< non-empty: the information update fails with this message
  std::string loadError;         ///< non-empty: form loads fail with this message
  std::string showError;         ///< non-empty: showing the form fails with this message
  std::string answer;            ///< headless form: "accept", "decline" or "" (wait for a tap)
  float answerAfter = 1.0f;      ///< s the headless form waits before answering [Limit: >= 0]
  std::string deviceHashedId = "5D1A0C2B9E8F47A6B3C4D5E6F7081920";  ///< this device, for debug geography
};

struct OverlaySettings {
  float closeAfter = 0.0f;          ///< s before an interstitial or app-open ad can be closed [Limit: >= 0]
  float rewardedCountdown = 5.0f;   ///< s a rewarded video plays before its reward [Limit: >= 0]
  float autoClose = -1.0f;          ///< headless: s after the close button appears until it is tapped; < 0 never
  double rewardAmount = 10;         ///< the reward the network reports
  std::string rewardType = "coins";
  int screenWidthDp = 960;          ///< screen width banners are laid out on (landscape phone)
};

struct AnalyticsSettings {
  int dependencyStatus = 0;   ///< result of the dependency check (0 available, see Analytics.h)
  float checkDelay = 0.0f;    ///< s the check takes on its worker [Limit: >= 0]
};

class AdNetworkSettings {
public:
  uint64_t seed = 1;             ///< seeds the fill rolls: same seed, same ads
  bool async = false;            ///< true: results arrive on the worker's wall clock; false: at frames
  bool offline = false;          ///< the network cannot be reached: loads, updates and form loads fail
  float initDelay = 0.0f;        ///< s of real time the initialisation takes [Limit: >= 0]
  float bannerRefresh = 0.0f;    ///< s between banner refreshes; 0 off [Limit: >= 0]
  std::vector<AdapterSetting> adapters = {
      {"LocalMobileAds", 1, "Local ad network core."},
      {"LocalBiddingAdapter", 1, "Local bidding adapter."},
  };
  AdFormatSettings formats[kAdFormatCount];
  ConsentSettings consent;
  OverlaySettings overlay;
  AnalyticsSettings analytics;

  AdFormatSettings& format(AdFormat f) { return formats[int(f)]; }
  const AdFormatSettings& format(AdFormat f) const { return formats[int(f)]; }

  /// Applies a settings document (keys as in content/sdk/ads.json). Unknown keys and wrong types
  /// fail with a message naming `source` and the key; nothing is changed then.
  bool FromJson(const nlohmann::json& doc, const std::string& source, std::string& error);
  /// Applies command-line switches in order. An unknown switch or a bad value fails with a
  /// message; the settings keep the switches applied before it.
  bool ApplySwitches(const std::vector<std::string>& args, std::string& error);
  /// One line per switch.
  static std::string Usage();
};

}  // namespace engine
