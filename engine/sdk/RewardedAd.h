#pragma once
/// A rewarded video: a countdown, then the reward, then the close button. Closing it before the
/// countdown ends (skip) gives no reward.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/sdk/FullScreenAd.h"

namespace engine {

class RewardedAd final : public FullScreenAd {
public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error)>;
  /// Loads one; `done` runs on the worker with the ad, or an error, or (faulty network) neither.
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);
  /// Opens the overlay at the next frame (once); `onReward` runs on the worker when the
  /// countdown ends.
  void Show(std::function<void(Reward)> onReward) { ShowAd(std::move(onReward)); }
  /// The reward this ad grants.
  Reward GetRewardItem() const { return reward_; }

  RewardedAd(const std::string& adUnitId, const ResponseInfo& response, Reward reward)
      : FullScreenAd(AdFormat::Rewarded, adUnitId, response), reward_(std::move(reward)) {}

private:
  Reward reward_;
};

}  // namespace engine
