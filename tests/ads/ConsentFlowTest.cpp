/*
 * Runs the consent flow from the manager's creation to the first ad requests, with a simulated tap
 * answering the form. Settings are arranged before CreateManager(), frames then carry the flow
 * forward, and the tests read the stored answer, the analytics consent, the ad requests and the
 * log. Much of that state is static or stored, so the table tests clear it and build a new manager
 * for each row.
 */
#include <cctype>

#include "ManagerFixture.h"
#include "engine/sdk/ConsentInformation.h"

using namespace engine;
using ads_testing::ManagerTest;

namespace {

// Stands in for the shell's splash controller, which the manager reaches by name.
class SplashScript : public Behaviour {
  COMPONENT(SplashScript, Behaviour)
public:
  // Static, so a test can read the count without holding the component. Replacing the splash
  // object does not clear it, so each setup sets it back to 0.
  static inline int accepted = 0;
  void OnAcceptPrivacy() { ++accepted; }
  OPERATIONS(OnAcceptPrivacy)
};
REGISTER_COMPONENT(SplashScript)

class ConsentFlow : public ManagerTest {
protected:
  void SetUp() override {
    ManagerTest::SetUp();
    SplashScript::accepted = 0;
    GameObject::Create("Splash")->AddComponent<SplashScript>();
  }
};

// Both answers walk the same path and differ only in what is stored, whether the splash is told,
// and whether requests are personalized. The rebuild at the top of the loop matters for the second
// row: without Prefs::DeleteAll() the first row's answer would still be stored.
TEST_F(ConsentFlow, TheFormAnswersFirstThenAdsAreRequestedAsTheAnswerAllows) {
  struct Case {
    bool accept;
  } cases[] = {{true}, {false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.accept ? "accept" : "decline");
    Engine::Reset();
    AdNetwork::Reset();
    ads_testing::ResetAdStatics();
    Prefs::DeleteAll();
    log.Clear();
    SplashScript::accepted = 0;
    World::SetActiveScene(World::CreateScene("Splash", 0));
    GameObject::Create("Splash")->AddComponent<SplashScript>();
    // Set before the manager exists, because creating it already sends the consent request.
    AdNetwork::settings().consent.region = "EEA";
    AdmobAdsManager* m = CreateManager();
    // What the manager asked for.
    ConsentRequestParameters asked = ConsentInformation::lastRequest();
    EXPECT_FALSE(asked.tagForUnderAgeOfConsent);
    EXPECT_EQ(asked.debugSettings.debugGeography, DebugGeography::EEA);
    ASSERT_EQ(asked.debugSettings.testDeviceHashedIds.size(), 1u);
    const std::string& id = asked.debugSettings.testDeviceHashedIds[0];
    EXPECT_EQ(id.size(), 32u);
    // Checks only the form of the id, 32 digits or capital letters A to F, so a different device
    // id would still pass.
    for (char ch : id) EXPECT_TRUE(std::isdigit(ch) || (ch >= 'A' && ch <= 'F')) << id;

    Frames(3);
    EXPECT_TRUE(AdNetwork::consentFormShowing()) << "status required shows the form";
    // Until it is answered nothing is asked of the ad network, whoever asks.
    m->ShowInterstitial();
    m->LoadInterstitial();
    m->LoadRewardedVideo();
    m->LoadAppOpenAd();
    // Thirty frames give a request that was merely postponed time to show itself, so the empty
    // list means the calls were really held back.
    Frames(30);
    EXPECT_EQ(AdNetwork::initializeCount(), 0);
    EXPECT_TRUE(AdNetwork::requests().empty());
    // A missing key means not answered yet; a stored 0 means declined.
    EXPECT_FALSE(Prefs::HasKey("GDPRConsentAd"));

    AdNetwork::TapConsent(c.accept);
    Frames(3);
    EXPECT_EQ(Lines(LogLevel::Info, "OnShowForm run"), 1);
    // One load happened before the tap and the second follows the answer.
    EXPECT_EQ(Lines(LogLevel::Info, "OnLoading call ConsentForm"), 2) << "the form is loaded again";
    EXPECT_EQ(Lines(LogLevel::Info, c.accept ? " Consent Obtained ///" : " Consent Declined ///"), 1);
    // The default of -1 makes a missing key fail in both rows. With a default of 0 it would pass
    // as a decline.
    EXPECT_EQ(Prefs::GetInt("GDPRConsentAd", -1), c.accept ? 1 : 0) << "a decline is stored as a decline";
    EXPECT_EQ(SplashScript::accepted, c.accept ? 1 : 0) << "only an acceptance answers the privacy panel";
    EXPECT_EQ(FirebaseInit::consent(), c.accept) << "analytics follows the answer";
    EXPECT_EQ(AdNetwork::initializeCount(), 1);
    Frames(3);
    EXPECT_TRUE(m->isAdmobInitialized) << "a decline still gets ads, chosen without the player's data";
    // The loop below would pass without checking anything if the list were empty, so this has to
    // stop the test first.
    ASSERT_FALSE(AdNetwork::requests().empty());
    for (auto& r : AdNetwork::requests()) EXPECT_EQ(r.nonPersonalized, !c.accept) << r.adUnitId;
    EXPECT_FALSE(AdNetwork::consentFormShowing());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
  }
}

TEST_F(ConsentFlow, ThePrivacyChoicesReopenTheFormAndTheNewAnswerApplies) {
  AdNetwork::settings().consent.region = "EEA";
  AdmobAdsManager* m = CreateManager();
  Frames(3);
  AdNetwork::TapConsent(true);
  Frames(6);
  ASSERT_TRUE(m->isAdmobInitialized);
  ASSERT_EQ(Prefs::GetInt("GDPRConsentAd"), 1);

  m->ShowPrivacyOptionsForm();
  m->ShowPrivacyOptionsForm();  // a second tap while it opens adds nothing
  Frames(2);
  EXPECT_TRUE(AdNetwork::consentFormShowing());
  AdNetwork::TapConsent(false);
  Frames(2);
  EXPECT_FALSE(AdNetwork::consentFormShowing());
  EXPECT_EQ(Prefs::GetInt("GDPRConsentAd"), 0);
  EXPECT_FALSE(FirebaseInit::consent());
  EXPECT_FALSE(m->personalisedAds());
  // Taking the size first proves that back() is the request made by this load and not an older
  // one. The request is listed at once, with no frame in between.
  size_t before = AdNetwork::requests().size();
  m->LoadInterstitial();
  ASSERT_EQ(AdNetwork::requests().size(), before + 1);
  EXPECT_TRUE(AdNetwork::requests().back().nonPersonalized);

  // And back to yes.
  m->ShowPrivacyOptionsForm();
  Frames(2);
  AdNetwork::TapConsent(true);
  Frames(2);
  EXPECT_EQ(Prefs::GetInt("GDPRConsentAd"), 1);
  EXPECT_TRUE(FirebaseInit::consent());
  // The 1 comes from the first form's acceptance. The later acceptance, through the privacy
  // options, changes the stored answer and the analytics consent but does not call the splash.
  EXPECT_EQ(SplashScript::accepted, 1) << "the menu's privacy choices never restart the splash";
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ConsentFlow, EveryOtherStatusAndEveryFailingStepEndsTheFlowWithItsLines) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    // Where true, the stored value must be 1, although no player has tapped anything.
    bool storesConsent;
    std::vector<std::string> infoLines;  // expected once each
    std::string errorLine;               // expected once, "" for none
    // 0 in the rows where the flow ends before a form is loaded: no form available, or a failed
    // update.
    int formLoads;
    // In every row this is 1 exactly when storesConsent is true, so ads are initialized only once
    // consent is settled.
    int initialisations;                 // ads may be requested only when the status says so
  } cases[] = {
      {"not required", [] { AdNetwork::settings().consent.region = "other"; }, true, {"OnLoadConsentForm run"}, "", 1, 1},
      {"undetermined", [] { AdNetwork::settings().consent.status = 0; }, false,
       {"OnLoadConsentForm run", "Error On Geting Consent Unknown"}, "", 1, 0},
      {"no form available", [] { AdNetwork::settings().consent.formAvailable = false; }, true, {"OnConsentInfoUpdated run"},
       "", 0, 1},
      {"update fails", [] { AdNetwork::settings().consent.updateError = "update broke"; }, false,
       {"Error On OnConsentInfoUpdated", "update broke"}, "update broke", 0, 0},
      {"offline update", [] { AdNetwork::settings().offline = true; }, false, {"Error On OnConsentInfoUpdated"},
       "The network cannot be reached.", 0, 0},
      {"form load fails", [] { AdNetwork::settings().consent.loadError = "load broke"; }, true,
       {"Error On OnLoadConsentForm"}, "load broke", 1, 1},
      {"form show fails",
       [] {
         AdNetwork::settings().consent.region = "EEA";
         AdNetwork::settings().consent.showError = "show broke";
       },
       false, {"OnLoadConsentForm run", "Error On OnShowForm"}, "show broke", 1, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    AdNetwork::Reset();
    ads_testing::ResetAdStatics();
    Prefs::DeleteAll();
    log.Clear();
    SplashScript::accepted = 0;
    World::SetActiveScene(World::CreateScene("MainMenu", 1));
    GameObject::Create("Splash")->AddComponent<SplashScript>();
    // Comes after the resets, which would otherwise undo the arranged settings, and before the
    // manager, which uses them as soon as it is created.
    c.arrange();
    CreateManager();
    Frames(6);
    EXPECT_EQ(Prefs::HasKey("GDPRConsentAd"), c.storesConsent);
    if (c.storesConsent) {
      EXPECT_EQ(Prefs::GetInt("GDPRConsentAd"), 1);
    }
    // Info and Error lines are counted separately, so "update broke" is expected once at each
    // level.
    for (auto& line : c.infoLines) EXPECT_EQ(Lines(LogLevel::Info, line), 1) << line;
    EXPECT_EQ(log.Count(LogLevel::Error), c.errorLine.empty() ? 0 : 1);
    if (!c.errorLine.empty()) {
      EXPECT_EQ(Lines(LogLevel::Error, c.errorLine), 1);
    }
    EXPECT_EQ(Lines(LogLevel::Info, "OnLoading call ConsentForm"), c.formLoads);
    EXPECT_EQ(SplashScript::accepted, 0);
    EXPECT_FALSE(AdNetwork::consentFormShowing());
    EXPECT_EQ(AdNetwork::initializeCount(), c.initialisations);
  }
}

}  // namespace
