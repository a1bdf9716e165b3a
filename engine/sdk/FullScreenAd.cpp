/*
 * Holds the load and show steps shared by the full-screen formats. A load is decided and its ad
 * built at once, then delivered by the worker after the delay; a show goes to the ad network or
 * ends in a failure event.
 */
#include "engine/sdk/FullScreenAd.h"

#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/AdWorker.h"

namespace engine {

void FullScreenAd::ShowAd(std::function<void(Reward)> onReward) {
  auto self = shared_from_this();
  // A destroyed ad stops at the first test and is not marked as shown. The exchange lets one
  // caller through, even if two arrive together.
  if (destroyed_.load() || shown_.exchange(true)) {
    AdError e{destroyed_.load() ? kAdErrorNotReady : kAdErrorAlreadyShown, "local.ads",
              destroyed_.load() ? "The ad was destroyed." : "The ad has already been shown."};
    AdWorker::Post(0, [self, e] { self->OnAdFullScreenContentFailed.Invoke(e); });
    return;
  }
  AdNetwork::RequestShow(self, std::move(onReward));
}

void FullScreenAd::LoadAd(AdFormat format, const std::string& adUnitId, const AdRequest& request, Make make, Loaded done) {
  AdNetwork::LoadOutcome out = AdNetwork::RollLoad(format, adUnitId, request);
  std::shared_ptr<FullScreenAd> ad;
  if (out.kind == AdNetwork::LoadOutcome::Ad) ad = make(adUnitId, out.response);
  AdWorker::Post(out.delay, [done = std::move(done), ad, out]() {
    switch (out.kind) {
      case AdNetwork::LoadOutcome::Ad: done(ad, std::nullopt); break;
      case AdNetwork::LoadOutcome::Error: done(nullptr, out.error); break;
      // An empty outcome passes neither ad nor error, so `done` must handle both being absent.
      case AdNetwork::LoadOutcome::Empty: done(nullptr, std::nullopt); break;
    }
  });
}

}  // namespace engine
