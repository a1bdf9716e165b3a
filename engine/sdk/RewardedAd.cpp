/*
 * Loads rewarded ads through FullScreenAd::LoadAd and fixes their reward from the overlay
 * settings.
 */
#include "engine/sdk/RewardedAd.h"

#include "engine/sdk/AdNetwork.h"

namespace engine {

void RewardedAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done) {
  // Read when the load starts and copied into the ad, so a later settings change does not alter
  // what this ad grants.
  Reward reward{AdNetwork::settings().overlay.rewardAmount, AdNetwork::settings().overlay.rewardType};
  LoadAd(
      AdFormat::Rewarded, adUnitId, request,
      [reward](const std::string& id, const ResponseInfo& r) { return std::make_shared<RewardedAd>(id, r, reward); },
      [done = std::move(done)](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
        if (done) done(std::static_pointer_cast<RewardedAd>(ad), std::move(error));
      });
}

}  // namespace engine
