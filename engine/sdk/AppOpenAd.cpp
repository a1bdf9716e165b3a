/*
 * Loads app-open ads through the shared full-screen loader, supplying the factory and a typed
 * callback.
 */
#include "engine/sdk/AppOpenAd.h"

namespace engine {

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done) {
  LoadAd(
      AdFormat::AppOpen, adUnitId, request,
      [](const std::string& id, const ResponseInfo& r) { return std::make_shared<AppOpenAd>(id, r); },
      [done = std::move(done)](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
        // A null ad stays null through this cast.
        if (done) done(std::static_pointer_cast<AppOpenAd>(ad), std::move(error));
      });
}

}  // namespace engine
