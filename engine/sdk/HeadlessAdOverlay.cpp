/*
 * Stands in for the screen by recording what would be displayed. Open, update and close calls
 * change the stored state and add history lines, while Tick passes that state to the auto player,
 * which was told of each opening.
 */
#include "engine/sdk/HeadlessAdOverlay.h"

#include "engine/sdk/AdNetwork.h"

namespace engine {

HeadlessAdOverlay::HeadlessAdOverlay(float autoClose, std::string consentAnswer, float answerAfter)
    : player_(autoClose, std::move(consentAnswer), answerAfter) {}

void HeadlessAdOverlay::OpenFullScreen(const FullScreenAdState& ad) {
  fullScreenOpen_ = true;
  ad_ = ad;
  player_.FullScreenOpened();
  history_.push_back(std::string("open ") + AdFormatName(ad.format));
}

void HeadlessAdOverlay::UpdateFullScreen(const FullScreenAdState& ad) {
  // Compares with the previous state, so rewarded going false, true, true adds one "reward" line.
  // Opening an ad replaces that state and starts the comparison afresh.
  if (ad.rewarded && !ad_.rewarded) history_.push_back("reward");
  ad_ = ad;
}

void HeadlessAdOverlay::CloseFullScreen() {
  // The last ad state stays readable after closing, so Tick passes the open flag along with
  // closeVisible.
  fullScreenOpen_ = false;
  history_.push_back("close");
}

void HeadlessAdOverlay::OpenConsentForm(const ConsentFormState&) {
  formOpen_ = true;
  player_.FormOpened();
  history_.push_back("form open");
}

void HeadlessAdOverlay::CloseConsentForm() {
  formOpen_ = false;
  history_.push_back("form close");
}

void HeadlessAdOverlay::BannerChanged(const BannerState& banner) {
  // Erasing an id that was never stored does nothing, so a banner may be destroyed before it was
  // first reported.
  if (banner.destroyed)
    banners_.erase(banner.id);
  else
    banners_[banner.id] = banner;
}

int HeadlessAdOverlay::visibleBannerCount() const {
  int n = 0;
  for (auto& [id, b] : banners_) n += b.visible;
  return n;
}

void HeadlessAdOverlay::Tick(float realSeconds) {
  player_.Tick(realSeconds, fullScreenOpen_, ad_.closeVisible, formOpen_);
}

}  // namespace engine
