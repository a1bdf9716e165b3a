/*
 * Covers what MediationHandler does by itself: the start value of its shared load states, and the
 * forwarding of its show and hide calls to the virtual operations a subclass supplies. A recording
 * subclass stands in for an ad network and lists the banner operations as they run. The forwarding
 * test calls the handler directly and then by message name, and compares the one list at the end,
 * so order counts too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/MediationHandler.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"

using engine::AdPosition;

namespace {

// Records which abstract operation ran, with its position.
class RecordingHandler : public MediationHandler {
  COMPONENT(RecordingHandler, MediationHandler)
public:
  std::vector<std::string> calls;
  // The default of -1 means no position. Zero is a real position and must still be written, so Top
  // gives "ShowSmallBanner:0" while a hide gives the bare name.
  void Note(const std::string& op, int pos = -1) { calls.push_back(pos < 0 ? op : op + ":" + std::to_string(pos)); }
  bool IsRewardedAdReady() override { return false; }
  bool IsMediumBannerReady() override { return false; }
  bool IsSmallBannerReady() override { return false; }
  bool IsInterstitialAdReady() override { return false; }
  void LoadSmallBanner() override {}
  void LoadMediumBanner() override {}
  void LoadInterstitial() override {}
  void LoadRewardedVideo() override {}
  void LoadAppOpenAd() override {}
  void ShowInterstitial() override {}
  void ShowSmallBanner(AdPosition p) override { Note("ShowSmallBanner", int(p)); }
  void ShowMediumBanner(AdPosition p) override { Note("ShowMediumBanner", int(p)); }
  void HideSmallBannerEvent() override { Note("HideSmallBannerEvent"); }
  void HideMediumBannerEvent() override { Note("HideMediumBannerEvent"); }
  void ShowRewardedVideo(RewardUserDelegate) override {}
  void ShowRewardedVideo() override {}
  void ShowAppOpenAd() override {}
};
REGISTER_COMPONENT(RecordingHandler)

TEST(MediationHandler, EveryStatusReadsNotLoadedBeforeAnyLoad) {
  // Reads the process-wide statics as they stand, with no reset first, so it depends on no load
  // state being left by earlier code in the same process.
  for (auto* s : {&MediationHandler::iAdStatus, &MediationHandler::iAdStatusStatic, &MediationHandler::smallBannerStatus,
                  &MediationHandler::mediumBannerStatus, &MediationHandler::rAdStatus, &MediationHandler::riAdStatus,
                  &MediationHandler::aoAdStatus})
    EXPECT_EQ(s->load(), AdLoadingStatus::NotLoaded);
  EXPECT_EQ(int(AdLoadingStatus::NotLoaded), 0);
  EXPECT_EQ(int(AdLoadingStatus::Loading), 1);
  EXPECT_EQ(int(AdLoadingStatus::Loaded), 2);
  EXPECT_EQ(int(AdLoadingStatus::NoInventory), 3);
}

TEST(MediationHandler, ForwardingOperationsCallTheirOperationWithTheSamePosition) {
  engine::Engine::Reset();
  auto* h = engine::GameObject::Create("ads")->AddComponent<RecordingHandler>();
  h->ShowSbanner(AdPosition::Top);
  h->ShowMbanner(AdPosition::BottomLeft);
  h->hideSmallBanner();
  h->hideMediumBanner();
  // By name too, as buttons and authored listeners reach them.
  h->gameObject()->SendMessage("ShowSbanner", 4);
  // The integer arrives as an AdPosition: 0 is recorded just as Top was above, and the 4 sent
  // before it just as BottomLeft was.
  h->gameObject()->SendMessage("ShowMbanner", 0);
  EXPECT_EQ(h->calls, (std::vector<std::string>{"ShowSmallBanner:0", "ShowMediumBanner:4", "HideSmallBannerEvent",
                                                 "HideMediumBannerEvent", "ShowSmallBanner:4", "ShowMediumBanner:0"}));
}

}  // namespace
