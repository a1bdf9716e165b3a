/*
 * Loads interstitials through FullScreenAd::LoadAd, supplying the factory and a callback that
 * restores the concrete type.
 */
#include "engine/sdk/InterstitialAd.h"

namespace engine {

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done) {
  LoadAd(
      AdFormat::Interstitial, adUnitId, request,
      [](const std::string& id, const ResponseInfo& r) { return std::make_shared<InterstitialAd>(id, r); },
      [done = std::move(done)](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
        // The cast is valid because the factory above makes only InterstitialAd objects; a null ad
        // stays null.
        if (done) done(std::static_pointer_cast<InterstitialAd>(ad), std::move(error));
      });
}

}  // namespace engine
