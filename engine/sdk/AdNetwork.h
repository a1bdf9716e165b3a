#pragma once
/// The local ad network this build runs on, in place of a phone's mobile ads SDK: initialisation
/// with per-adapter status, banners, interstitial, rewarded and app-open ads (BannerView.h,
/// InterstitialAd.h, RewardedAd.h, AppOpenAd.h), the consent flow (ConsentInformation.h,
/// ConsentForm.h) and the main-thread queue (MainThreadQueue.h).
///
/// How it runs:
/// - Loads and updates finish after the configured delay with the configured fill rate (seeded,
///   so the same run gets the same ads). Their callbacks and the ads' events arrive on the SDK
///   worker thread (AdWorker.h); work for the main thread goes through MainThreadQueue.
/// - Pump() runs once per frame at FrameHook::PlatformEvents (registered when the library
///   loads): it runs the full-screen overlay and the consent form, refreshes banners, hands the
///   due results to the worker and drains the main-thread queue.
/// - A full-screen ad is an overlay (AdOverlayView.h) the player answers. While it shows, the
///   game is paused as on a phone: Application::SimulatePause(true), then false after it closes.
///   The default view is HeadlessAdOverlay (answers by itself when the settings say so); a
///   build with a user interface installs UiAdOverlay, whose buttons the player taps.
/// - Settings come from content/sdk/ads.json and command-line switches: Configure(args).
///
/// Calls into the network (loads, shows, taps, settings) are made on the main thread.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sdk/AdNetworkSettings.h"
#include "engine/sdk/AdOverlayView.h"
#include "engine/sdk/AdTypes.h"

namespace engine {

class FullScreenAd;
class BannerView;
class ConsentForm;
struct FormError;

enum class AdapterState { NotReady = 0, Ready = 1 };

/// One mediation adapter after initialisation.
struct AdapterStatus {
  std::string className;
  AdapterState state = AdapterState::NotReady;
  std::string description;
};

/// What the initialisation reports: every adapter, in the configured order.
struct InitializationStatus {
  std::vector<AdapterStatus> adapters;
  /// The adapter of that class name, or nullptr.
  const AdapterStatus* Find(const std::string& className) const;
};

class AdNetwork {
public:
  using UtcClock = std::function<std::chrono::system_clock::time_point()>;
  /// Content path of the settings file.
  static constexpr const char* kSettingsPath = "sdk/ads.json";

  // ---- start-up ----
  /// Reads content/sdk/ads.json (or the file of `--ads-config FILE`), then applies the switches
  /// (AdNetworkSettings::Usage; `--consent-reset` forgets the stored consent answer). On a bad
  /// file, switch or value nothing changes and the message is returned (or logged as an error
  /// when `error` is null). The application passes its `--ads-*` / `--consent*` arguments here.
  static bool Configure(const std::vector<std::string>& args, std::string* error = nullptr);
  /// The settings in force; tests change them directly (changes apply to the next request).
  static AdNetworkSettings& settings();
  /// Makes changes to seed, clock mode and overlay settings take effect (Configure does this).
  static void ApplySettings();

  /// Starts the network; `done` is called on the worker after the init delay with every
  /// adapter's status (all not ready when the network cannot be reached). May be called again.
  static void Initialize(std::function<void(const InitializationStatus&)> done);
  /// Number of Initialize calls so far.
  static int initializeCount();

  // ---- each frame ----
  /// Overlay and form, banner refreshes, due results, the main-thread queue (see the top).
  static void Pump();

  // ---- the player ----
  /// Taps the full-screen ad's close button (or, on a rewarded video before its reward, skip).
  static void TapClose();
  /// Taps the full-screen ad itself (a click).
  static void TapAd();
  /// Answers the consent form.
  static void TapConsent(bool accept);
  static bool fullScreenShowing();
  /// The full-screen ad on screen (meaningful while fullScreenShowing()).
  static FullScreenAdState fullScreenState();
  static bool consentFormShowing();
  /// Replaces the overlay view (nullptr: the headless one built from the settings).
  static void SetOverlayView(std::unique_ptr<AdOverlayView> view);
  static AdOverlayView* overlayView();

  // ---- clocks and reachability ----
  /// UTC now, from the system clock unless a test set another clock.
  static std::chrono::system_clock::time_point UtcNow();
  static void SetUtcClock(UtcClock clock);
  /// The network can be reached: not `offline` and the device is online.
  static bool reachable();

  /// Waits until the worker has nothing running or due (async: also waits out the delays).
  static void WaitIdle();
  /// Forgets everything in memory (tests, fresh runs): stops the worker, drops queued work,
  /// shows and banners, restores default settings and the headless view. Files stay.
  static void Reset();

  // ---- used by the format and consent classes ----
  /// How a load ends, decided on the main thread when it is requested.
  struct LoadOutcome {
    enum Kind { Ad, Error, Empty } kind = Ad;
    AdError error;
    ResponseInfo response;
    double delay = 0;
  };
  static LoadOutcome RollLoad(AdFormat format, const std::string& adUnitId, const AdRequest& request = {});
  /// A load request the network received, in order (tests check what the game asked for).
  struct RequestRecord {
    AdFormat format;
    std::string adUnitId;
    bool nonPersonalized;
  };
  static const std::vector<RequestRecord>& requests();
  /// Queues a full-screen ad for the overlay; `onReward` is called on the worker (rewarded).
  static void RequestShow(std::shared_ptr<FullScreenAd> ad, std::function<void(Reward)> onReward);
  /// Queues the consent form; `done` is called on the worker once the player answered.
  static void RequestConsentForm(std::shared_ptr<ConsentForm> form,
                                 std::function<void(std::optional<FormError>)> done);
  /// Banners the pump refreshes and presents.
  static void RegisterBanner(const std::shared_ptr<BannerView>& banner);
};

}  // namespace engine
