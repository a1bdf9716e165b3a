#pragma once
/// The ad manager: the only implementation of MediationHandler. It lives in the splash scene,
/// survives every scene load and is reached through Instance. It runs the privacy-consent update
/// and form, initialises the ad network (with a one-shot retry), loads a small adaptive banner and
/// a medium rectangle (hidden until shown), an interstitial and a rewarded video on demand, and an
/// app-open ad shown when the player returns to the game.
///
/// Consent comes first: nothing is asked of the ad network (initialisation, loads) before the
/// consent flow has answered whether ads may be requested, and then every request carries the
/// personalisation the answer allows. A decline is stored as a decline ("GDPRConsentAd" = 0),
/// never accepts the splash's privacy panel, and switches analytics collection off. The
/// player can re-open the choice at any time (ShowPrivacyOptionsForm, the menu's Privacy).
/// While ads are wanted and the network is not initialised (an offline start), the
/// initialisation is retried at most once per 20 s of real time.
///
/// Threads: the network's callbacks arrive on its worker thread. There they only write the load
/// statuses and flags; everything else (ad handles, banners, the preference store, the splash,
/// the reward callback) is queued onto the main thread and runs at the next frame.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ads/AdmobId.h"
#include "ads/MediationHandler.h"
#include "engine/core/EventList.h"
#include "engine/sdk/AppOpenAd.h"
#include "engine/sdk/BannerView.h"
#include "engine/sdk/ConsentForm.h"
#include "engine/sdk/InterstitialAd.h"
#include "engine/sdk/RewardedAd.h"

class AdmobAdsManager : public MediationHandler {
  COMPONENT(AdmobAdsManager, MediationHandler)
public:
  AdmobAdsManager();
  ~AdmobAdsManager() override;

  bool enableTestAds = false;       ///< selects the test id set
  AdmobId AndroidAdmob_ID;          ///< production id set
  AdmobId IosAndroid_ID;            ///< the other platform's id set; never selected
  AdmobId TestAdmob_ID;             ///< test id set
  AdmobId ADMOB_ID;                 ///< the id set in use, chosen at creation
  std::shared_ptr<engine::InterstitialAd> interstitial;  ///< the loaded interstitial, or empty
  std::shared_ptr<engine::BannerView> SmallBanner;       ///< the small banner view, or empty
  std::shared_ptr<engine::BannerView> MediumBanner;      ///< the medium-rectangle view, or empty
  std::shared_ptr<engine::RewardedAd> rewardBasedVideo;  ///< the loaded rewarded video, or empty
  std::shared_ptr<engine::AppOpenAd> appOpenAd;          ///< the loaded app-open ad, or empty
  std::atomic<bool> isShowingAppOpenAd{false};           ///< an app-open ad is on screen
  std::chrono::system_clock::time_point AppOpenAdloadTime{};  ///< UTC; when the app-open ad loaded
  int CPValue = 0;                  ///< no behaviour reads it
  bool canShowAppOpen = true;       ///< app-open ads allowed
  bool appopenLoaded = false;       ///< an app-open ad is loaded and not yet used
  bool isAdmobInitialized = false;  ///< the network reported its own core as ready
  bool trytoInitializeOnceMore = true;  ///< a re-initialisation attempt is allowed
  engine::Ref<engine::GameObject> RewardLoadingPanel;  ///< the rewarded-video waiting overlay
  engine::Ref<engine::GameObject> AppOpenLoading;      ///< the app-open waiting overlay
  std::shared_ptr<engine::ConsentForm> _consentForm;   ///< the last loaded consent form

  FIELDS(enableTestAds, AndroidAdmob_ID, IosAndroid_ID, TestAdmob_ID, ADMOB_ID, CPValue, canShowAppOpen,
         appopenLoaded, isAdmobInitialized, trytoInitializeOnceMore, RewardLoadingPanel, AppOpenLoading)

  /// Invoked on the main thread when a rewarded video grants its reward; never cleared.
  static inline RewardUserDelegate NotifyReward;
  /// The living ad manager.
  static inline AdmobAdsManager* Instance = nullptr;
  /// An interstitial or rewarded video is on screen.
  static inline std::atomic<bool> isAdPlaying{false};
  /// An interstitial is loaded.
  static inline std::atomic<bool> Interstitial_Loaded{false};
  /// An interstitial was shown; never cleared.
  static inline bool InterstitialShowd = false;
  /// Subscribe and unsubscribe only; nothing raises it.
  static inline engine::StaticEvent<> SM_ShowEvent;
  /// The small banner has loaded at least once (stays true across refreshes).
  static inline bool isSmallBannerLoaded = false;
  /// The medium banner has loaded at least once.
  static inline bool isMediumBannerLoaded = false;
  /// A rewarded video was shown; never cleared.
  static inline bool RewardVideoShowed = false;
  /// A full-screen ad of this manager was just shown: the next return shows no app-open ad.
  static inline bool ForeGroundedAD = false;

  /// Consent test device: the hashed id whose debug geography is the European Economic Area.
  static constexpr const char* kConsentTestDeviceHashedId = "0D1E2F3A4B5C6D7E8F90A1B2C3D4E5F6";
  /// App-open ads older than this are replaced.
  static constexpr std::chrono::hours kAppOpenMaxAge{4};

  /// At creation: becomes Instance, survives scene loads, starts the consent update, checks the
  /// device memory, chooses the id set.
  void Awake() override;
  /// Every frame: the initialisation retry (and the consent update's) when they are due.
  void Update() override;
  void OnDestroy() override;
  /// The return to the game: an app-open ad, unless the player comes back from ours.
  void OnApplicationPause(bool pause) override;

  // ---- MediationHandler ----
  bool IsRewardedAdReady() override;
  bool IsMediumBannerReady() override;
  bool IsSmallBannerReady() override;
  bool IsInterstitialAdReady() override;
  void LoadSmallBanner() override;
  void LoadMediumBanner() override;
  void LoadInterstitial() override;
  void LoadRewardedVideo() override;
  void LoadAppOpenAd() override;
  void ShowInterstitial() override;
  void ShowSmallBanner(engine::AdPosition position) override;
  void ShowMediumBanner(engine::AdPosition position) override;
  void HideSmallBannerEvent() override;
  void HideMediumBannerEvent() override;
  void ShowRewardedVideo(RewardUserDelegate notify) override;
  void ShowRewardedVideo() override;
  void ShowAppOpenAd() override;

  // ---- further operations ----
  /// Shows the medium banner at bottom-left if it loaded, else hides it.
  void ShowMediumBanner();
  /// Shows a rewarded video whose reward only writes a trace line.
  void ShowRewardedVideoBtnEvent();
  /// Initialises the network; the completion marks the manager initialised when the network's
  /// own core ("MobileAds") is ready.
  void Init();
  /// At most one re-initialisation per 20 seconds while not initialised and online.
  void TryingtoInitializedAgain();
  void CanTryAgain();
  void DestroyInterAd();
  void DestroyRewardAd();
  /// Destroys the app-open ad.
  void DestroyAd();
  void Create_SmallBannerView();
  /// An app-open ad is held and (when marked loaded) younger than four hours.
  bool IsAppOpenAdAvailable();
  /// Called per ready adapter; the network's own core marks the manager initialised.
  void MediationAdapterConsent(const std::string& name);
  /// The player's privacy choices, re-opened: the consent form again; its answer applies to
  /// every later request, to analytics and to "GDPRConsentAd".
  void ShowPrivacyOptionsForm();
  /// The consent flow has answered whether ads may be requested.
  bool consentSettled() const { return consentSettled_; }
  /// Requests may use data from this device (the answer allows personalised ads).
  bool personalisedAds() const { return personalisedAds_; }
  /// The request every load sends: personalised only when the answer allows it.
  engine::AdRequest Request() const;

  // ---- consent (main thread) ----
  void OnConsentInfoUpdated(std::optional<engine::FormError> error);
  void LoadConsentForm();
  void OnLoadConsentForm(std::shared_ptr<engine::ConsentForm> form, std::optional<engine::FormError> error);
  void OnShowForm(std::optional<engine::FormError> error);

  /// By-name operations (buttons, delayed calls, authored listeners).
  static void RegisterOperations(engine::OpTable& t);

private:
  /// Lets SDK callbacks reach this manager only while it lives.
  struct Gate {
    std::mutex mutex;
    AdmobAdsManager* self = nullptr;
  };
  using GatePtr = std::shared_ptr<Gate>;

  void RequestConsentInfoUpdate();
  /// The consent status is known: apply the answer, then initialise if ads may be requested.
  void SettleConsent();
  /// Store, analytics and request personalisation follow the current answer.
  void ApplyConsentAnswer();
  void OnPrivacyFormAnswered(std::optional<engine::FormError> error);
  engine::Routine AllowRetryAfter(float seconds, bool consent);
  /// An app-open ad that is held but too old to show.
  bool AppOpenAdExpired();
  /// Calls a by-name operation of the splash controller, if one lives.
  static void CallSplash(const char* op);
  void Create_MediumBannerView();
  void BindSmallBannerEvents();
  void BindMediumBannerEvents();
  void OnSmallBannerLoaded();
  void OnSmallBannerFailed(const engine::AdError& error);
  void OnMediumBannerLoaded();
  void OnMediumBannerFailed(const engine::AdError& error);
  void RegisterInterstitialEvents(const std::shared_ptr<engine::InterstitialAd>& ad);
  void RegisterRewardedEvents(const std::shared_ptr<engine::RewardedAd>& ad);
  void RegisterAppOpenEvents(const std::shared_ptr<engine::AppOpenAd>& ad);
  void ShowRewarded(bool setNotify, RewardUserDelegate notify);
  /// The splash controller counts the privacy panel as accepted.
  static void AcceptPrivacyOnSplash() { CallSplash("OnAcceptPrivacy"); }
  static bool Online();
  /// Runs `fn` on the main thread at the next frame, if this manager still lives then.
  static void OnMain(const GatePtr& gate, std::function<void(AdmobAdsManager&)> fn);
  /// Reward from the network's worker: on to the main thread, so it is granted exactly once there.
  static void OnRewardEarned(const engine::Reward& reward);

  GatePtr gate_;
  bool consentSettled_ = false;      // ads may or may not be requested: known
  bool adsAllowed_ = false;          // the answer allows requests
  bool personalisedAds_ = false;     // the answer allows personalised requests
  bool consentFailed_ = false;       // the consent update failed (offline start): retried
  bool consentRetryAllowed_ = true;  // at most one consent retry per 20 s
  bool initPending_ = false;         // an initialisation is on its way
  bool privacyFormOpen_ = false;     // the re-opened privacy choices are on screen
  bool consentApplied_ = false;      // the answer was applied once this launch
  std::optional<engine::AdPosition> smallBannerWanted_;  // shown and not hidden since
};
