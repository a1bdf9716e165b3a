/*
 * Simulates an ad network from settings: it decides how each load ends, runs full-screen ads and
 * consent forms one at a time, and reports banner changes to an overlay view. Requests and taps
 * only leave a queue entry or a flag in one shared state; Pump, hooked into each frame, acts on
 * them in a fixed order. Ad events and results go through AdWorker instead of being raised on the
 * spot. Configure replaces the settings as a whole, and Reset puts the state back to defaults.
 */
#include "engine/sdk/AdNetwork.h"

// Index:
//   state ............ what the network holds between frames (main thread)
//   start-up ......... Configure, settings, Initialize
//   loads ............ RollLoad: the fill roll and the errors a load can end with
//   the overlay ...... full-screen sessions (countdown, reward, close) and the consent form
//   the frame ........ Pump

#include <deque>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/content/Content.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/sdk/AdWorker.h"
#include "engine/sdk/BannerView.h"
#include "engine/sdk/ConsentForm.h"
#include "engine/sdk/FullScreenAd.h"
#include "engine/sdk/HeadlessAdOverlay.h"
#include "engine/sdk/MainThreadQueue.h"
#include "engine/sdk/RewardedAd.h"

namespace engine {
namespace {

// ---------------------------------------------------------------- state

struct Session {
  std::shared_ptr<FullScreenAd> ad;
  std::function<void(Reward)> onReward;
  FullScreenAdState state;
  // Summed as a double; the view gets a float copy in `state.elapsed`.
  double elapsed = 0;
};

// A show request waiting its turn; it holds the ad alive until the ad opens or fails.
struct PendingShow {
  std::shared_ptr<FullScreenAd> ad;
  std::function<void(Reward)> onReward;
};

struct PendingForm {
  std::shared_ptr<ConsentForm> form;
  std::function<void(std::optional<FormError>)> done;
};

// The weak pointer lets the game drop a banner at will; the id is kept beside it so that the view
// can still be told which banner went away.
struct BannerEntry {
  uint64_t id;
  std::weak_ptr<BannerView> view;
};

struct NetState {
  AdNetworkSettings settings;
  std::mt19937_64 rng{1};
  int initCount = 0;
  uint64_t responseSeq = 0;
  std::vector<AdNetwork::RequestRecord> requests;
  std::deque<PendingShow> shows;
  std::optional<Session> session;
  std::deque<PendingForm> forms;
  std::optional<PendingForm> openForm;
  // Taps stay set until the next UpdateFullScreen, which clears them whether or not they had an
  // effect.
  bool closeTapped = false;
  bool adTapped = false;
  // Empty means no answer yet, which differs from false, a refusal.
  std::optional<bool> consentAnswer;
  std::unique_ptr<AdOverlayView> view;
  // True while `view` was built by DefaultView, so ApplySettings may replace it; an installed view
  // is left alone.
  bool defaultView = true;
  std::vector<BannerEntry> banners;
  AdNetwork::UtcClock utcClock;
};

// Built on the first call, so it does not depend on the order in which static objects are
// initialized.
NetState& N() {
  static NetState s;
  return s;
}

std::unique_ptr<AdOverlayView> DefaultView(const AdNetworkSettings& s) {
  return std::make_unique<HeadlessAdOverlay>(s.overlay.autoClose, s.consent.answer, s.consent.answerAfter);
}

AdOverlayView& View() {
  auto& s = N();
  if (!s.view) {
    s.view = DefaultView(s.settings);
    s.defaultView = true;
  }
  return *s.view;
}

constexpr double kEpsilon = 1e-4;  // frame times are summed floats

const char* Headline(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "Test interstitial";
    case AdFormat::Rewarded: return "Test rewarded video";
    case AdFormat::AppOpen: return "Test app-open ad";
    default: return "Test ad";
  }
}

// Micros are millionths of the currency unit: 4500 is 0.0045 USD.
int64_t PaidMicros(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return 4500;
    case AdFormat::Rewarded: return 9000;
    case AdFormat::AppOpen: return 3000;
    case AdFormat::MediumRectangle: return 900;
    default: return 400;
  }
}

// Reads a settings file: a content path, or (from --ads-config) a file name.
bool ReadSettingsFile(const std::string& file, bool contentRelative, nlohmann::json& out, std::string& error) {
  if (contentRelative) return Content::LoadJson(file, out, error);
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Content::ParseJson(file, text.str(), out, error);
}

}  // namespace

// Returns the first match, or nullptr. The pointer goes into `adapters`, so it lasts only as long
// as this status and its vector stay unchanged.
const AdapterStatus* InitializationStatus::Find(const std::string& className) const {
  for (auto& a : adapters)
    if (a.className == className) return &a;
  return nullptr;
}

// ---------------------------------------------------------------- start-up

AdNetworkSettings& AdNetwork::settings() { return N().settings; }

// Must run after `settings` changes for the seed, the worker mode and the default view to follow.
// Reseeding restarts the fill rolls, so the same seed and the same loads give the same outcomes.
void AdNetwork::ApplySettings() {
  auto& s = N();
  s.rng.seed(s.settings.seed);
  AdWorker::SetAsync(s.settings.async);
  if (s.defaultView) {
    s.view = DefaultView(s.settings);
    s.defaultView = true;
  }
}

// Builds the new settings aside and installs them only when the file and all switches were
// accepted, so a failure leaves the current ones in force. Switches override the file wherever
// they stand in `args`; of several `--ads-config`, the last wins.
bool AdNetwork::Configure(const std::vector<std::string>& args, std::string* errorOut) {
  std::string error;
  auto fail = [&](const std::string& message) {
    if (errorOut)
      *errorOut = message;
    else
      Debug::LogError(message);
    return false;
  };
  // The file first, then the switches in order.
  std::string file = kSettingsPath;
  bool contentRelative = true;
  bool resetConsent = false;
  std::vector<std::string> switches;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--ads-config") {
      if (i + 1 >= args.size()) return fail("--ads-config needs a file");
      file = args[++i];
      contentRelative = false;
    } else if (args[i] == "--consent-reset") {
      resetConsent = true;
    } else {
      switches.push_back(args[i]);
    }
  }
  nlohmann::json doc;
  if (!ReadSettingsFile(file, contentRelative, doc, error)) return fail(error);
  // Starts from the defaults, not from the current settings, so nothing carries over from an
  // earlier Configure.
  AdNetworkSettings next;
  if (!next.FromJson(doc, contentRelative ? "content/" + file : file, error)) return fail(error);
  if (!next.ApplySwitches(switches, error)) return fail(error);
  N().settings = next;
  ApplySettings();
  if (resetConsent) ConsentInformation::Reset();
  return true;
}

// Adapter states are fixed at the time of the call; a change of reachability during `initDelay`
// does not alter what `done` receives.
void AdNetwork::Initialize(std::function<void(const InitializationStatus&)> done) {
  auto& s = N();
  ++s.initCount;
  InitializationStatus status;
  bool online = reachable();
  for (auto& a : s.settings.adapters) {
    AdapterStatus st;
    st.className = a.className;
    st.state = online && a.state == 1 ? AdapterState::Ready : AdapterState::NotReady;
    st.description = online ? a.description : "The network cannot be reached.";
    status.adapters.push_back(st);
  }
  AdWorker::Post(s.settings.initDelay, [done = std::move(done), status] {
    if (done) done(status);
  });
}

int AdNetwork::initializeCount() { return N().initCount; }

// ---------------------------------------------------------------- loads

const std::vector<AdNetwork::RequestRecord>& AdNetwork::requests() { return N().requests; }

// Checks run from the request itself to the network to the fill roll, and the first that fails
// decides. A random number is drawn only at the last step, so invalid, unreachable or empty loads
// do not shift later rolls. Every request is recorded and every outcome carries the format's
// delay.
AdNetwork::LoadOutcome AdNetwork::RollLoad(AdFormat format, const std::string& adUnitId, const AdRequest& request) {
  auto& s = N();
  s.requests.push_back({format, adUnitId, request.nonPersonalized});
  const AdFormatSettings& fs = s.settings.format(format);
  LoadOutcome out;
  out.delay = fs.delay;
  bool hasBlank = adUnitId.find_first_of(" \t\r\n") != std::string::npos;
  if (adUnitId.empty() || hasBlank) {
    out.kind = LoadOutcome::Error;
    out.error = {kAdErrorInvalidRequest, "local.ads", "Invalid request: the ad unit id is empty or has blanks."};
    return out;
  }
  if (!reachable()) {
    out.kind = LoadOutcome::Error;
    out.error = {kAdErrorNetwork, "local.ads", "Network error."};
    return out;
  }
  // Banner formats have no empty outcome here; they go on to the fill roll.
  if (fs.emptyResult && format != AdFormat::Banner && format != AdFormat::MediumRectangle) {
    out.kind = LoadOutcome::Empty;
    return out;
  }
  // The top 53 bits fill a double's mantissa exactly, and u stays below 1. So a fill of 1 always
  // gives an ad, 0 never does, and with 0.25 a roll of 0.2 fills while 0.25 does not.
  double u = double(s.rng() >> 11) * 0x1.0p-53;  // [0, 1)
  if (u >= double(fs.fill)) {
    out.kind = LoadOutcome::Error;
    out.error = {kAdErrorNoFill, "local.ads", "No fill."};
    return out;
  }
  out.kind = LoadOutcome::Ad;
  // The number grows only with filled loads, across all formats.
  out.response.responseId = std::string("local-") + AdFormatName(format) + "-" + std::to_string(++s.responseSeq);
  out.response.adapterClassName = s.settings.adapters.empty() ? "LocalMobileAds" : s.settings.adapters.front().className;
  out.response.adUnitId = adUnitId;
  return out;
}

// ---------------------------------------------------------------- the overlay

void AdNetwork::RequestShow(std::shared_ptr<FullScreenAd> ad, std::function<void(Reward)> onReward) {
  // Only queued: Pump opens it once no other full-screen ad is showing.
  N().shows.push_back({std::move(ad), std::move(onReward)});
}

void AdNetwork::RequestConsentForm(std::shared_ptr<ConsentForm> form,
                                   std::function<void(std::optional<FormError>)> done) {
  N().forms.push_back({std::move(form), std::move(done)});
}

void AdNetwork::TapClose() { N().closeTapped = true; }
void AdNetwork::TapAd() { N().adTapped = true; }
void AdNetwork::TapConsent(bool accept) { N().consentAnswer = accept; }
bool AdNetwork::fullScreenShowing() { return N().session.has_value(); }
FullScreenAdState AdNetwork::fullScreenState() {
  auto& s = N();
  return s.session ? s.session->state : FullScreenAdState{};
}
bool AdNetwork::consentFormShowing() { return N().openForm.has_value(); }

// Passing null brings the default view back. `defaultView` is set first because the move below
// empties `view`.
void AdNetwork::SetOverlayView(std::unique_ptr<AdOverlayView> view) {
  auto& s = N();
  s.defaultView = !view;
  s.view = view ? std::move(view) : DefaultView(s.settings);
}

AdOverlayView* AdNetwork::overlayView() { return &View(); }

namespace {

// The captured shared pointer keeps the ad alive until the event has been raised, even if the game
// lets go of it meanwhile.
void Post(const std::shared_ptr<FullScreenAd>& ad, void (*raise)(FullScreenAd&)) {
  AdWorker::Post(0, [ad, raise] { raise(*ad); });
}

// Takes one request off the queue. A request that fails is used up without opening a session, so
// the next one gets its turn in the next frame.
void OpenNextFullScreen() {
  auto& s = N();
  if (s.shows.empty()) return;
  PendingShow next = std::move(s.shows.front());
  s.shows.pop_front();
  auto ad = next.ad;
  auto failWith = [&](int code, const char* message) {
    AdError e{code, "local.ads", message};
    AdWorker::Post(0, [ad, e] { ad->OnAdFullScreenContentFailed.Invoke(e); });
  };
  if (ad->isDestroyed()) return failWith(kAdErrorNotReady, "The ad was destroyed.");
  if (s.settings.format(ad->format()).showError) return failWith(kAdErrorShowFailed, "The ad could not be shown.");

  Session session;
  session.ad = ad;
  session.onReward = std::move(next.onReward);
  session.state.format = ad->format();
  session.state.adUnitId = ad->adUnitId();
  session.state.headline = Headline(ad->format());
  // A rewarded ad can be skipped from the start and gets its close button with the reward; other
  // formats wait `closeAfter` seconds, or show the button at once when that is 0 or less.
  if (ad->format() == AdFormat::Rewarded) {
    session.state.countdown = s.settings.overlay.rewardedCountdown;
    session.state.skipVisible = true;
  } else {
    session.state.closeVisible = s.settings.overlay.closeAfter <= 0;
  }
  s.session = std::move(session);
  s.closeTapped = s.adTapped = false;
  View().OpenFullScreen(s.session->state);
  Application::SimulatePause(true);  // as on a phone: the game leaves the foreground
  Post(ad, [](FullScreenAd& a) { a.OnAdFullScreenContentOpened.Invoke(); });
  Post(ad, [](FullScreenAd& a) { a.OnAdImpressionRecorded.Invoke(); });
  AdValue paid{PaidMicros(ad->format()), "USD"};
  AdWorker::Post(0, [ad, paid] { ad->OnAdPaid.Invoke(paid); });
}

// Runs the full-screen ad on screen for one frame, or opens the next one asked for.
void UpdateFullScreen(float dt) {
  auto& s = N();
  if (!s.session) {
    s.closeTapped = s.adTapped = false;
    OpenNextFullScreen();
    return;
  }
  Session& ss = *s.session;
  // Time starts the frame after opening, because the opening frame returns above.
  ss.elapsed += dt;
  ss.state.elapsed = float(ss.elapsed);
  if (ss.state.format == AdFormat::Rewarded) {
    float total = s.settings.overlay.rewardedCountdown;
    ss.state.countdown = std::max(0.0f, total - float(ss.elapsed));
    // With a countdown of 5, an elapsed 3.2 shows 1.8 left, and 4.99995 already counts as
    // finished. The `rewarded` flag keeps the reward from being posted again in later frames.
    if (!ss.state.rewarded && ss.elapsed + kEpsilon >= total) {
      ss.state.rewarded = true;
      ss.state.countdown = 0;
      auto rewarded = std::dynamic_pointer_cast<RewardedAd>(ss.ad);
      Reward reward = rewarded ? rewarded->GetRewardItem() : Reward{};
      if (ss.onReward) AdWorker::Post(0, [cb = ss.onReward, reward] { cb(reward); });
    }
    ss.state.closeVisible = ss.state.rewarded;
    ss.state.skipVisible = !ss.state.rewarded;
  } else {
    ss.state.closeVisible = ss.elapsed + kEpsilon >= s.settings.overlay.closeAfter;
  }
  if (s.adTapped) Post(ss.ad, [](FullScreenAd& a) { a.OnAdClicked.Invoke(); });
  // Closing by skip, before the countdown ends, posts no reward. A close tap while neither button
  // is visible is dropped, not saved for later.
  bool close = s.closeTapped && (ss.state.closeVisible || ss.state.skipVisible);
  s.closeTapped = s.adTapped = false;
  if (!close) {
    View().UpdateFullScreen(ss.state);
    return;
  }
  // Copied out because `ss` refers into the session, which the next line destroys.
  auto ad = ss.ad;
  s.session.reset();
  View().CloseFullScreen();
  Post(ad, [](FullScreenAd& a) { a.OnAdFullScreenContentClosed.Invoke(); });
  Application::SimulatePause(false);  // back in the game
}

// Does one step a frame: it either closes the answered form or opens the next one, so two queued
// forms never overlap.
void UpdateConsentForm() {
  auto& s = N();
  if (s.openForm) {
    if (!s.consentAnswer) return;
    bool accepted = *s.consentAnswer;
    s.consentAnswer.reset();
    // Moved out before the reset destroys the form. The answer is recorded before `done` is
    // posted, so the callback finds it in place.
    auto done = std::move(s.openForm->done);
    s.openForm.reset();
    View().CloseConsentForm();
    ConsentInformation::RecordAnswer(accepted);
    AdWorker::Post(s.settings.consent.delay, [done] {
      if (done) done(std::nullopt);
    });
    return;
  }
  // An answer given while no form was open must not answer the next one.
  s.consentAnswer.reset();
  if (s.forms.empty()) return;
  s.openForm = std::move(s.forms.front());
  s.forms.pop_front();
  View().OpenConsentForm(ConsentFormState{});
}

// Pump calls this twice: with `refresh` to start refreshes that are due, then without it to pass
// changes to the view. Both passes drop banners that no longer exist. After an erase, `i` stays
// put because the next entry has moved into its place.
void PresentBanners(double now, bool refresh) {
  auto& s = N();
  for (size_t i = 0; i < s.banners.size();) {
    auto b = s.banners[i].view.lock();
    BannerState st;
    if (!b) {  // dropped without Destroy: gone from the screen all the same
      st.id = s.banners[i].id;
      st.destroyed = true;
      View().BannerChanged(st);
      s.banners.erase(s.banners.begin() + long(i));
      continue;
    }
    if (refresh) {
      b->RefreshIfDue(now);
    } else if (b->TakeChange(st)) {
      View().BannerChanged(st);
      if (st.destroyed) {
        s.banners.erase(s.banners.begin() + long(i));
        continue;
      }
    }
    ++i;
  }
}

// ---------------------------------------------------------------- the frame

[[maybe_unused]] const bool g_pumpInstalled = [] {
  // Runs during static initialization, so Pump is hooked in without any call from the game.
  Engine::AddHook(FrameHook::PlatformEvents, &AdNetwork::Pump);
  return true;
}();

}  // namespace

void AdNetwork::RegisterBanner(const std::shared_ptr<BannerView>& banner) {
  N().banners.push_back({banner->id(), banner});
}

void AdNetwork::Pump() {
  // Unscaled time keeps ads and forms running when the game's time scale is slowed or zero.
  double now = Time::unscaledTimeD;
  float dt = Time::unscaledDeltaTime;
  // 1. The overlay's own frame (a headless player taps here).
  View().Tick(dt);
  // 2. The full-screen ad: countdown, reward, taps, close; or open the next one asked for.
  UpdateFullScreen(dt);
  // 3. The consent form: the answer, or the next form asked for.
  UpdateConsentForm();
  // 4. Banner refreshes that are due.
  PresentBanners(now, true);
  // 5. Results and events that are due run on the worker (at frames the frame waits for them).
  AdWorker::Pump(now);
  // 6. Banners as they are now, to the view.
  PresentBanners(now, false);
  // 7. The main-thread queue.
  MainThreadQueue::Drain();
}

// ---------------------------------------------------------------- clocks, reachability, reset

std::chrono::system_clock::time_point AdNetwork::UtcNow() {
  auto& s = N();
  return s.utcClock ? s.utcClock() : std::chrono::system_clock::now();
}

void AdNetwork::SetUtcClock(UtcClock clock) { N().utcClock = std::move(clock); }

// The `offline` setting can only take the network away; it cannot make an unreachable device count
// as online.
bool AdNetwork::reachable() {
  return !N().settings.offline && Application::internetReachability() != NetworkReachability::NotReachable;
}

void AdNetwork::WaitIdle() { AdWorker::WaitIdle(); }

void AdNetwork::Reset() {
  // The worker stops and the queue is emptied before the state they may refer to is cleared.
  AdWorker::Stop();
  MainThreadQueue::Clear();
  auto& s = N();
  // Ends the pause begun when the ad opened; it must come before the session is cleared, which is
  // the only sign of it.
  if (s.session) Application::SimulatePause(false);
  s.settings = AdNetworkSettings{};
  s.initCount = 0;
  s.responseSeq = 0;
  s.requests.clear();
  s.shows.clear();
  s.session.reset();
  s.forms.clear();
  s.openForm.reset();
  s.closeTapped = s.adTapped = false;
  s.consentAnswer.reset();
  s.banners.clear();
  s.utcClock = nullptr;
  s.view.reset();
  s.defaultView = true;
  // Needs the default settings and `defaultView` set above: it reseeds the rolls and builds a
  // fresh default view.
  ApplySettings();
  ConsentInformation::ResetMemory();
}

}  // namespace engine
