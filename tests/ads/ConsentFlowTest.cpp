/*
 * Drives the consent flow that starts with CreateManager and reads its outcome from the log, the
 * stored "GDPRConsentAd" key and a splash component that counts acceptances. The consent settings
 * are the input and must be in place before the manager is created, because it sends its request
 * then. Frames carry the flow through update, form load and form show. In each case here the
 * network is initialised once at the first frame; a consent given in the form initialises it a
 * second time.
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
  // Static so that the tests can read it without holding the component. It outlives the objects,
  // so it is zeroed before each test and each case.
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

// The order is the point: three frames bring up the form, the tap and two frames store the
// consent, and one more frame delivers the acceptance and the second initialisation.
TEST_F(ConsentFlow, RequiredShowsTheFormThenObtainedStoresConsentAcceptsTheSplashAndInitialisesAgain) {
  AdNetwork::settings().consent.region = "EEA";
  CreateManager();
  // What the manager asked for.
  ConsentRequestParameters asked = ConsentInformation::lastRequest();
  EXPECT_FALSE(asked.tagForUnderAgeOfConsent);
  EXPECT_EQ(asked.debugSettings.debugGeography, DebugGeography::EEA);
  ASSERT_EQ(asked.debugSettings.testDeviceHashedIds.size(), 1u);
  const std::string& id = asked.debugSettings.testDeviceHashedIds[0];
  EXPECT_EQ(id.size(), 32u);
  // Upper-case hexadecimal only: a lower-case 'a' would fail, which std::isxdigit would let
  // through.
  for (char c : id) EXPECT_TRUE(std::isdigit(c) || (c >= 'A' && c <= 'F')) << id;

  Frames(3);
  EXPECT_TRUE(AdNetwork::consentFormShowing()) << "status required shows the form";
  EXPECT_FALSE(Prefs::HasKey("GDPRConsentAd"));
  EXPECT_EQ(AdNetwork::initializeCount(), 1) << "the first frame initialises anyway";
  EXPECT_TRUE(AdmobAdsManager::Instance->isAdmobInitialized);

  AdNetwork::TapConsent(true);
  Frames(2);
  EXPECT_EQ(Lines(LogLevel::Info, "OnShowForm run"), 1);
  // One load before the form and one after the tap. The second finds the consent obtained, so no
  // further form opens.
  EXPECT_EQ(Lines(LogLevel::Info, "OnLoading call ConsentForm"), 2) << "the form is loaded again";
  EXPECT_EQ(Lines(LogLevel::Info, " Consent Obtained ///"), 1);
  EXPECT_EQ(Prefs::GetInt("GDPRConsentAd"), 1);
  EXPECT_EQ(SplashScript::accepted, 0) << "the acceptance is queued for the next frame";
  Frames(1);
  EXPECT_EQ(SplashScript::accepted, 1);
  EXPECT_EQ(AdNetwork::initializeCount(), 2);
  Frames(2);
  EXPECT_EQ(Traces("ZX >> Admob:Initialized"), 2);
  EXPECT_FALSE(AdNetwork::consentFormShowing());
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ConsentFlow, EveryOtherStatusAndEveryFailingStepEndsTheFlowWithItsLines) {
  // formLoads is 0 when the flow ends before a form is requested and 1 when it gets that far, even
  // if the load itself fails.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool storesConsent;
    std::vector<std::string> infoLines;  // expected once each
    std::string errorLine;               // expected once, "" for none
    int formLoads;
  } cases[] = {
      {"not required", [] { AdNetwork::settings().consent.region = "other"; }, true, {"OnLoadConsentForm run"}, "", 1},
      {"undetermined", [] { AdNetwork::settings().consent.status = 0; }, false,
       {"OnLoadConsentForm run", "Error On Geting Consent Unknown"}, "", 1},
      {"no form available", [] { AdNetwork::settings().consent.formAvailable = false; }, false, {"OnConsentInfoUpdated run"},
       "", 0},
      {"update fails", [] { AdNetwork::settings().consent.updateError = "update broke"; }, false,
       {"Error On OnConsentInfoUpdated", "update broke"}, "update broke", 0},
      {"offline update", [] { AdNetwork::settings().offline = true; }, false, {"Error On OnConsentInfoUpdated"},
       "The network cannot be reached.", 0},
      {"form load fails", [] { AdNetwork::settings().consent.loadError = "load broke"; }, false,
       {"Error On OnLoadConsentForm"}, "load broke", 1},
      {"form show fails",
       [] {
         // The region makes consent required, as in the test above. Without it no form would be
         // shown and showError would have nothing to act on.
         AdNetwork::settings().consent.region = "EEA";
         AdNetwork::settings().consent.showError = "show broke";
       },
       false, {"OnLoadConsentForm run", "Error On OnShowForm"}, "show broke", 1},
  };
  // SetUp runs once per test, not per case, so the loop rebuilds the world, the statics and the
  // splash object itself.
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
    // After the resets, so they cannot undo the settings, and before CreateManager, which acts on
    // them.
    c.arrange();
    CreateManager();
    Frames(6);
    EXPECT_EQ(Prefs::HasKey("GDPRConsentAd"), c.storesConsent);
    if (c.storesConsent) {
      EXPECT_EQ(Prefs::GetInt("GDPRConsentAd"), 1);
    }
    for (auto& line : c.infoLines) EXPECT_EQ(Lines(LogLevel::Info, line), 1) << line;
    // Counting the errors first catches an unexpected extra one; the check below then confirms its
    // text.
    EXPECT_EQ(log.Count(LogLevel::Error), c.errorLine.empty() ? 0 : 1);
    if (!c.errorLine.empty()) {
      EXPECT_EQ(Lines(LogLevel::Error, c.errorLine), 1);
    }
    EXPECT_EQ(Lines(LogLevel::Info, "OnLoading call ConsentForm"), c.formLoads);
    // Holds for "not required" too: that case stores the consent as 1 but does not call the
    // splash.
    EXPECT_EQ(SplashScript::accepted, 0);
    EXPECT_FALSE(AdNetwork::consentFormShowing());
    EXPECT_EQ(AdNetwork::initializeCount(), 1) << "the network is initialised at first frame regardless";
  }
}

}  // namespace
