/*
 * Runs the consent flow, then starts the ad network and loads, shows and retires banners,
 * interstitials, rewarded videos and app-open ads. Awake asks for the consent state; once ads may
 * be requested, SettleConsent calls Init, whose answer sets isAdmobInitialized, and the load
 * methods return early until that is true. Callbacks that need the manager capture a shared gate
 * instead of its pointer, and most pass through OnMain, which drops them once the manager is gone.
 * Update drives the retries of consent and initialisation, and OnApplicationPause brings up the
 * app-open ad when the player returns.
 */
#include "ads/AdmobAdsManager.h"

// Index:
//   creation, first frame, destruction
//   consent update and form
//   initialisation and re-initialisation
//   small banner, medium banner
//   interstitial
//   rewarded video
//   app-open ad and the return to the game

#include <cstdio>

#include "ads/KPW_AdIDs.h"
#include "ads/Logging.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/ConsentInformation.h"
#include "engine/sdk/MainThreadQueue.h"
#include "ads/FirebaseInit.h"

using namespace engine;

namespace {

// "{0} {1}" with a paid value and its currency code.
std::string Paid(const char* prefix, const AdValue& v) {
  // The value is printed in micros, unconverted: 2500 with "USD" and the prefix "Interstitial ad
  // paid" gives "Interstitial ad paid 2500 USD."
  return std::string(prefix) + " " + std::to_string(v.valueMicros) + " " + v.currencyCode + ".";
}

std::string Amount(double amount) {
  char buf[32];
  // %g keeps six significant digits and drops trailing zeros, so 10.0 reads "10" and 0.5 reads
  // "0.5"; such output fits well within 32 characters.
  std::snprintf(buf, sizeof buf, "%g", amount);
  return buf;
}

using Status = AdLoadingStatus;

}  // namespace

// ---------------------------------------------------------------- creation, first frame, destruction

AdmobAdsManager::AdmobAdsManager() : gate_(std::make_shared<Gate>()) { gate_->self = this; }

// Taking the mutex makes destruction wait for a handler that is using the manager under the gate,
// as the app-open "opened" handler does. Handlers that outlive the manager keep the gate alive
// through their shared pointer and find self null.
AdmobAdsManager::~AdmobAdsManager() {
  std::lock_guard lock(gate_->mutex);
  gate_->self = nullptr;
}

// Ties string names to methods so that they can be found and called by name, the way CallSplash
// reaches the splash controller. Renaming a string here breaks callers that look it up, without a
// compile error.
void AdmobAdsManager::RegisterOperations(OpTable& t) {
  t.Add("CanTryAgain", &AdmobAdsManager::CanTryAgain);
  t.Add("ShowRewardedVideoBtnEvent", &AdmobAdsManager::ShowRewardedVideoBtnEvent);
  t.Add("TryingtoInitializedAgain", &AdmobAdsManager::TryingtoInitializedAgain);
  t.Add("Init", &AdmobAdsManager::Init);
  t.Add("LoadInterstitial", &AdmobAdsManager::LoadInterstitial);
  t.Add("ShowInterstitial", &AdmobAdsManager::ShowInterstitial);
  t.Add("LoadRewardedVideo", &AdmobAdsManager::LoadRewardedVideo);
  t.Add("LoadAppOpenAd", &AdmobAdsManager::LoadAppOpenAd);
  t.Add("ShowAppOpenAd", &AdmobAdsManager::ShowAppOpenAd);
  t.Add("HideSmallBannerEvent", &AdmobAdsManager::HideSmallBannerEvent);
  t.Add("HideMediumBannerEvent", &AdmobAdsManager::HideMediumBannerEvent);
  // The casts pick one overload: here the one without a position, for the small banner the one
  // that takes it, for the rewarded video the one without a callback.
  t.Add("ShowMediumBanner", static_cast<void (AdmobAdsManager::*)()>(&AdmobAdsManager::ShowMediumBanner));
  t.Add("ShowSmallBanner", static_cast<void (AdmobAdsManager::*)(AdPosition)>(&AdmobAdsManager::ShowSmallBanner));
  t.Add("ShowRewardedVideo", static_cast<void (AdmobAdsManager::*)()>(&AdmobAdsManager::ShowRewardedVideo));
  t.Add("DestroyInterAd", &AdmobAdsManager::DestroyInterAd);
  t.Add("DestroyRewardAd", &AdmobAdsManager::DestroyRewardAd);
  t.Add("DestroyAd", &AdmobAdsManager::DestroyAd);
}

void AdmobAdsManager::Awake() {
  // 1. The living manager, kept across scene loads.
  Instance = this;
  DontDestroyOnLoad(gameObject());
  // 2. The consent update.
  RequestConsentInfoUpdate();
  // 3. Devices with memory to spare start with nothing loaded and app-open ads allowed.
  if (Application::systemMemorySize() > 1200) {
    Interstitial_Loaded = false;
    isSmallBannerLoaded = false;
    isMediumBannerLoaded = false;
    // LoadAppOpenAd and ShowAppOpenAd both return while this is false.
    canShowAppOpen = true;
  } else {
    Debug::Log("ZX >> System Memory is less than or equal to 1024, Not Showing Ads");
  }
  // 4. The id set in use.
  ADMOB_ID = enableTestAds ? TestAdmob_ID : AndroidAdmob_ID;
}

void AdmobAdsManager::Update() {
  // The retries are reached: ads wanted but the network not initialised (an offline start, the
  // network back), or the consent update failed (asked again once the network is back).
  if (!Online()) return;
  if (consentFailed_ && consentRetryAllowed_) {
    // Both flags go down before the request: a new failure has to raise consentFailed_ again, and
    // the timer has to raise consentRetryAllowed_. With a failure offline and the network back at
    // second 50, the request goes out at 50 and the next one at 70 at the earliest, not on the
    // next frame.
    consentRetryAllowed_ = false;
    consentFailed_ = false;
    RequestConsentInfoUpdate();
    StartRoutine(AllowRetryAfter(20.0f, true));
  }
  // adsAllowed_ comes from the last consent answer, and initPending_ holds this back while an
  // Initialize call is unanswered. The method called has its own 20-second limit, so it can be
  // reached every frame.
  if (adsAllowed_ && !isAdmobInitialized && !initPending_) TryingtoInitializedAgain();
}

// One timer serves two independent limits: consent true reopens the consent request, false reopens
// initialisation.
Routine AdmobAdsManager::AllowRetryAfter(float seconds, bool consent) {
  co_await Wait::RealSeconds(seconds);  // ads run on real time, whatever the game's pause
  if (consent)
    consentRetryAllowed_ = true;
  else
    CanTryAgain();
}

// Built anew for each load, so a changed consent answer counts from the next load on. Ads already
// loaded keep the setting they were requested with.
AdRequest AdmobAdsManager::Request() const {
  AdRequest r;
  r.nonPersonalized = !personalisedAds_;
  return r;
}

// Closes the gate as soon as the component is destroyed, which may come before the destructor
// runs; callbacks still queued then do nothing. Instance is cleared only if it still points here,
// so a newer manager that has taken the place stays registered.
void AdmobAdsManager::OnDestroy() {
  {
    std::lock_guard lock(gate_->mutex);
    gate_->self = nullptr;
  }
  if (Instance == this) Instance = nullptr;
}

// Queues fn for the main thread and looks the manager up when the queue reaches it, not when the
// callback arrives, so a manager destroyed in between is noticed.
void AdmobAdsManager::OnMain(const GatePtr& gate, std::function<void(AdmobAdsManager&)> fn) {
  MainThreadQueue::Enqueue([gate, fn = std::move(fn)] {
    AdmobAdsManager* self;
    {
      std::lock_guard lock(gate->mutex);
      self = gate->self;
    }
    // The lock is already released, so fn may itself reach code that takes the gate. The pointer
    // stays valid during the call only as long as the manager is destroyed on this same thread.
    if (self) fn(*self);
  });
}

// Reports a kind of connection, not that an ad server answers, so a load that passes this check
// can still fail.
bool AdmobAdsManager::Online() {
  auto r = Application::internetReachability();
  return r == NetworkReachability::ReachableViaCarrierDataNetwork ||
         r == NetworkReachability::ReachableViaLocalAreaNetwork;
}

// ---------------------------------------------------------------- consent update and form

void AdmobAdsManager::RequestConsentInfoUpdate() {
  ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  request.debugSettings.debugGeography = DebugGeography::EEA;
  request.debugSettings.testDeviceHashedIds = {kConsentTestDeviceHashedId};
  Debug::Log("Call ConsentInfoUpdate");
  // The local copy is captured in place of this: the answer may come after the manager is
  // destroyed, and the copy keeps the gate readable until then.
  GatePtr gate = gate_;
  ConsentInformation::Update(request, [gate](std::optional<FormError> error) {
    OnMain(gate, [error](AdmobAdsManager& m) { m.OnConsentInfoUpdated(error); });
  });
}

void AdmobAdsManager::OnConsentInfoUpdated(std::optional<FormError> error) {
  if (error) {
    Debug::Log("Error On OnConsentInfoUpdated");
    Debug::Log(error->message);
    Debug::LogError(error->message);
    consentFailed_ = true;  // asked again: once the network is back, or 20 s after a refusal
    // If the retry flag is still up, as after the first request from Awake, it goes down here and
    // the 20 seconds start now; otherwise Update would ask again on the next frame. If it is
    // already down, a timer is running and no second one is needed. Offline it stays up, so Update
    // asks on the first frame with a network.
    if (Online() && consentRetryAllowed_) {
      consentRetryAllowed_ = false;
      StartRoutine(AllowRetryAfter(20.0f, true));
    }
    return;
  }
  Debug::Log("OnConsentInfoUpdated run");
  if (ConsentInformation::IsConsentFormAvailable())
    LoadConsentForm();
  else
    SettleConsent();
}

// May be called after every consent answer. consentSettled_ stays true once ads may be requested,
// so Init is started from here at most once; while requests are not allowed it stays false and a
// later answer can still start it. The answer is applied first, so personalisedAds_ is current
// before the first ad request is built.
void AdmobAdsManager::SettleConsent() {
  ApplyConsentAnswer();
  if (!consentSettled_) {
    consentSettled_ = ConsentInformation::CanRequestAds();
    if (consentSettled_ && !isAdmobInitialized && !initPending_) Init();
  }
}

// Refreshes the two request flags whatever the status, but stores the answer and passes it to
// Firebase only when the status is Obtained or NotRequired. With Required or Unknown, the earlier
// stored value remains.
void AdmobAdsManager::ApplyConsentAnswer() {
  ConsentStatus status = ConsentInformation::GetConsentStatus();
  adsAllowed_ = ConsentInformation::CanRequestAds();
  personalisedAds_ = ConsentInformation::HasPersonalisationConsent();
  if (status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired) {
    int stored = personalisedAds_ ? 1 : 0;  // a decline is stored as a decline
    // Logs the first answer this manager applies and any change after it: a stored 1 followed by a
    // decline logs, the same decline applied again does not.
    if (!Prefs::HasKey("GDPRConsentAd") || Prefs::GetInt("GDPRConsentAd") != stored || !consentApplied_)
      Debug::Log(personalisedAds_ ? "Consent: personalised ads, analytics on"
                                  : "Consent: ads without data from this device, analytics off");
    consentApplied_ = true;
    Prefs::SetInt("GDPRConsentAd", stored);
    FirebaseInit::SetConsent(personalisedAds_);
  }
}

void AdmobAdsManager::ShowPrivacyOptionsForm() {
  // Lets one form be open at a time. The flag goes down again when loading fails or when the form
  // has been answered, so any new way out of this flow has to clear it too, or the form could not
  // be opened again.
  if (privacyFormOpen_) return;
  Debug::Log("Privacy choices requested");
  privacyFormOpen_ = true;
  GatePtr gate = gate_;
  ConsentForm::Load([gate](std::shared_ptr<ConsentForm> form, std::optional<FormError> error) {
    OnMain(gate, [form, error](AdmobAdsManager& m) {
      if (error || !form) {
        m.privacyFormOpen_ = false;
        Debug::LogWarning("The privacy choices cannot be shown now: " + (error ? error->message : std::string("no form")));
        return;
      }
      GatePtr g = m.gate_;
      form->Show([g](std::optional<FormError> e) { OnMain(g, [e](AdmobAdsManager& mm) { mm.OnPrivacyFormAnswered(e); }); });
    });
  });
}

void AdmobAdsManager::OnPrivacyFormAnswered(std::optional<FormError> error) {
  privacyFormOpen_ = false;
  if (error) {
    Debug::LogWarning("The privacy choices cannot be shown now: " + error->message);
    return;
  }
  // If ads were not allowed before, this answer can be the one that starts Init. After that it
  // affects later requests, while loaded ads stay as they are.
  SettleConsent();
  Debug::Log(personalisedAds_ ? "Privacy choices: personalised ads and measurement allowed"
                              : "Privacy choices: personalised ads and measurement declined");
}

void AdmobAdsManager::LoadConsentForm() {
  Debug::Log("OnLoading call ConsentForm");
  GatePtr gate = gate_;
  ConsentForm::Load([gate](std::shared_ptr<ConsentForm> form, std::optional<FormError> error) {
    OnMain(gate, [form, error](AdmobAdsManager& m) { m.OnLoadConsentForm(form, error); });
  });
}

// Runs up to twice in a consent flow. With Required it shows the form; OnShowForm then loads a
// form again, which leads back here, now with Obtained, and that case applies the answer. With
// NotRequired it settles at once.
void AdmobAdsManager::OnLoadConsentForm(std::shared_ptr<ConsentForm> form, std::optional<FormError> error) {
  if (error) {
    Debug::Log("Error On OnLoadConsentForm");
    Debug::LogError(error->message);
    SettleConsent();  // the status is known from the update all the same
    return;
  }
  Debug::Log("OnLoadConsentForm run");
  // The member keeps the form alive after this call returns, while it is on screen.
  _consentForm = form;
  // The status is read afresh for each case.
  if (ConsentInformation::GetConsentStatus() == ConsentStatus::Required && _consentForm) {
    GatePtr gate = gate_;
    CallSplash("OnConsentFormShown");  // the form takes the privacy panel's place
    _consentForm->Show([gate](std::optional<FormError> e) {
      OnMain(gate, [e](AdmobAdsManager& m) { m.OnShowForm(e); });
    });
  }
  if (ConsentInformation::GetConsentStatus() == ConsentStatus::Obtained) {
    // Comes before the flag is read below, because this call refreshes personalisedAds_.
    // SettleConsent applies the answer once more, which stores the same value without a second log
    // line.
    ApplyConsentAnswer();
    // Only an acceptance also answers the splash's privacy notice; a decline leaves it to the
    // player.
    bool accepted = personalisedAds_;
    OnMain(gate_, [accepted](AdmobAdsManager& m) {
      if (accepted) AcceptPrivacyOnSplash();
      m.SettleConsent();
    });
    Debug::Log(accepted ? " Consent Obtained ///" : " Consent Declined ///");
  }
  if (ConsentInformation::GetConsentStatus() == ConsentStatus::NotRequired) SettleConsent();
  if (ConsentInformation::GetConsentStatus() == ConsentStatus::Unknown) Debug::Log("Error On Geting Consent Unknown");
}

void AdmobAdsManager::OnShowForm(std::optional<FormError> error) {
  CallSplash("OnConsentFormClosed");
  if (error) {
    Debug::Log("Error On OnShowForm");
    Debug::LogError(error->message);
    return;
  }
  Debug::Log("OnShowForm run");
  // Loads again although the form has just been answered, because OnLoadConsentForm is where the
  // new status is read and acted on.
  LoadConsentForm();
}

void AdmobAdsManager::CallSplash(const char* name) {
  // The splash controller lives in the shell, which builds on this layer: reach it by name.
  for (auto& go : World::objects()) {
    // Templates and objects already being destroyed are passed over, so the call reaches a live
    // splash controller.
    if (go->isTemplate() || go->IsDestroying()) continue;
    Component* splash = go->GetComponent("SplashScript");
    if (!splash) continue;
    if (const Operation* op = splash->type().FindOperation(name))
      op->call(splash, {});
    else
      Debug::LogWarning(std::string("SplashScript has no ") + name + " operation");
    // Stops at the first object that has the component, even if the operation was missing. With no
    // such object, as after the splash scene is gone, the call does nothing.
    return;
  }
}

// ---------------------------------------------------------------- initialisation and re-initialisation

void AdmobAdsManager::Init() {
  if (!ConsentInformation::CanRequestAds()) {
    Logging::Log("ZX >> Admob:Init waits for consent");
    return;  // nothing is asked of the network before the consent flow allows it
  }
  Logging::Log("ZX >> Admob:Start_Initializing");
  // Raised before Initialize, so Update does not start a second attempt while this one is
  // unanswered.
  initPending_ = true;
  GatePtr gate = gate_;
  AdNetwork::Initialize([gate](const InitializationStatus& status) {
    // status arrives by reference but is read later from the queue, so it is captured by value.
    OnMain(gate, [status](AdmobAdsManager& m) {
      m.initPending_ = false;
      Logging::Log("ZX >> Admob:Initialized");
      for (const AdapterStatus& a : status.adapters) {
        if (a.state == AdapterState::NotReady) {
          Logging::Log("ZX >> Adapter: " + a.description + " not ready.Name=" + a.className);
        } else {
          Logging::Log("ZX >> Adapter: " + a.className + " is initialized.");
          m.MediationAdapterConsent(a.className);
        }
      }
    });
  });
}

// Called for every ready adapter but acts on the one whose name contains "MobileAds", such as
// "com.google.android.gms.ads.MobileAds". Other mediation adapters being ready does not count as
// initialised.
void AdmobAdsManager::MediationAdapterConsent(const std::string& name) {
  if (name.find("MobileAds") == std::string::npos) return;
  Debug::Log("ZX >> Admob consent is send");
  // Has to be set before the loads below, since each of them returns while it is false.
  // Interstitial and rewarded video are not loaded here; they wait for their own load calls.
  isAdmobInitialized = true;
  LoadSmallBanner();
  LoadMediumBanner();
  LoadAppOpenAd();
}

// Starts at most one attempt per 20 seconds, whether called from Update or from ShowInterstitial.
// The flag goes down before Init, so an attempt that Init turns away for lack of consent also uses
// up the 20 seconds.
void AdmobAdsManager::TryingtoInitializedAgain() {
  if (isAdmobInitialized || !Online() || !trytoInitializeOnceMore) return;
  trytoInitializeOnceMore = false;
  Init();
  StartRoutine(AllowRetryAfter(20.0f, false));
}

// Normally called by the timer. It is also a registered operation, and calling it directly ends
// the wait early.
void AdmobAdsManager::CanTryAgain() { trytoInitializeOnceMore = true; }

// ---------------------------------------------------------------- small banner

void AdmobAdsManager::LoadSmallBanner() {
  // After a failed load the status is NoInventory, which passes this check, so the next call tries
  // again with the view that already exists.
  if (smallBannerStatus == Status::Loading || !isAdmobInitialized || !KPW_AdIDs::IfUseSmallBanner) {
    Logging::Log("NotLoading return");
    return;
  }
  if (!Online()) return;
  // Once the first ad has arrived, no further request is made here; later refreshes of the same
  // view report through the same two handlers.
  if (isSmallBannerLoaded) {
    Logging::Log("Banner is Already loaded");
    return;
  }
  Logging::Log("Small Banner Loading Request Send");
  if (!SmallBanner) Create_SmallBannerView();
  SmallBanner->LoadAd(Request());
  smallBannerStatus = Status::Loading;
  // Keeps the banner from appearing by itself when it arrives. OnSmallBannerLoaded shows it if a
  // position has been asked for.
  SmallBanner->Hide();
}

// Replaces any existing view, destroying the old one before its pointer is dropped. The top
// position is a starting value; ShowSmallBanner sets the one asked for.
void AdmobAdsManager::Create_SmallBannerView() {
  Debug::Log("Creating banner view.");
  if (SmallBanner) {
    Debug::Log("Destroying banner view.");
    SmallBanner->Destroy();
    SmallBanner.reset();
  }
  SmallBanner = BannerView::Create(ADMOB_ID.ADMOB_BANNER_AD_ID, AdSize::AnchoredAdaptive(AdSize::FullWidth),
                                   AdPosition::Top);
  // Bound before the caller starts the load, so the first answer cannot be missed.
  BindSmallBannerEvents();
  Debug::Log("Banner view created.");
}

void AdmobAdsManager::BindSmallBannerEvents() {
  GatePtr gate = gate_;
  SmallBanner->OnBannerAdLoaded += [gate] { OnMain(gate, [](AdmobAdsManager& m) { m.OnSmallBannerLoaded(); }); };
  SmallBanner->OnBannerAdLoadFailed += [gate](AdError e) {
    OnMain(gate, [e](AdmobAdsManager& m) { m.OnSmallBannerFailed(e); });
  };
}

// The first arrival and later refreshes share this handler, told apart by isSmallBannerLoaded.
// Only the first arrival shows a waiting banner, so a refresh does not bring back one that was
// hidden.
void AdmobAdsManager::OnSmallBannerLoaded() {
  if (!isSmallBannerLoaded) {
    isSmallBannerLoaded = true;
    smallBannerStatus = Status::Loaded;
    Logging::Log("ZX >> Admob:smallBanner:Loaded");
    // The loaded flag has to be set by now, as ShowSmallBanner checks it. The position is passed
    // by value, which matters because HideSmallBannerEvent empties smallBannerWanted_ during that
    // call.
    if (smallBannerWanted_ && !SmallBanner->isVisible()) ShowSmallBanner(*smallBannerWanted_);
  } else {
    Logging::Log("SmallBanner:Refreshed Success");
    smallBannerStatus = Status::Loaded;
  }
}

// A failed refresh leaves isSmallBannerLoaded true, so the ad that arrived earlier can still be
// shown.
void AdmobAdsManager::OnSmallBannerFailed(const AdError&) {
  smallBannerStatus = Status::NoInventory;
  if (isSmallBannerLoaded) {
    Logging::Log("SmallBanner:Refresh_Failed");
  } else {
    Logging::Log("ZX >> Admob:smallBanner:Failed to Load");
    isSmallBannerLoaded = false;
  }
}

void AdmobAdsManager::ShowSmallBanner(AdPosition position) {
  // Asked for before it could show (an offline start, the banner still loading): it shows as
  // soon as it has loaded, unless it is hidden meanwhile.
  smallBannerWanted_ = position;
  if (!isAdmobInitialized || !KPW_AdIDs::IfUseSmallBanner) return;
  try {
    if (isSmallBannerLoaded) {
      if (!SmallBanner) {
        Logging::Log("Small Banner Error: the banner view does not exist");
        return;
      }
      HideSmallBannerEvent();
      // HideSmallBannerEvent has just cleared the wanted position, so it is put back.
      smallBannerWanted_ = position;
      Logging::Log("ZX >> Admob:smallBanner:WillDisplay");
      SmallBanner->Show();
      SmallBanner->SetPosition(position);
    } else {
      Logging::Log("Error Trying to show CustomFirst_Ecpm ButNot Loaded");
    }
  } catch (const std::exception& e) {
    Logging::Log(std::string("Small Banner Error: ") + e.what());
  }
}

void AdmobAdsManager::HideSmallBannerEvent() {
  smallBannerWanted_.reset();
  if (SmallBanner) SmallBanner->Hide();
  Logging::Log("ZX >> Admob:smallBanner:Hide");
}

// ---------------------------------------------------------------- medium banner

void AdmobAdsManager::LoadMediumBanner() {
  // Same checks as for the small banner: one request at a time, after initialisation, with the
  // format switched on and a network present.
  if (mediumBannerStatus == Status::Loading || !isAdmobInitialized || !KPW_AdIDs::IfUseMRec || !Online()) return;
  Logging::Log("Loading Call MRec ");
  if (isMediumBannerLoaded) {
    Logging::Log("Loading Call Skip: MRec is Already Loaded");
    return;
  }
  if (!MediumBanner) Create_MediumBannerView();
  MediumBanner->LoadAd(Request());
  mediumBannerStatus = Status::Loading;
  // Hidden until ShowMediumBanner is called; unlike the small banner, it does not show itself on
  // arrival.
  MediumBanner->Hide();
}

void AdmobAdsManager::Create_MediumBannerView() {
  if (MediumBanner) {
    MediumBanner->Destroy();
    MediumBanner.reset();
  }
  MediumBanner = BannerView::Create(ADMOB_ID.ADMOB_MEDIUMBANNER_AD_ID, AdSize::MediumRectangle(), AdPosition::BottomLeft);
  BindMediumBannerEvents();
}

void AdmobAdsManager::BindMediumBannerEvents() {
  GatePtr gate = gate_;
  MediumBanner->OnBannerAdLoaded += [gate] { OnMain(gate, [](AdmobAdsManager& m) { m.OnMediumBannerLoaded(); }); };
  MediumBanner->OnBannerAdLoadFailed += [gate](AdError e) {
    OnMain(gate, [e](AdmobAdsManager& m) { m.OnMediumBannerFailed(e); });
  };
}

void AdmobAdsManager::OnMediumBannerLoaded() {
  if (isMediumBannerLoaded) {
    Logging::Log("New MRec Loaded ,Previous replaced");
  } else {
    Logging::Log("MRec:Loaded_");
    isMediumBannerLoaded = true;
  }
  mediumBannerStatus = Status::Loaded;
}

void AdmobAdsManager::OnMediumBannerFailed(const AdError&) {
  // The loaded flag is left true after a failed refresh, so IsMediumBannerReady goes on reporting
  // the earlier ad.
  mediumBannerStatus = Status::NoInventory;
  if (isMediumBannerLoaded) {
    Logging::Log("MRec:Refresh_Failed");
  } else {
    Logging::Log("MRec:Failed to Load");
    isMediumBannerLoaded = false;
  }
}

// A request made before the banner has loaded is logged and forgotten, with no wanted position
// kept, so the caller has to ask again later.
void AdmobAdsManager::ShowMediumBanner(AdPosition position) {
  if (!isAdmobInitialized || !KPW_AdIDs::IfUseMRec) return;
  try {
    if (isMediumBannerLoaded) {
      if (!MediumBanner) {
        Logging::Log("MRec Error: the banner view does not exist");
        return;
      }
      HideMediumBannerEvent();
      Logging::Log("MRec :WillDisplay_CustomFirst_Ecpm");
      MediumBanner->Show();
      MediumBanner->SetPosition(position);
    } else {
      Logging::Log("Error Trying to show MRec CustomFirst_Ecpm ButNot Loaded");
    }
  } catch (const std::exception& e) {
    Logging::Log(std::string("MRec Error: ") + e.what());
  }
}

// With nothing loaded this hides the banner, so the call ends either with the banner at the bottom
// left or with none visible.
void AdmobAdsManager::ShowMediumBanner() {
  if (isMediumBannerLoaded)
    ShowMediumBanner(AdPosition::BottomLeft);
  else
    HideMediumBannerEvent();
}

void AdmobAdsManager::HideMediumBannerEvent() {
  if (MediumBanner) MediumBanner->Hide();
  Logging::Log("ZX >> Admob:mediumBanner:Hide");
}

// Both answers mean that an ad has arrived once; they stay true while the banner is hidden and
// after a failed refresh.
bool AdmobAdsManager::IsMediumBannerReady() { return isMediumBannerLoaded; }
bool AdmobAdsManager::IsSmallBannerReady() { return isSmallBannerLoaded; }

// ---------------------------------------------------------------- interstitial

bool AdmobAdsManager::IsInterstitialAdReady() { return interstitial && interstitial->CanShowAd(); }

void AdmobAdsManager::LoadInterstitial() {
  if (!isAdmobInitialized || IsInterstitialAdReady() || iAdStatus == Status::Loading ||
      !KPW_AdIDs::IfUseInetstitial || !KPW_AdIDs::IfUseInterinsidegameplay || !Online())
    return;
  // An ad asked to show is on its way to the screen (or on it) until it closes or fails to open;
  // destroying it now (a loading panel switched on in the frame another showed its ad) would
  // make it fail to open. Its close or failure clears it, and the next request loads.
  if (interstitial && interstitial->wasShown() && !interstitial->isDestroyed()) return;
  // Whatever is still held here cannot be shown, since a ready ad or one on its way to the screen
  // has already returned above.
  DestroyInterAd();
  // Set before Load, so a second call made before the answer returns at the first check.
  iAdStatus = Status::Loading;
  GatePtr gate = gate_;
  InterstitialAd::Load(ADMOB_ID.ADMOB_INTERTITIAL_AD_ID, Request(),
                       [gate](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
                         // The status and Interstitial_Loaded are static, so these branches can
                         // write them without the gate. Both failure branches move the status off
                         // Loading; left there, it would block every later load.
                         if (error) {
                           iAdStatus = Status::NoInventory;
                           Interstitial_Loaded = false;
                           Debug::LogError("Interstitial ad failed to load an ad with error : " + error->ToString());
                           return;
                         }
                         if (!ad) {
                           iAdStatus = Status::NotLoaded;
                           Interstitial_Loaded = false;
                           Debug::LogError("Unexpected error: Interstitial load event fired with null ad and null error.");
                           return;
                         }
                         // The handle is kept on the main thread, which reads it; the status
                         // follows it there, so "Loaded" always comes with an ad to show.
                         OnMain(gate, [ad](AdmobAdsManager& m) {
                           Debug::Log("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
                           // If the manager is gone by now, this closure does not run and the ad
                           // is released together with it.
                           m.interstitial = ad;
                           m.RegisterInterstitialEvents(ad);
                           iAdStatus = Status::Loaded;
                           Interstitial_Loaded = true;
                         });
                       });
}

void AdmobAdsManager::RegisterInterstitialEvents(const std::shared_ptr<InterstitialAd>& ad) {
  GatePtr gate = gate_;
  // The handlers are stored in the ad itself. A strong pointer captured in them would make the ad
  // own itself and keep it from being freed.
  std::weak_ptr<InterstitialAd> weak = ad;
  ad->OnAdPaid += [](AdValue v) { Logging::Log(Paid("Interstitial ad paid", v)); };
  ad->OnAdImpressionRecorded += [] { Logging::Log("Interstitial ad recorded an impression."); };
  ad->OnAdClicked += [] { Logging::Log("Interstitial ad was clicked."); };
  // An interstitial can be shown once, so it stops counting as loaded as soon as it opens. The
  // flags are set right here rather than through the queue; isAdPlaying is shared with the
  // rewarded video and read by LoadRewardedVideo.
  ad->OnAdFullScreenContentOpened += [gate] {
    iAdStatus = Status::NotLoaded;
    isAdPlaying = true;
    Interstitial_Loaded = false;
    OnMain(gate, [](AdmobAdsManager&) { Logging::Log("ZX >> Admob:iad:Displayed"); });
  };
  ad->OnAdFullScreenContentClosed += [gate, weak] {
    isAdPlaying = false;
    OnMain(gate, [weak](AdmobAdsManager& m) {
      iAdStatus = Status::NotLoaded;
      auto closed = weak.lock();
      // If the closed ad can still be reached and the manager already holds another, only the
      // closed one is destroyed and the newer one stays. Without this check a late close could
      // throw away a fresh ad.
      if (m.interstitial && (!closed || m.interstitial == closed)) {
        m.interstitial->Destroy();
        m.interstitial.reset();
      } else if (closed) {
        closed->Destroy();
      }
      Interstitial_Loaded = false;
      Logging::Log("ZX >> Admob:iad:Closed");
    });
  };
  ad->OnAdFullScreenContentFailed += [gate, weak](AdError e) {
    Debug::LogError("Interstitial ad failed to open full screen content with error : " + e.ToString());
    OnMain(gate, [weak](AdmobAdsManager& m) {  // the failed ad is done with: the next request loads
      auto failed = weak.lock();
      // Clears the pointer only if the manager still holds the very ad that failed. Otherwise
      // LoadInterstitial would take it for an ad on its way to the screen and keep returning.
      if (m.interstitial && failed && m.interstitial == failed && failed->wasShown()) m.interstitial.reset();
    });
  };
}

// Does nothing without an ad, so it can be called at any time. The status is left alone;
// LoadInterstitial sets it right after.
void AdmobAdsManager::DestroyInterAd() {
  if (!interstitial) return;
  Debug::Log("Destroying interstitial ad.");
  interstitial->Destroy();
  interstitial.reset();
}

// Before initialisation the call is used to push another attempt and shows nothing. Offline it
// carries on, because an ad that has already loaded may still be showable.
void AdmobAdsManager::ShowInterstitial() {
  if (!isAdmobInitialized) {
    TryingtoInitializedAgain();
    return;
  }
  if (!KPW_AdIDs::IfUseInetstitial || !KPW_AdIDs::IfUseInterinsidegameplay) return;
  if (Online())
    Logging::Log("ZX >> Admob:iad:ShowCall_H_Ecpm");
  else
    Debug::Log("ZX >> Admob:iad:ShowCall:Offline");  // the attempt goes on
  if (!interstitial) {
    Logging::Log("Interstitial in null");
    return;
  }
  if (!interstitial->CanShowAd()) {
    Logging::Log("Interstitial Not Loaded");
    return;
  }
  Logging::Log("ZX >> Admob:iad:WillDisplay");
  // Set before Show, so it is already up when closing the ad brings the game back and
  // OnApplicationPause runs.
  ForeGroundedAD = true;
  interstitial->Show();
  InterstitialShowd = true;
}

// ---------------------------------------------------------------- rewarded video

bool AdmobAdsManager::IsRewardedAdReady() { return rewardBasedVideo && rewardBasedVideo->CanShowAd(); }

void AdmobAdsManager::LoadRewardedVideo() {
  if (!isAdmobInitialized || IsRewardedAdReady() || rAdStatus == Status::Loading || !Online()) return;
  // A video asked to show is on its way to the screen (still "Loaded" until it opens) or on it:
  // destroying it would make it fail to open. Once it closed or failed, the next load replaces it.
  if (rewardBasedVideo && rewardBasedVideo->wasShown() && !rewardBasedVideo->isDestroyed() &&
      (isAdPlaying || rAdStatus == Status::Loaded))
    return;
  Logging::Log("ZX >> Admob:rad:LoadRequest");
  // Drops the spent or unusable video; the close and failure handlers leave it in place until this
  // point.
  DestroyRewardAd();
  rAdStatus = Status::Loading;
  GatePtr gate = gate_;
  RewardedAd::Load(ADMOB_ID.ADMOB_REWARDED_AD_ID, Request(),
                   [gate](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
                     // As with the interstitial, both failure branches take the static status off
                     // Loading, so a later call can try again.
                     if (error) {
                       OnMain(gate, [](AdmobAdsManager&) { Logging::Log("Reward video Failed to Load. No Fill"); });
                       rAdStatus = Status::NoInventory;
                       return;
                     }
                     if (!ad) {
                       rAdStatus = Status::NotLoaded;
                       Debug::LogError("Unexpected error: Rewarded load event fired with null ad and null error.");
                       return;
                     }
                     OnMain(gate, [ad](AdmobAdsManager& m) {
                       Logging::Log("ZX >> Admob:rad:Loaded");
                       m.rewardBasedVideo = ad;
                       m.RegisterRewardedEvents(ad);
                       rAdStatus = Status::Loaded;
                     });
                   });
}

void AdmobAdsManager::RegisterRewardedEvents(const std::shared_ptr<RewardedAd>& ad) {
  GatePtr gate = gate_;
  ad->OnAdPaid += [](AdValue v) { Debug::Log(Paid("Rewarded ad paid", v)); };
  ad->OnAdImpressionRecorded += [] { Debug::Log("Rewarded ad recorded an impression."); };
  ad->OnAdClicked += [] { Debug::Log("Rewarded ad was clicked."); };
  ad->OnAdFullScreenContentOpened += [gate] {
    // Together the two values cover the video from Show to its close: the status stays Loaded
    // until this handler, and isAdPlaying is true from here on. LoadRewardedVideo checks both
    // before it replaces the video.
    isAdPlaying = true;
    rAdStatus = Status::NotLoaded;
    OnMain(gate, [](AdmobAdsManager&) { Logging::Log("ZX >> Admob:RewardVideo :Displayed"); });
  };
  // Touches only static state, so it needs no gate and works even if the manager is gone.
  ad->OnAdFullScreenContentClosed += [] {
    isAdPlaying = false;
    rAdStatus = Status::NotLoaded;
    Logging::Log("ZX >> Admob:rad:Closed_H_Ecpm");
  };
  ad->OnAdFullScreenContentFailed += [](AdError e) {
    rAdStatus = Status::NotLoaded;
    Logging::Log("ZX >> Admob:rad:FailedToShow");
    Debug::LogError("Rewarded ad failed to open full screen content with error : " + e.ToString());
  };
}

void AdmobAdsManager::DestroyRewardAd() {
  if (!rewardBasedVideo) return;
  Debug::Log("Destroying rewarded ad.");
  rewardBasedVideo->Destroy();
  rewardBasedVideo.reset();
}

// true means that the given callback replaces the stored one, even when it is empty.
void AdmobAdsManager::ShowRewardedVideo(RewardUserDelegate notify) { ShowRewarded(true, std::move(notify)); }

// false keeps the callback stored by an earlier call, so a reward earned now still goes to that
// one.
void AdmobAdsManager::ShowRewardedVideo() { ShowRewarded(false, nullptr); }

void AdmobAdsManager::ShowRewarded(bool setNotify, RewardUserDelegate notify) {
  Logging::Log("ZX >> Admob:rad:ShowCall");
  // Stored before the readiness check, so the callback is replaced even when no video can be
  // shown.
  if (setNotify) NotifyReward = std::move(notify);
  if (!rewardBasedVideo || !rewardBasedVideo->CanShowAd()) {
    if (setNotify) Logging::Log("Rewarded ad is not ready yet.");
    return;
  }
  Logging::Log("ZX >> Admob:rad:WillDisplay");
  ForeGroundedAD = true;
  // The lambda captures nothing: OnRewardEarned and NotifyReward are static, so a reward still
  // arrives if the manager is destroyed while the video plays.
  rewardBasedVideo->Show([](Reward reward) { OnRewardEarned(reward); });
  RewardVideoShowed = true;
}

void AdmobAdsManager::OnRewardEarned(const Reward& reward) {
  // The network grants the reward on its worker thread; the callback (the menu's coins:
  // a read-modify-write of the preference store) runs on the main thread, once per reward.
  MainThreadQueue::Enqueue([reward] {
    // Read when the queue runs, so the callback stored at that moment is the one called; it is
    // empty if none was ever given. An amount of 10.0 is logged as "10".
    if (NotifyReward) NotifyReward();
    Debug::Log("Rewarded ad granted a reward: " + Amount(reward.amount) + " " + reward.type);
  });
}

void AdmobAdsManager::ShowRewardedVideoBtnEvent() {
  ShowRewardedVideo([] { Logging::Log("Reward Successfully Given!"); });
}

// ---------------------------------------------------------------- app-open ad and the return to the game

bool AdmobAdsManager::IsAppOpenAdAvailable() {
  // The age limit is strict: an ad loaded three hours ago is available, one loaded exactly four
  // hours ago is not. AppOpenAdExpired uses >= so that the two agree at the limit.
  if (appopenLoaded) return appOpenAd && AdNetwork::UtcNow() - AppOpenAdloadTime < kAppOpenMaxAge;
  return appOpenAd != nullptr;
}

void AdmobAdsManager::LoadAppOpenAd() {
  if (!isAdmobInitialized || IsAppOpenAdAvailable() || aoAdStatus == Status::Loading || !canShowAppOpen) {
    Debug::Log("Returning from loading app open ad");
    return;
  }
  if (!Online()) return;
  // Removes an ad that has passed the age limit, so that two are not held at once.
  DestroyAd();
  Logging::Log("ZX >> Admob:App oppen ad:LoadRequest");
  GatePtr gate = gate_;
  AppOpenAd::Load(ADMOB_ID.ADMOB_APPOPEN_AD_ID, Request(),
                  [gate](std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
                    if (error) {
                      // The app-open status is written on the main thread in both failure cases,
                      // and not at all if the manager is gone.
                      OnMain(gate, [](AdmobAdsManager&) {
                        aoAdStatus = Status::NoInventory;
                        Logging::Log("ZX >> Admob: AppOpenAd:NoInventory ");
                      });
                      return;
                    }
                    if (!ad) {
                      OnMain(gate, [](AdmobAdsManager&) {
                        aoAdStatus = Status::NotLoaded;
                        Logging::Log("ZX >> Admob: AppOpen is null Error ");
                      });
                      Debug::LogError("Unexpected error: App open ad load event fired with  null ad and null error.");
                      return;
                    }
                    OnMain(gate, [ad](AdmobAdsManager& m) {
                      Debug::Log("App open ad loaded with response : " + ad->GetResponseInfo().ToString());
                      m.appOpenAd = ad;
                      // The age counts from this moment, when the ad reaches the main thread, and
                      // is measured on the same clock as the checks.
                      m.AppOpenAdloadTime = AdNetwork::UtcNow();
                      aoAdStatus = Status::Loaded;
                      Logging::Log("ZX >> Admob:aoad:Loaded_");
                      m.appopenLoaded = true;
                      m.RegisterAppOpenEvents(ad);
                    });
                  });
}

void AdmobAdsManager::RegisterAppOpenEvents(const std::shared_ptr<AppOpenAd>& ad) {
  GatePtr gate = gate_;
  std::weak_ptr<AppOpenAd> weak = ad;
  // Clears the ad that ended (not a newer one loaded meanwhile).
  auto clear = [weak](AdmobAdsManager& m) {
    auto ended = weak.lock();
    if (m.appOpenAd && (!ended || m.appOpenAd == ended)) m.appOpenAd.reset();
  };
  ad->OnAdPaid += [](AdValue v) { Debug::Log(Paid("App open ad paid", v)); };
  ad->OnAdImpressionRecorded += [] { Debug::Log("App open ad recorded an impression."); };
  ad->OnAdClicked += [] { Debug::Log("App open ad was clicked."); };
  ad->OnAdFullScreenContentOpened += [gate] {
    Debug::Log("App open ad full screen content opened.");
    aoAdStatus = Status::NoInventory;
    // isShowingAppOpenAd belongs to the manager, so the pointer is used with the lock held; the
    // destructor then cannot finish in the middle of the write. Going through the queue would
    // raise the flag later.
    std::lock_guard lock(gate->mutex);
    if (gate->self) gate->self->isShowingAppOpenAd = true;
  };
  ad->OnAdFullScreenContentClosed += [gate, clear] {
    Debug::Log("App open ad full screen content closed.");
    OnMain(gate, [clear](AdmobAdsManager& m) {
      // The ended ad and the loaded flag have to be cleared before the load at the end, which
      // returns while an ad still counts as available. That load prepares the ad for the player's
      // next return.
      clear(m);
      m.isShowingAppOpenAd = false;
      Logging::Log("ZX >> Admob:aoad:Closed_");
      aoAdStatus = Status::NotLoaded;
      m.appopenLoaded = false;
      m.LoadAppOpenAd();
    });
  };
  ad->OnAdFullScreenContentFailed += [gate, clear](AdError e) {
    OnMain(gate, [clear](AdmobAdsManager& m) {
      clear(m);
      aoAdStatus = Status::NotLoaded;
      Logging::Log("ZX >> Admob:aoad:FailedToShow");
      m.appopenLoaded = false;
      // Follows a failure to show, not a failure to load, so a failed load does not call itself
      // again; the next return to the game asks once more.
      m.LoadAppOpenAd();
    });
    Debug::LogError("App open ad failed to open full screen content with error : " + e.ToString());
  };
}

// Leaves appopenLoaded as it is. The code that reads that flag also checks the pointer, so a null
// pointer is enough to mean that no ad is there.
void AdmobAdsManager::DestroyAd() {
  if (!appOpenAd) return;
  Debug::Log("Destroying app open ad.");
  appOpenAd->Destroy();
  appOpenAd.reset();
  aoAdStatus = Status::NotLoaded;
}

bool AdmobAdsManager::AppOpenAdExpired() {
  return appOpenAd && AdNetwork::UtcNow() - AppOpenAdloadTime >= kAppOpenMaxAge;
}

void AdmobAdsManager::ShowAppOpenAd() {
  // Apart from the expired case below, this does not ask for a new ad; OnApplicationPause calls
  // LoadAppOpenAd itself when nothing can be shown.
  if (!isAdmobInitialized || !Online() || isShowingAppOpenAd || !canShowAppOpen || !appopenLoaded || !appOpenAd)
    return;
  if (AppOpenAdExpired()) {
    // Too old to be shown: dropped, and a fresh one asked for.
    Logging::Log("ZX >> Admob:aoad:Expired");
    // Dropped before the new request, because LoadAppOpenAd returns early while it believes an ad
    // is available.
    DestroyAd();
    appopenLoaded = false;
    LoadAppOpenAd();
    return;
  }
  Logging::Log("ZX >> Admob:aoad:WillDisplay_H_Ecpm");
  appOpenAd->Show();
}

// Acts on the return to the game, not on leaving it. The order of the checks matters: each one
// that applies ends the call before the app-open ad is considered.
void AdmobAdsManager::OnApplicationPause(bool pause) {
  // 1. Going to the background: nothing.
  if (pause) return;
  // 2. Back in the splash scene: nothing.
  Scene* active = SceneManager::GetActiveScene();
  // Returning here leaves ForeGroundedAD untouched, so a return during the splash scene does not
  // use it up.
  if (active && active->buildIndex == 0) return;
  // 3. Back from our own interstitial or rewarded video: nothing this time.
  if (ForeGroundedAD) {
    // Good for one return: after an interstitial the first return clears the flag and shows
    // nothing, and the next one, say from the home screen, can bring up the app-open ad.
    ForeGroundedAD = false;
    return;
  }
  // 4. Otherwise the app-open ad (one younger than four hours), or a request for one.
  if (appOpenAd && appOpenAd->CanShowAd() && appopenLoaded)
    ShowAppOpenAd();
  else
    LoadAppOpenAd();
}

REGISTER_COMPONENT(AdmobAdsManager)
