/*
 * Runs ads, the consent form and banners through an overlay built from real scene objects, and
 * judges it by what a player would find: objects looked up by path under AdOverlay, their text,
 * and which one holds the focus. Ads and forms follow one order: load with a callback, run a
 * frame, assert that the callback delivered the object, show it, then run another frame before
 * looking. Network settings, the stored consent answer, input and the selected object are reached
 * through statics, so steps within a test build on the ones before. Waits are counted in frames of
 * 0.1 s.
 */
#include "SdkFixture.h"
#include "engine/sdk/InterstitialAd.h"
#include "engine/sdk/BannerView.h"
#include "engine/sdk/ConsentForm.h"
#include "engine/sdk/RewardedAd.h"
#include "engine/sdk/UiAdOverlay.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class UiAdOverlayTest : public sdk_testing::SdkTest {
protected:
  // The base set-up resets the ad network, so the overlay is installed after it.
  void SetUp() override {
    SdkTest::SetUp();
    AdNetwork::SetOverlayView(std::make_unique<UiAdOverlay>(960));
  }
  static GameObject* Find(const char* path) { return GameObject::Find(path); }
  // A failed ASSERT returns from this helper only; the calling test carries on with its next line.
  // The press calls the Button directly, with no pointer or raycast involved.
  static void Press(const char* path) {
    GameObject* go = Find(path);
    ASSERT_TRUE(go) << path;
    go->GetComponent<Button>()->Press();
  }
};

TEST_F(UiAdOverlayTest, TheRewardedPanelShowsTheCountdownThenTheCloseButtonWhichClosesIt) {
  AdNetwork::settings().overlay.rewardedCountdown = 1;
  std::shared_ptr<RewardedAd> ad;
  RewardedAd::Load("unit/rewarded", AdRequest{}, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
  Frames(1);
  ASSERT_TRUE(ad);
  // A count rather than a flag, so a reward granted twice would fail the check for 1.
  std::atomic<int> rewards{0};
  ad->Show([&](Reward) { ++rewards; });
  Frames(1);
  GameObject* panel = Find("AdOverlay/FullScreen");
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->activeInHierarchy());
  EXPECT_EQ(panel->scene(), World::dontDestroyScene());
  EXPECT_GT(Find("AdOverlay")->GetComponent<Canvas>()->sortingOrder, 100) << "drawn above the game";
  EXPECT_EQ(Find("AdOverlay/FullScreen/Countdown")->GetComponent<Text>()->text, "Reward in 1 s");
  EXPECT_TRUE(Find("AdOverlay/FullScreen/Skip"));
  EXPECT_FALSE(Find("AdOverlay/FullScreen/Close")) << "no close button before the reward";
  // Ten frames of 0.1 s make up the one-second countdown set above.
  Frames(10);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(Find("AdOverlay/FullScreen/Countdown")->GetComponent<Text>()->text, "Reward granted");
  Press("AdOverlay/FullScreen/Close");
  Frames(1);
  EXPECT_FALSE(AdNetwork::fullScreenShowing());
  // Looked up again by path, because the panel pointer taken earlier may not outlive the close.
  EXPECT_FALSE(Find("AdOverlay/FullScreen"));
}

TEST_F(UiAdOverlayTest, TheConsentFormIsAnsweredByItsButtons) {
  // The region is set before Update, and the form is loaded only after Update has had a frame.
  AdNetwork::settings().consent.region = "EEA";
  ConsentInformation::Update({}, nullptr);
  Frames(1);
  std::shared_ptr<ConsentForm> form;
  ConsentForm::Load([&](std::shared_ptr<ConsentForm> f, std::optional<FormError>) { form = f; });
  Frames(1);
  ASSERT_TRUE(form);
  std::atomic<int> answered{0};
  form->Show([&](std::optional<FormError>) { ++answered; });
  Frames(1);
  ASSERT_TRUE(Find("AdOverlay/ConsentForm/Card/Title"));
  EXPECT_EQ(Find("AdOverlay/ConsentForm/Card/Title")->GetComponent<Text>()->text, "Your privacy");
  Press("AdOverlay/ConsentForm/Accept");
  Frames(1);
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(ConsentInformation::storedAnswer(), "accept");
  EXPECT_FALSE(Find("AdOverlay/ConsentForm"));
}

TEST_F(UiAdOverlayTest, TheStandInPlayerClosesAdsAndAnswersTheFormWhenAskedTo) {
  // What `--ads-autoclose 1 --consent-answer decline` installs.
  AdNetwork::SetOverlayView(std::make_unique<UiAdOverlay>(960, AdAutoPlayer(1.0f, "decline", 0.5f)));
  std::shared_ptr<InterstitialAd> ad;
  InterstitialAd::Load("unit/interstitial", AdRequest{}, [&](std::shared_ptr<InterstitialAd> a, std::optional<AdError>) { ad = a; });
  Frames(1);
  ASSERT_TRUE(ad);
  ad->Show();
  // Five frames are half of the 1.0 s given to the player, so the ad must still be up; seven more
  // bring the total to 1.2 s, two frames past it.
  Frames(5);  // 0.5 s of the ad on screen
  EXPECT_TRUE(AdNetwork::fullScreenShowing());
  Frames(7);
  EXPECT_FALSE(AdNetwork::fullScreenShowing()) << "closed a second after its close button showed";

  AdNetwork::settings().consent.region = "EEA";
  ConsentInformation::Update({}, nullptr);
  Frames(1);
  std::shared_ptr<ConsentForm> form;
  ConsentForm::Load([&](std::shared_ptr<ConsentForm> f, std::optional<FormError>) { form = f; });
  Frames(1);
  ASSERT_TRUE(form);
  // No listener is passed here, so the form has to be answerable without one.
  form->Show(nullptr);
  // 0.8 s, which is past the 0.5 given to the player above.
  Frames(8);
  EXPECT_FALSE(AdNetwork::consentFormShowing());
  EXPECT_EQ(ConsentInformation::storedAnswer(), "decline");
}

// A pad player: the focus goes to the ad's way out (never the ad itself), moves only among the
// overlay's buttons, back closes the ad, and the game's focus comes back after it.
TEST_F(UiAdOverlayTest, APadClosesAdsAndAnswersTheFormAndTheGamesFocusComesBack) {
  Input::Reset();
  EventSystem& es = EventSystem::current();
  es.Reset();
  GameObject* canvas = GameObject::Create("Menu");
  RectTransform::Of(canvas);
  canvas->AddComponent<Canvas>();
  GameObject* play = GameObject::Create("Play");
  play->transform()->SetParent(canvas->transform(), false);
  RectTransform::Of(play)->SetSizeDelta(Vector2(300.0f, 100.0f));
  play->AddComponent<Image>();
  play->AddComponent<Button>();
  // The game's own selection before any ad opens; each part below must end with the focus back on
  // this button.
  es.SetSelectedGameObject(play);
  // Holds the button for one frame and releases it in the next, so every call also advances time
  // by 0.2 s.
  auto pad = [](const char* button) {
    Input::InjectPadButton(button, true);
    Frames(1);
    Input::InjectPadButton(button, false);
    Frames(1);
  };
  auto selected = [&es]() -> std::string {
    GameObject* go = es.currentSelectedGameObject();
    return go ? go->name : "nothing";
  };

  std::shared_ptr<InterstitialAd> ad;
  InterstitialAd::Load("unit/interstitial", AdRequest{}, [&](std::shared_ptr<InterstitialAd> a, std::optional<AdError>) { ad = a; });
  Frames(1);
  ASSERT_TRUE(ad);
  ad->Show();
  Frames(1);
  EXPECT_EQ(selected(), "Close");
  pad("DPadLeft");
  EXPECT_EQ(selected(), "Ad");
  // Left finds no target and leaves the focus on the ad; up then reaches the close button.
  for (const char* away : {"DPadLeft", "DPadUp"}) pad(away);
  EXPECT_EQ(selected(), "Close") << "up from the ad is the close button; nothing leads off the overlay";
  pad("B");
  EXPECT_FALSE(AdNetwork::fullScreenShowing()) << "back closes the ad";
  EXPECT_EQ(selected(), "Play");

  // A rewarded video: skip before the reward, then close once it is granted.
  AdNetwork::settings().overlay.rewardedCountdown = 1;
  std::shared_ptr<RewardedAd> video;
  RewardedAd::Load("unit/rewarded", AdRequest{}, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { video = a; });
  Frames(1);
  ASSERT_TRUE(video);
  std::atomic<int> rewards{0};
  video->Show([&](Reward) { ++rewards; });
  Frames(1);
  EXPECT_EQ(selected(), "Skip");
  // 1.2 s against a countdown of 1, so the reward is in and the focus must have moved without any
  // pad input.
  Frames(12);
  EXPECT_EQ(selected(), "Close") << "the skip button went with the reward";
  // Presses whatever is selected, so this also proves that the focused button is the one that
  // closes the ad.
  pad("A");
  EXPECT_FALSE(AdNetwork::fullScreenShowing());
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(selected(), "Play");

  // The consent form: the first answer in reading order, back keeps the form (it wants an answer).
  AdNetwork::settings().consent.region = "EEA";
  ConsentInformation::Update({}, nullptr);
  Frames(1);
  std::shared_ptr<ConsentForm> form;
  ConsentForm::Load([&](std::shared_ptr<ConsentForm> f, std::optional<FormError>) { form = f; });
  Frames(1);
  ASSERT_TRUE(form);
  form->Show([](std::optional<FormError>) {});
  Frames(1);
  EXPECT_EQ(selected(), "Decline");
  // Neither the form nor its selection may change here, since the next step moves right from
  // Decline.
  pad("B");
  EXPECT_TRUE(AdNetwork::consentFormShowing());
  EXPECT_EQ(selected(), "Decline");
  pad("DPadRight");
  EXPECT_EQ(selected(), "Accept");
  pad("A");
  EXPECT_FALSE(AdNetwork::consentFormShowing());
  EXPECT_EQ(ConsentInformation::storedAnswer(), "accept");
  EXPECT_EQ(selected(), "Play");
}

TEST_F(UiAdOverlayTest, BannersAreBoxesAtTheirPositionsWhileVisible) {
  auto top = BannerView::Create("unit/banner", AdSize::AnchoredAdaptive(AdSize::FullWidth), AdPosition::Top);
  auto mrec = BannerView::Create("unit/mrec", AdSize::MediumRectangle(), AdPosition::BottomLeft);
  top->LoadAd(AdRequest{});
  mrec->LoadAd(AdRequest{});
  Frames(1);
  std::vector<GameObject*> boxes;
  // Children are read in order, so boxes[0] is the top banner and boxes[1] the medium rectangle,
  // as they were created.
  for (Transform* t : Find("AdOverlay/Banners")->transform()->children()) boxes.push_back(t->gameObject());
  ASSERT_EQ(boxes.size(), 2u);
  for (GameObject* b : boxes) EXPECT_TRUE(b->activeSelf());
  RectTransform* topRect = RectTransform::Find(boxes[0]);
  RectTransform* mrecRect = RectTransform::Find(boxes[1]);
  // Anchors run from 0 at the bottom left to 1 at the top right: (0.5, 1) is the middle of the top
  // edge, (0, 0) the bottom left corner.
  EXPECT_EQ(topRect->anchorMin(), Vector2(0.5f, 1.0f));
  EXPECT_EQ(topRect->sizeDelta(), Vector2(1920.0f, 180.0f)) << "full width of the reference canvas";
  EXPECT_EQ(mrecRect->anchorMin(), Vector2(0.0f, 0.0f));
  EXPECT_EQ(mrecRect->sizeDelta(), Vector2(600.0f, 500.0f));
  // Hiding only deactivates the box and keeps it as a child, which is why one child is still
  // counted at the end.
  mrec->Hide();
  Frames(1);
  EXPECT_FALSE(boxes[1]->activeSelf());
  // Destroying removes the box itself, so boxes[0] must not be used from here on.
  top->Destroy();
  Frames(2);
  EXPECT_EQ(Find("AdOverlay/Banners")->transform()->children().size(), 1u);
}

}  // namespace
