/*
 * Checks how ad network settings are built from the shipped file, from command line switches and
 * from JSON text, and how bad input is turned down. Configure takes the switches and publishes the
 * result through AdNetwork::settings(), while FromJson fills a settings object directly. Both
 * report failure by returning false with a message, and must leave the existing values as they
 * were. The cases are tables, so a new switch or error usually needs just one more row.
 */
#include "SdkFixture.h"
#include "engine/content/Content.h"
#include "engine/sdk/ConsentInformation.h"

using namespace engine;

namespace {

class SettingsTest : public sdk_testing::SdkTest {
protected:
  // The base SetUp comes first, as it resets the engine and the network. The content root then
  // points into the source tree, so the tests work on the project's own content folder.
  void SetUp() override {
    SdkTest::SetUp();
    Content::SetRoot(std::string(BRAWLER_SOURCE_DIR) + "/content");
  }
};

TEST_F(SettingsTest, TheShippedSettingsLoadWithACoreAdapterAndAnother) {
  std::string error;
  ASSERT_TRUE(AdNetwork::Configure({}, &error)) << error;
  const auto& s = AdNetwork::settings();
  bool core = false, other = false;
  // The conditional yields a reference to one of the two flags, and the assignment sets that one.
  // A class name containing "MobileAds" counts as core, any other name as the second kind.
  for (auto& a : s.adapters) (a.className.find("MobileAds") != std::string::npos ? core : other) = true;
  EXPECT_TRUE(core);
  EXPECT_TRUE(other);
  EXPECT_GT(s.format(AdFormat::Rewarded).delay, 0.0f);
  EXPECT_GT(s.bannerRefresh, 0.0f);
  EXPECT_FALSE(s.async) << "runs repeat frame for frame";
}

TEST_F(SettingsTest, SwitchesChangeTheSettingsTheyName) {
  struct Case {
    std::vector<std::string> args;
    // Some rows also check what a switch must leave alone: --ads-fill-rewarded 0 keeps the
    // interstitial fill at 1, and --consent-error load leaves the update error empty.
    std::function<bool(const AdNetworkSettings&)> holds;
  } cases[] = {
      {{"--ads-fill", "0.25"}, [](auto& s) { return s.format(AdFormat::Banner).fill == 0.25f && s.format(AdFormat::AppOpen).fill == 0.25f; }},
      {{"--ads-fill-rewarded", "0"}, [](auto& s) { return s.format(AdFormat::Rewarded).fill == 0 && s.format(AdFormat::Interstitial).fill == 1; }},
      {{"--ads-delay", "2"}, [](auto& s) { return s.format(AdFormat::Interstitial).delay == 2 && s.format(AdFormat::Banner).delay == 2; }},
      {{"--ads-delay-appopen", "3.5"}, [](auto& s) { return s.format(AdFormat::AppOpen).delay == 3.5f; }},
      {{"--ads-empty", "interstitial"}, [](auto& s) { return s.format(AdFormat::Interstitial).emptyResult; }},
      {{"--ads-show-error", "rewarded"}, [](auto& s) { return s.format(AdFormat::Rewarded).showError; }},
      {{"--ads-offline"}, [](auto& s) { return s.offline; }},
      {{"--ads-async"}, [](auto& s) { return s.async; }},
      {{"--ads-seed", "42"}, [](auto& s) { return s.seed == 42u; }},
      {{"--ads-refresh", "0"}, [](auto& s) { return s.bannerRefresh == 0; }},
      {{"--ads-adapters", "CoreMobileAds:1,Slow:0:Timeout."},
       [](auto& s) {
         // Commas separate the adapters, colons the class name, state and optional description.
         // "Slow:0:Timeout." becomes name Slow, state 0, description "Timeout.".
         return s.adapters.size() == 2 && s.adapters[0].className == "CoreMobileAds" && s.adapters[0].state == 1 &&
                s.adapters[1].state == 0 && s.adapters[1].description == "Timeout.";
       }},
      {{"--ads-countdown", "1", "--ads-close-after", "2", "--ads-autoclose", "-1"},
       [](auto& s) { return s.overlay.rewardedCountdown == 1 && s.overlay.closeAfter == 2 && s.overlay.autoClose == -1; }},
      {{"--consent-region", "eea", "--consent-status", "2", "--consent-form", "no"},
       [](auto& s) { return s.consent.region == "EEA" && s.consent.status == 2 && !s.consent.formAvailable; }},
      {{"--consent-error", "load", "--consent-answer", "decline"},
       [](auto& s) { return !s.consent.loadError.empty() && s.consent.updateError.empty() && s.consent.answer == "decline"; }},
      {{"--ads-analytics-status", "3"}, [](auto& s) { return s.analytics.dependencyStatus == 3; }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::string error;
    // There is no reset between rows. The second row expects an interstitial fill of 1 although
    // the first passed --ads-fill 0.25, so each call starts afresh instead of adding to the last.
    ASSERT_TRUE(AdNetwork::Configure(c.args, &error)) << error;
    EXPECT_TRUE(c.holds(AdNetwork::settings()));
  }
}

TEST_F(SettingsTest, BadSwitchesAreRefusedAndChangeNothing) {
  struct Case {
    std::vector<std::string> args;
    // A part of the expected message, looked up with find, so a row may give just the piece that
    // matters, such as "got x".
    const char* message;
  } cases[] = {
      {{"--ads-fill", "1.5"}, "--ads-fill needs a fill rate between 0 and 1, got 1.5"},
      {{"--ads-fill", "x"}, "got x"},
      {{"--ads-delay"}, "--ads-delay needs a value"},
      {{"--ads-delay", "-1"}, "needs seconds >= 0"},
      {{"--ads-fill-sideways", "1"}, "unknown ad network switch --ads-fill-sideways"},
      {{"--ads-empty", "popup"}, "needs a format"},
      {{"--consent-status", "4"}, "needs a status 0..3"},
      {{"--consent-region", "mars"}, "needs EEA or other"},
      {{"--consent-error", "everything"}, "needs update, load or show"},
      {{"--ads-adapters", "Core:2"}, "adapter state must be 0 or 1"},
      {{"--ads-config", "/nonexistent/ads.json"}, "/nonexistent/ads.json: cannot be read"},
  };
  std::string error;
  // Sets the baseline that every refused call below must preserve.
  ASSERT_TRUE(AdNetwork::Configure({"--ads-seed", "9"}, &error)) << error;
  for (auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    error.clear();
    // If switches took effect one by one, the seed would be 5 after the bad switch failed. Still
    // finding 9 shows that nothing is published until the whole list has been accepted.
    std::vector<std::string> args = {"--ads-seed", "5"};  // a good switch before the bad one
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_FALSE(AdNetwork::Configure(args, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(AdNetwork::settings().seed, 9u) << "a refused configuration changes nothing";
  }
}

TEST_F(SettingsTest, BadSettingsFilesNameTheKey) {
  struct Case {
    const char* json;
    // The source label passed to FromJson, then the path of the key, then the problem. Array
    // elements appear by index, as in adapters[0].className.
    const char* message;
  } cases[] = {
      {R"({"formats": {"banner": {"fil": 1}}})", "src: formats.banner.fil: unknown setting"},
      {R"({"formats": {"popup": {}}})", "src: formats.popup: unknown setting"},
      {R"({"formats": {"mrec": {"fill": "all"}}})", "src: formats.mrec.fill: expected number, got \"all\""},
      {R"({"consent": {"region": "mars"}})", "src: consent.region: expected \"EEA\" or \"other\""},
      {R"({"adapters": [{"state": 1}]})", "src: adapters[0].className: must not be empty"},
      {R"({"initDelay": -2})", "src: initDelay: expected a number in [0, 3600]"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.json);
    AdNetworkSettings s;
    // A marker that none of the JSON texts touches, so a failed parse that reset the object to
    // defaults would show up.
    s.seed = 77;
    std::string error;
    EXPECT_FALSE(s.FromJson(nlohmann::json::parse(c.json), "src", error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(s.seed, 77u);
  }
}

TEST_F(SettingsTest, ConsentResetForgetsTheStoredAnswer) {
  // Gives the switch something to forget; otherwise the last check could pass without it doing
  // anything.
  ConsentInformation::RecordAnswer(true);
  std::string error;
  ASSERT_TRUE(AdNetwork::Configure({"--consent-reset"}, &error)) << error;
  EXPECT_EQ(ConsentInformation::storedAnswer(), "");
}

}  // namespace
