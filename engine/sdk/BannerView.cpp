/*
 * Takes a banner from load through refresh to removal. The outcome of a load is settled at once on
 * the calling thread and travels in a delayed worker task to Finish, which stores it under the
 * mutex and then raises the events. Show, Hide, SetPosition and Destroy change the same locked
 * state and raise a revision number, which TakeChange compares to report a state once per change.
 * RefreshIfDue starts the next load at the time Finish stored.
 */
#include "engine/sdk/BannerView.h"

#include <atomic>

#include "engine/core/Time.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/AdWorker.h"

namespace engine {
namespace {
std::atomic<uint64_t> g_nextBannerId{1};
}

std::shared_ptr<BannerView> BannerView::Create(std::string adUnitId, AdSize size, AdPosition position) {
  // The view must be owned by a shared_ptr, because loads and impressions use shared_from_this to
  // keep it alive until their worker task has run.
  auto b = std::make_shared<BannerView>(Token{}, std::move(adUnitId), size, position);
  AdNetwork::RegisterBanner(b);
  return b;
}

BannerView::BannerView(Token, std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)),
      size_(size.ResolvedFor(AdNetwork::settings().overlay.screenWidthDp)),
      id_(g_nextBannerId++),
      format_(size == AdSize::MediumRectangle() ? AdFormat::MediumRectangle : AdFormat::Banner),
      position_(position) {}

void BannerView::LoadAd(const AdRequest& request) {
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
  }
  request_ = request;  // refreshes ask the same way
  StartLoad();
}

void BannerView::StartLoad() {
  AdNetwork::LoadOutcome out = AdNetwork::RollLoad(format_, adUnitId_, request_);
  float refresh = AdNetwork::settings().bannerRefresh;
  // Counts the interval from when the result is due: at time 10, a delay of 0.5 and a refresh of
  // 30 give 40.5. A refresh of 0 or less gives infinity, so no refresh comes due.
  double nextRefresh = refresh > 0 ? Time::unscaledTimeD + out.delay + refresh : std::numeric_limits<double>::infinity();
  uint64_t generation;
  {
    std::lock_guard lock(mutex_);
    // If load 2 starts while load 1 is still waiting, the number moves on and Finish drops the
    // result of load 1.
    generation = ++generation_;
    loading_ = true;
    nextRefresh_ = std::numeric_limits<double>::infinity();
  }
  auto self = shared_from_this();
  bool success = out.kind == AdNetwork::LoadOutcome::Ad;
  AdError error = out.error;
  if (out.kind == AdNetwork::LoadOutcome::Empty) error = {kAdErrorNoFill, "local.ads", "No fill."};
  AdWorker::Post(out.delay, [self, generation, success, error, response = out.response, nextRefresh] {
    self->Finish(generation, success, error, response, nextRefresh);
  });
}

// A failure also stores the next refresh time, so the banner tries again later, and it leaves the
// ad and response already held. Events are raised after the lock is released, because a handler
// that calls back into the view would otherwise lock a mutex its own thread holds.
void BannerView::Finish(uint64_t generation, bool success, const AdError& error, const ResponseInfo& response,
                        double nextRefresh) {
  bool impression = false;
  {
    std::lock_guard lock(mutex_);
    if (destroyed_ || generation != generation_) return;  // destroyed, or a newer load took over
    loading_ = false;
    nextRefresh_ = nextRefresh;
    if (success) {
      hasAd_ = true;
      response_ = response;
      // Each loaded ad earns one impression. If the banner is hidden now, the flag stays false and
      // the next Show counts it.
      impressionCounted_ = false;
      ++revision_;
      if (visible_) {
        impressionCounted_ = true;
        impression = true;
      }
    }
  }
  if (success) {
    OnBannerAdLoaded.Invoke();
    if (impression) {
      OnAdImpressionRecorded.Invoke();
      OnAdPaid.Invoke(AdValue{format_ == AdFormat::MediumRectangle ? 900 : 400, "USD"});
    }
  } else {
    OnBannerAdLoadFailed.Invoke(error);
  }
}

void BannerView::CountImpression() {
  if (!visible_ || !hasAd_ || impressionCounted_ || destroyed_) return;
  impressionCounted_ = true;
  auto self = shared_from_this();
  int64_t micros = format_ == AdFormat::MediumRectangle ? 900 : 400;
  // The caller holds the mutex, so the events go through the worker instead of being raised here.
  AdWorker::Post(0, [self, micros] {
    self->OnAdImpressionRecorded.Invoke();
    self->OnAdPaid.Invoke(AdValue{micros, "USD"});
  });
}

void BannerView::Show() {
  std::lock_guard lock(mutex_);
  if (destroyed_) return;
  if (!visible_) ++revision_;
  visible_ = true;
  CountImpression();
}

void BannerView::Hide() {
  std::lock_guard lock(mutex_);
  if (destroyed_) return;
  if (visible_) ++revision_;
  visible_ = false;
}

void BannerView::SetPosition(AdPosition position) {
  std::lock_guard lock(mutex_);
  if (destroyed_) return;
  if (position_ != position) ++revision_;
  position_ = position;
}

void BannerView::Destroy() {
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    destroyed_ = true;
    visible_ = false;
    loading_ = false;
    // Makes TakeChange report the removal, so that whoever draws the banner learns of it.
    ++revision_;
  }
  OnBannerAdLoaded.Clear();
  OnBannerAdLoadFailed.Clear();
  OnAdPaid.Clear();
  OnAdImpressionRecorded.Clear();
  OnAdClicked.Clear();
}

bool BannerView::isVisible() const {
  std::lock_guard lock(mutex_);
  return visible_ && !destroyed_;
}
bool BannerView::hasAd() const {
  std::lock_guard lock(mutex_);
  return hasAd_;
}
bool BannerView::isLoading() const {
  std::lock_guard lock(mutex_);
  return loading_;
}
bool BannerView::isDestroyed() const {
  std::lock_guard lock(mutex_);
  return destroyed_;
}
AdPosition BannerView::position() const {
  std::lock_guard lock(mutex_);
  return position_;
}
ResponseInfo BannerView::GetResponseInfo() const {
  std::lock_guard lock(mutex_);
  return response_;
}

void BannerView::RefreshIfDue(double now) {
  {
    std::lock_guard lock(mutex_);
    // The tolerance absorbs rounding: 40.4999995 already counts as 40.5. Visibility is not
    // checked, so a hidden banner refreshes too.
    if (destroyed_ || loading_ || now + 1e-6 < nextRefresh_) return;
  }
  StartLoad();
}

BannerState BannerView::StateLocked() const {
  BannerState s;
  s.id = id_;
  s.adUnitId = adUnitId_;
  s.size = size_;
  s.position = position_;
  s.visible = visible_ && hasAd_ && !destroyed_;
  s.destroyed = destroyed_;
  return s;
}

bool BannerView::TakeChange(BannerState& out) {
  std::lock_guard lock(mutex_);
  // The counters start at 1 and 0, so the first call reports a state. Hide and Show between two
  // calls raise the revision by two but give one report.
  if (presented_ == revision_) return false;
  presented_ = revision_;
  out = StateLocked();
  return true;
}

}  // namespace engine
