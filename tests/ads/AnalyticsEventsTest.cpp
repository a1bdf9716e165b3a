/*
 * Checks how an AdmobGAEvents member becomes an event name and a log line, and how consent decides
 * whether analytics collects. The event tests cast each integer below kAdmobGAEventsCount to a
 * member, so they rely on the enum having no gaps. The consent test runs the component through a
 * real frame and then waits for its dependency check. The engine, network, analytics and consent
 * state is static, so it is reset before each case.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ads/AdmobGA_Helper.h"
#include "ads/FirebaseInit.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/Analytics.h"

using namespace engine;

namespace {

// The pinned positions catch a member inserted or removed between them: one added before
// AdaptersInitialized would move it from 147 to 148. The count must stay one past the last member
// pinned here, 229 + 1 = 230, for the loops below to reach it.
TEST(AdmobGAEvents, MembersAreNumberedInOrderFromZero) {
  EXPECT_EQ(int(AdmobGAEvents::Initializing), 0);
  EXPECT_EQ(int(AdmobGAEvents::LoadInterstitialHighAd), 2);
  EXPECT_EQ(int(AdmobGAEvents::AdaptersInitialized), 147);
  EXPECT_EQ(int(AdmobGAEvents::InterstialOffline), 227);
  EXPECT_EQ(int(AdmobGAEvents::RewardOFline), 229);
  EXPECT_EQ(kAdmobGAEventsCount, 230);
}

TEST(AdmobGA_Helper, TheVocabularyHas156DistinctNamesAndEachIsReachedByExactlyOneMember) {
  const auto& names = AdmobGA_Helper::EventNames();
  std::set<std::string> distinct(names.begin(), names.end());
  EXPECT_EQ(distinct.size(), 156u);
  // A search starting backwards from position 0 can match only at position 0, so the result 0
  // means the name begins with the prefix.
  for (const char* n : names) EXPECT_EQ(std::string(n).rfind("Admob_", 0), 0u) << n;
  for (const char* n : {"Admob_iAd_Request_H_Ecpm", "Admob_vAd_Loaded_M_ECPM", "Admob_rAd_Loaded_H_Ecpm",
                        "Admob_rAd_Reward_M_Ecpm", "Admob_MB_NoInventory_L_Ecpm", "Admob_Adapters_NotInitialized",
                        "Admob_rAd_RewardFailedToShow", "Admob_iAdStatic_Clicked"})
    EXPECT_TRUE(distinct.count(n)) << n;
  // These look plausible beside the listed names, but the vocabulary is irregular in both levels
  // and letter case, so a name cannot be built from a pattern.
  for (const char* n : {"Admob_rAd_Loaded_M_Ecpm", "Admob_rAd_Reward_L_Ecpm", "Admob_vAd_Loaded_H_Ecpm"})
    EXPECT_FALSE(distinct.count(n)) << n;

  // A multiset keeps repeats, so two members returning the same listed name would show up as a
  // difference, which a set would hide. Members without a name return null and are skipped.
  std::multiset<std::string> reached;
  for (int i = 0; i < kAdmobGAEventsCount; ++i)
    if (const char* n = AdmobGA_Helper::EventName(AdmobGAEvents(i))) reached.insert(n);
  EXPECT_EQ(reached, std::multiset<std::string>(names.begin(), names.end()));

  struct Pair {
    AdmobGAEvents member;
    const char* name;
  } pairs[] = {
      {AdmobGAEvents::LoadInterstitialHighAd, "Admob_iAd_Request_H_Ecpm"},
      {AdmobGAEvents::ShowVideoAd_M_ECPM, "Admob_vAd_ShowCall_M_Ecpm"},
      {AdmobGAEvents::VideoAdLoaded_L_ECPM, "Admob_vAd_Loaded_L_ECPM"},
      {AdmobGAEvents::InterstitialAdNoInventorylow, "Admob_iAd_NoInventory_L_Ecpm"},
      {AdmobGAEvents::StaticInterstitialAdClosed_Medium_ECPM, "Admob_iAdStatic_Closed_M_Ecpm"},
      {AdmobGAEvents::LoadSmallSmartBanner_H_Ecpm, "Admob_SMB_Request_H_Ecpm"},
      {AdmobGAEvents::RewardedAdStarted_L_ECPM, "Admob_rAd_Started_L_Ecpm"},
      {AdmobGAEvents::RewardedAdFailedToShow, "Admob_rAd_RewardFailedToShow"},
      {AdmobGAEvents::AppOpenAdLoadedHigh, nullptr},
      {AdmobGAEvents::RewardedInterstitialClicked_H_ECPM, nullptr},
      {AdmobGAEvents::MediumBannerClicked, nullptr},
      {AdmobGAEvents::SmallBannerOflline, nullptr},
  };
  for (auto& p : pairs) {
    const char* got = AdmobGA_Helper::EventName(p.member);
    // Null becomes "(none)" first because a std::string must not be built from a null pointer, and
    // comparing the raw pointers would compare addresses instead of text.
    EXPECT_EQ(got ? std::string(got) : "(none)", p.name ? std::string(p.name) : "(none)") << int(p.member);
  }
}

TEST(AdmobGA_Helper, OnlyTheTwoInterstitialOfflineMembersWriteALine) {
  Debug::SetEcho(false);
  for (int i = 0; i < kAdmobGAEventsCount; ++i) {
    auto member = AdmobGAEvents(i);
    // The capture lives for one iteration, so the lines counted belong to this member alone.
    LogCapture cap;
    AdmobGA_Helper::GA_Log(member);
    if (member == AdmobGAEvents::InterstialOffline) {
      // ASSERT stops the test here if nothing was written, before lines()[0] reads from an empty
      // list.
      ASSERT_EQ(cap.lines().size(), 1u);
      EXPECT_EQ(cap.lines()[0].text, "ZX >> Admob_iad_ShowCall_Offline");
      EXPECT_EQ(cap.lines()[0].level, LogLevel::Info);
    } else if (member == AdmobGAEvents::StaticInterstialOffline) {
      ASSERT_EQ(cap.lines().size(), 1u);
      EXPECT_EQ(cap.lines()[0].text, "ZX >> Admob_iadStatic_ShowCall_Offline");
    } else {
      EXPECT_TRUE(cap.lines().empty()) << i;
    }
  }
}

TEST(FirebaseInit, CollectionFollowsTheConsentAnswerWhateverTheDependencyCheckReports) {
  struct Case {
    int status;          // what the dependency check reports
    int answerBefore;    // the consent answer before the check ends: -1 none yet, 0 declined, 1 granted
    int answerAfter;     // ... and after it (the privacy choices re-opened), -1 none
    bool collecting;     // at the end
  } cases[] = {
      {0, 1, -1, true}, {7, 1, -1, true},  // granted: on, whatever the check says
      {0, -1, -1, false},                  // no answer yet: off
      {0, 0, -1, false},                   // declined: off
      {0, -1, 1, true},                    // the answer arrives after the check: on at once
      {0, 1, 0, false},                    // granted, then declined: off again
  };
  for (auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.status << " " << c.answerBefore << " " << c.answerAfter);
    Engine::Reset();
    AdNetwork::Reset();
    Analytics::Reset();
    FirebaseInit::Reset();
    AdNetwork::settings().analytics.dependencyStatus = c.status;
    // -1 leaves the answer unset, which is a different starting state from 0, an explicit decline.
    if (c.answerBefore >= 0) FirebaseInit::SetConsent(c.answerBefore == 1);
    GameObject::Create("Firebase")->AddComponent<FirebaseInit>();
    EXPECT_FALSE(Analytics::collectionEnabled());
    Engine::Frame(0.1f);  // first frame: the check starts
    // Waiting here makes sure the later answer really arrives after the check; otherwise the two
    // could land in either order.
    Analytics::WaitIdle();
    if (c.answerAfter >= 0) FirebaseInit::SetConsent(c.answerAfter == 1);
    // For {0, 1, 0} the grant turns collection on when the check ends and the later decline turns
    // it off. For {7, 1, -1} the non-zero status changes nothing and the grant stands.
    EXPECT_EQ(Analytics::collectionEnabled(), c.collecting);
  }
  Analytics::Reset();
  FirebaseInit::Reset();
}

}  // namespace
