/*
 * Turns ad event members into analytics name strings and dispatches them. Two constant tables
 * carry the data: one is a plain list handed out whole, the other is looked up by a member's
 * numeric value and holds nullptr where a member has no name. GA_Log picks the route: two offline
 * members go straight to the debug log, and the rest are looked up through EventName and passed to
 * LogGAEvent only if a name comes back. The code keeps no mutable state of its own, so calls need
 * no set-up and no particular order.
 */
#include "ads/AdmobGA_Helper.h"

#include "engine/core/Debug.h"

namespace {

// The order here is by ad format first, then by stage, then by tier H, M, L, whereas kNameOf below
// runs by stage first. An index into one table therefore means nothing in the other: position 2
// here is "Admob_Adapters_Initialized", while slot 2 of kNameOf is "Admob_iAd_Request_H_Ecpm",
// which sits at position 4 here. Each of these 156 strings appears exactly once in kNameOf, so a
// name added, removed or respelled here needs the same edit there. Spelling counts: the three
// "Admob_vAd_Loaded" names end in "_ECPM", the other tiered names in "_Ecpm".
constexpr std::array<const char*, 156> kNames = {
    "Admob_Initializing",
    "Admob_Initialized",
    "Admob_Adapters_Initialized",
    "Admob_Adapters_NotInitialized",
    "Admob_iAd_Request_H_Ecpm",
    "Admob_iAd_Request_M_Ecpm",
    "Admob_iAd_Request_L_Ecpm",
    "Admob_iAd_Loaded_H_Ecpm",
    "Admob_iAd_Loaded_M_Ecpm",
    "Admob_iAd_Loaded_L_Ecpm",
    "Admob_iAd_ShowCall_H_Ecpm",
    "Admob_iAd_ShowCall_M_Ecpm",
    "Admob_iAd_ShowCall_L_Ecpm",
    "Admob_iAd_WillDisplay_H_Ecpm",
    "Admob_iAd_WillDisplay_M_Ecpm",
    "Admob_iAd_WillDisplay_L_Ecpm",
    "Admob_iAd_Displayed_H_Ecpm",
    "Admob_iAd_Displayed_M_Ecpm",
    "Admob_iAd_Displayed_L_Ecpm",
    "Admob_iAd_NoInventory_H_Ecpm",
    "Admob_iAd_NoInventory_M_Ecpm",
    "Admob_iAd_NoInventory_L_Ecpm",
    "Admob_iAd_Closed_H_Ecpm",
    "Admob_iAd_Closed_M_Ecpm",
    "Admob_iAd_Closed_L_Ecpm",
    "Admob_iAd_Clicked",
    "Admob_iAdStatic_Request_H_Ecpm",
    "Admob_iAdStatic_Request_M_Ecpm",
    "Admob_iAdStatic_Request_L_Ecpm",
    "Admob_iAdStatic_Loaded_H_Ecpm",
    "Admob_iAdStatic_Loaded_M_Ecpm",
    "Admob_iAdStatic_Loaded_L_Ecpm",
    "Admob_iAdStatic_ShowCall_H_Ecpm",
    "Admob_iAdStatic_ShowCall_M_Ecpm",
    "Admob_iAdStatic_ShowCall_L_Ecpm",
    "Admob_iAdStatic_WillDisplay_H_Ecpm",
    "Admob_iAdStatic_WillDisplay_M_Ecpm",
    "Admob_iAdStatic_WillDisplay_L_Ecpm",
    "Admob_iAdStatic_Displayed_H_Ecpm",
    "Admob_iAdStatic_Displayed_M_Ecpm",
    "Admob_iAdStatic_Displayed_L_Ecpm",
    "Admob_iAdStatic_NoInventory_H_Ecpm",
    "Admob_iAdStatic_NoInventory_M_Ecpm",
    "Admob_iAdStatic_NoInventory_L_Ecpm",
    "Admob_iAdStatic_Closed_H_Ecpm",
    "Admob_iAdStatic_Closed_M_Ecpm",
    "Admob_iAdStatic_Closed_L_Ecpm",
    "Admob_iAdStatic_Clicked",
    "Admob_vAd_Request_H_Ecpm",
    "Admob_vAd_Request_M_Ecpm",
    "Admob_vAd_Request_L_Ecpm",
    "Admob_vAd_Loaded_H_ECPM",
    "Admob_vAd_Loaded_M_ECPM",
    "Admob_vAd_Loaded_L_ECPM",
    "Admob_vAd_ShowCall_H_Ecpm",
    "Admob_vAd_ShowCall_M_Ecpm",
    "Admob_vAd_ShowCall_L_Ecpm",
    "Admob_vAd_WillDisplay_H_Ecpm",
    "Admob_vAd_WillDisplay_M_Ecpm",
    "Admob_vAd_WillDisplay_L_Ecpm",
    "Admob_vAd_Displayed_H_Ecpm",
    "Admob_vAd_Displayed_M_Ecpm",
    "Admob_vAd_Displayed_L_Ecpm",
    "Admob_vAd_NoInventory_H_Ecpm",
    "Admob_vAd_NoInventory_M_Ecpm",
    "Admob_vAd_NoInventory_L_Ecpm",
    "Admob_vAd_Closed_H_Ecpm",
    "Admob_vAd_Closed_M_Ecpm",
    "Admob_vAd_Closed_L_Ecpm",
    "Admob_vAd_Clicked",
    "Admob_rAd_Request_H_Ecpm",
    "Admob_rAd_Request_M_Ecpm",
    "Admob_rAd_Request_L_Ecpm",
    "Admob_rAd_Loaded_H_Ecpm",
    "Admob_rAd_ShowCall_H_Ecpm",
    "Admob_rAd_ShowCall_M_Ecpm",
    "Admob_rAd_ShowCall_L_Ecpm",
    "Admob_rAd_WillDisplay_H_Ecpm",
    "Admob_rAd_WillDisplay_M_Ecpm",
    "Admob_rAd_WillDisplay_L_Ecpm",
    "Admob_rAd_Displayed_H_Ecpm",
    "Admob_rAd_Displayed_M_Ecpm",
    "Admob_rAd_Displayed_L_Ecpm",
    "Admob_rAd_NoInventory_H_Ecpm",
    "Admob_rAd_NoInventory_M_Ecpm",
    "Admob_rAd_NoInventory_L_Ecpm",
    "Admob_rAd_Started_H_Ecpm",
    "Admob_rAd_Started_M_Ecpm",
    "Admob_rAd_Started_L_Ecpm",
    "Admob_rAd_Reward_H_Ecpm",
    "Admob_rAd_Reward_M_Ecpm",
    "Admob_rAd_Closed_H_Ecpm",
    "Admob_rAd_Closed_M_Ecpm",
    "Admob_rAd_Closed_L_Ecpm",
    "Admob_rAd_Clicked",
    "Admob_rAd_RewardFailedToShow",
    "Admob_SB_Request_H_Ecpm",
    "Admob_SB_Request_M_Ecpm",
    "Admob_SB_Request_L_Ecpm",
    "Admob_SB_Loaded_H_Ecpm",
    "Admob_SB_Loaded_M_Ecpm",
    "Admob_SB_Loaded_L_Ecpm",
    "Admob_SB_ShowCall_H_Ecpm",
    "Admob_SB_ShowCall_M_Ecpm",
    "Admob_SB_ShowCall_L_Ecpm",
    "Admob_SB_Displayed_H_Ecpm",
    "Admob_SB_Displayed_M_Ecpm",
    "Admob_SB_Displayed_L_Ecpm",
    "Admob_SB_NoInventory_H_Ecpm",
    "Admob_SB_NoInventory_M_Ecpm",
    "Admob_SB_NoInventory_L_Ecpm",
    "Admob_AB_Request_H_Ecpm",
    "Admob_AB_Request_M_Ecpm",
    "Admob_AB_Request_L_Ecpm",
    "Admob_AB_Loaded_H_Ecpm",
    "Admob_AB_Loaded_M_Ecpm",
    "Admob_AB_Loaded_L_Ecpm",
    "Admob_AB_ShowCall_H_Ecpm",
    "Admob_AB_ShowCall_M_Ecpm",
    "Admob_AB_ShowCall_L_Ecpm",
    "Admob_AB_Displayed_H_Ecpm",
    "Admob_AB_Displayed_M_Ecpm",
    "Admob_AB_Displayed_L_Ecpm",
    "Admob_AB_NoInventory_H_Ecpm",
    "Admob_AB_NoInventory_M_Ecpm",
    "Admob_AB_NoInventory_L_Ecpm",
    "Admob_SMB_Request_H_Ecpm",
    "Admob_SMB_Request_M_Ecpm",
    "Admob_SMB_Request_L_Ecpm",
    "Admob_SMB_Loaded_H_Ecpm",
    "Admob_SMB_Loaded_M_Ecpm",
    "Admob_SMB_Loaded_L_Ecpm",
    "Admob_SMB_ShowCall_H_Ecpm",
    "Admob_SMB_ShowCall_M_Ecpm",
    "Admob_SMB_ShowCall_L_Ecpm",
    "Admob_SMB_Displayed_H_Ecpm",
    "Admob_SMB_Displayed_M_Ecpm",
    "Admob_SMB_Displayed_L_Ecpm",
    "Admob_SMB_NoInventory_H_Ecpm",
    "Admob_SMB_NoInventory_M_Ecpm",
    "Admob_SMB_NoInventory_L_Ecpm",
    "Admob_MB_Request_H_Ecpm",
    "Admob_MB_Request_M_Ecpm",
    "Admob_MB_Request_L_Ecpm",
    "Admob_MB_Loaded_H_Ecpm",
    "Admob_MB_Loaded_M_Ecpm",
    "Admob_MB_Loaded_L_Ecpm",
    "Admob_MB_ShowCall_H_Ecpm",
    "Admob_MB_ShowCall_M_Ecpm",
    "Admob_MB_ShowCall_L_Ecpm",
    "Admob_MB_Displayed_H_Ecpm",
    "Admob_MB_Displayed_M_Ecpm",
    "Admob_MB_Displayed_L_Ecpm",
    "Admob_MB_NoInventory_H_Ecpm",
    "Admob_MB_NoInventory_M_Ecpm",
    "Admob_MB_NoInventory_L_Ecpm",
};

// Indexed by member value.
constexpr std::array<const char*, kAdmobGAEventsCount> kNameOf = {
    "Admob_Initializing",  // Initializing
    "Admob_Initialized",  // Initialized
    "Admob_iAd_Request_H_Ecpm",  // LoadInterstitialHighAd
    "Admob_iAd_Request_M_Ecpm",  // LoadInterstitialMediumAd
    "Admob_iAd_Request_L_Ecpm",  // LoadInterstitialLowAd
    "Admob_iAdStatic_Request_H_Ecpm",  // LoadStaticInterstitialHighAd
    "Admob_iAdStatic_Request_M_Ecpm",  // LoadStaticInterstitialMediumAd
    "Admob_iAdStatic_Request_L_Ecpm",  // LoadStaticInterstitialLowAd
    "Admob_vAd_Request_H_Ecpm",  // LoadVideoAd_High_ECPM
    "Admob_vAd_Request_M_Ecpm",  // LoadVideoAd_Medium_ECPM
    "Admob_vAd_Request_L_Ecpm",  // LoadVideoAd_Low_ECPM
    "Admob_rAd_Request_H_Ecpm",  // LoadRewardedAd_H_Ecpm
    "Admob_rAd_Request_M_Ecpm",  // LoadRewardedAd_M_Ecpm
    "Admob_rAd_Request_L_Ecpm",  // LoadRewardedAd_L_Ecpm
    nullptr,  // LoadRewardedInterstitialAd_H_ECPM
    nullptr,  // LoadRewardedInterstitialAd_M_ECPM
    nullptr,  // LoadRewardedInterstitialAd_L_ECPM
    nullptr,  // LoadAppOpenHighAd
    nullptr,  // LoadAppOpenMediumAd
    nullptr,  // LoadAppOpenLowAd
    "Admob_iAd_Loaded_H_Ecpm",  // InterstitialAdLoadedHigh
    "Admob_iAd_Loaded_M_Ecpm",  // InterstitialAdLoadedMedium
    "Admob_iAd_Loaded_L_Ecpm",  // InterstitialAdLoadedLow
    "Admob_iAdStatic_Loaded_H_Ecpm",  // StaticInterstitialAdLoadedHigh
    "Admob_iAdStatic_Loaded_M_Ecpm",  // StaticInterstitialAdLoadedMedium
    "Admob_iAdStatic_Loaded_L_Ecpm",  // StaticInterstitialAdLoadedLow
    "Admob_vAd_Loaded_H_ECPM",  // VideoAdLoaded_H_ECPM
    "Admob_vAd_Loaded_M_ECPM",  // VideoAdLoaded_M_ECPM
    "Admob_vAd_Loaded_L_ECPM",  // VideoAdLoaded_L_ECPM
    "Admob_rAd_Loaded_H_Ecpm",  // RewardedAdLoaded_H_Ecpm
    nullptr,  // RewardedAdLoaded_M_Ecpm
    nullptr,  // RewardedAdLoaded_L_Ecpm
    nullptr,  // RewardedInterstitialLoaded_H_Ecpm
    nullptr,  // RewardedInterstitialLoaded_M_Ecpm
    nullptr,  // RewardedInterstitialLoaded_L_Ecpm
    nullptr,  // AppOpenAdLoadedHigh
    nullptr,  // AppOpenAdLoadedMedium
    nullptr,  // AppOpenAdLoadedLow
    "Admob_iAd_ShowCall_H_Ecpm",  // ShowInterstitialAdHigh
    "Admob_iAd_ShowCall_M_Ecpm",  // ShowInterstitialAdMedium
    "Admob_iAd_ShowCall_L_Ecpm",  // ShowInterstitialAdLow
    "Admob_iAdStatic_ShowCall_H_Ecpm",  // ShowStaticInterstitialAdHigh
    "Admob_iAdStatic_ShowCall_M_Ecpm",  // ShowStaticInterstitialAdMedium
    "Admob_iAdStatic_ShowCall_L_Ecpm",  // ShowStaticInterstitialAdLow
    "Admob_vAd_ShowCall_H_Ecpm",  // ShowVideoAd_H_ECPM
    "Admob_vAd_ShowCall_M_Ecpm",  // ShowVideoAd_M_ECPM
    "Admob_vAd_ShowCall_L_Ecpm",  // ShowVideoAd_L_ECPM
    "Admob_rAd_ShowCall_H_Ecpm",  // ShowRewardedAd_H_Ecpm
    "Admob_rAd_ShowCall_M_Ecpm",  // ShowRewardedAd_M_Ecpm
    "Admob_rAd_ShowCall_L_Ecpm",  // ShowRewardedAd_L_Ecpm
    nullptr,  // ShowRewardedInterstitialAd_H_ECPM
    nullptr,  // ShowRewardedInterstitialAd_M_ECPM
    nullptr,  // ShowRewardedInterstitialAd_L_ECPM
    nullptr,  // ShowAppOpenAdHigh
    nullptr,  // ShowAppOpenAdMedium
    nullptr,  // ShowAppOpenAdLow
    "Admob_iAd_WillDisplay_H_Ecpm",  // InterstitialAdWillDisplayHigh
    "Admob_iAd_WillDisplay_M_Ecpm",  // InterstitialAdWillDisplayMedium
    "Admob_iAd_WillDisplay_L_Ecpm",  // InterstitialAdWillDisplayLow
    "Admob_iAdStatic_WillDisplay_H_Ecpm",  // StaticInterstitialAdWillDisplayHigh
    "Admob_iAdStatic_WillDisplay_M_Ecpm",  // StaticInterstitialAdWillDisplayMedium
    "Admob_iAdStatic_WillDisplay_L_Ecpm",  // StaticInterstitialAdWillDisplayLow
    "Admob_vAd_WillDisplay_H_Ecpm",  // VideoAdWillDisplay_H_ECPM
    "Admob_vAd_WillDisplay_M_Ecpm",  // VideoAdWillDisplay_M_ECPM
    "Admob_vAd_WillDisplay_L_Ecpm",  // VideoAdWillDisplay_L_ECPM
    "Admob_rAd_WillDisplay_H_Ecpm",  // RewardedAdWillDisplay_H_Ecpm
    "Admob_rAd_WillDisplay_M_Ecpm",  // RewardedAdWillDisplay_M_Ecpm
    "Admob_rAd_WillDisplay_L_Ecpm",  // RewardedAdWillDisplay_L_Ecpm
    nullptr,  // RewardedInterstitialAdWillDisplay_H_ECPM
    nullptr,  // RewardedInterstitialAdWillDisplay_M_ECPM
    nullptr,  // RewardedInterstitialAdWillDisplay_L_ECPM
    nullptr,  // AppOpenAdWillDisplayHigh
    nullptr,  // AppOpenAdWillDisplayMedium
    nullptr,  // AppOpenAdWillDisplayLow
    "Admob_iAd_Displayed_H_Ecpm",  // InterstitialAdDisplayedHigh
    "Admob_iAd_Displayed_M_Ecpm",  // InterstitialAdDisplayedMedium
    "Admob_iAd_Displayed_L_Ecpm",  // InterstitialAdDisplayedLow
    "Admob_iAdStatic_Displayed_H_Ecpm",  // StaticInterstitialAdDisplayedHigh
    "Admob_iAdStatic_Displayed_M_Ecpm",  // StaticInterstitialAdDisplayedMedium
    "Admob_iAdStatic_Displayed_L_Ecpm",  // StaticInterstitialAdDisplayedLow
    "Admob_vAd_Displayed_H_Ecpm",  // VideoAdDisplayed_H_ECPM
    "Admob_vAd_Displayed_M_Ecpm",  // VideoAdDisplayed_M_ECPM
    "Admob_vAd_Displayed_L_Ecpm",  // VideoAdDisplayed_L_ECPM
    "Admob_rAd_Displayed_H_Ecpm",  // RewardedAdDisplayed_H_Ecpm
    "Admob_rAd_Displayed_M_Ecpm",  // RewardedAdDisplayed_M_Ecpm
    "Admob_rAd_Displayed_L_Ecpm",  // RewardedAdDisplayed_L_Ecpm
    nullptr,  // RewardedInterstitialAdDisplayed_H_ECPM
    nullptr,  // RewardedInterstitialAdDisplayed_M_ECPM
    nullptr,  // RewardedInterstitialAdDisplayed_L_ECPM
    nullptr,  // AppOpenAdDisplayedHigh
    nullptr,  // AppOpenAdDisplayedMedium
    nullptr,  // AppOpenAdDisplayedLow
    "Admob_iAd_NoInventory_H_Ecpm",  // InterstitialAdNoInventoryHigh
    "Admob_iAd_NoInventory_M_Ecpm",  // InterstitialAdNoInventoryMedium
    "Admob_iAd_NoInventory_L_Ecpm",  // InterstitialAdNoInventorylow
    "Admob_iAdStatic_NoInventory_H_Ecpm",  // StaticInterstitialAdNoInventoryHigh
    "Admob_iAdStatic_NoInventory_M_Ecpm",  // StaticInterstitialAdNoInventoryMedium
    "Admob_iAdStatic_NoInventory_L_Ecpm",  // StaticInterstitialAdNoInventorylow
    "Admob_vAd_NoInventory_H_Ecpm",  // VideoAdNoInventory_H_ECPM
    "Admob_vAd_NoInventory_M_Ecpm",  // VideoAdNoInventory_M_ECPM
    "Admob_vAd_NoInventory_L_Ecpm",  // VideoAdNoInventory_L_ECPM
    "Admob_rAd_NoInventory_H_Ecpm",  // RewardedAdNoInventory_H_ECPM
    "Admob_rAd_NoInventory_M_Ecpm",  // RewardedAdNoInventory_M_ECPM
    "Admob_rAd_NoInventory_L_Ecpm",  // RewardedAdNoInventory_L_ECPM
    nullptr,  // RewardedInterstitialNoInventory_H_ECPM
    nullptr,  // RewardedInterstitialNoInventory_M_ECPM
    nullptr,  // RewardedInterstitialNoInventory_L_ECPM
    nullptr,  // AppOpenAdNoInventoryHigh
    nullptr,  // AppOpenAdNoInventoryMedium
    nullptr,  // AppOpenAdNoInventorylow
    "Admob_rAd_Started_H_Ecpm",  // RewardedAdStarted_H_ECPM
    "Admob_rAd_Started_M_Ecpm",  // RewardedAdStarted_M_ECPM
    "Admob_rAd_Started_L_Ecpm",  // RewardedAdStarted_L_ECPM
    "Admob_rAd_Reward_H_Ecpm",  // RewardedAdReward_H_ECPM
    "Admob_rAd_Reward_M_Ecpm",  // RewardedAdReward_M_ECPM
    nullptr,  // RewardedAdReward_L_ECPM
    nullptr,  // RewardedInterstitialAdReward_H_ECPM
    nullptr,  // RewardedInterstitialAdReward_M_ECPM
    nullptr,  // RewardedInterstitialAdReward_L_ECPM
    "Admob_iAd_Clicked",  // InterstitialAdClicked
    "Admob_iAdStatic_Clicked",  // StaticInterstitialAdClicked
    "Admob_vAd_Clicked",  // VideoAdClicked
    "Admob_rAd_Clicked",  // RewardedAdClicked
    nullptr,  // RewardedInterstitialClicked_H_ECPM
    nullptr,  // RewardedInterstitialClicked_M_ECPM
    nullptr,  // RewardedInterstitialClicked_L_ECPM
    nullptr,  // AppOpenAdClicked_H_ECPM
    nullptr,  // AppOpenAdClicked_M_ECPM
    nullptr,  // AppOpenAdClicked_L_ECPM
    "Admob_iAd_Closed_H_Ecpm",  // InterstitialAdClosed_High_ECPM
    "Admob_iAd_Closed_M_Ecpm",  // InterstitialAdClosed_Medium_ECPM
    "Admob_iAd_Closed_L_Ecpm",  // InterstitialAdClosed_Low_ECPM
    "Admob_iAdStatic_Closed_H_Ecpm",  // StaticInterstitialAdClosed_High_ECPM
    "Admob_iAdStatic_Closed_M_Ecpm",  // StaticInterstitialAdClosed_Medium_ECPM
    "Admob_iAdStatic_Closed_L_Ecpm",  // StaticInterstitialAdClosed_Low_ECPM
    "Admob_vAd_Closed_H_Ecpm",  // VideoAdClosed_High_ECPM
    "Admob_vAd_Closed_M_Ecpm",  // VideoAdClosed_Medium_ECPM
    "Admob_vAd_Closed_L_Ecpm",  // VideoAdClosed_Low_ECPM
    "Admob_rAd_Closed_H_Ecpm",  // RewardedAdClosed_H_ECPM
    "Admob_rAd_Closed_M_Ecpm",  // RewardedAdClosed_M_ECPM
    "Admob_rAd_Closed_L_Ecpm",  // RewardedAdClosed_L_ECPM
    nullptr,  // RewardedInterstitialAdClosed_H_ECPM
    nullptr,  // RewardedInterstitialAdClosed_M_ECPM
    nullptr,  // RewardedInterstitialAdClosed_L_ECPM
    nullptr,  // AppOpenAdClosed_High_ECPM
    nullptr,  // AppOpenAdClosed_Medium_ECPM
    nullptr,  // AppOpenAdClosed_Low_ECPM
    "Admob_Adapters_Initialized",  // AdaptersInitialized
    "Admob_Adapters_NotInitialized",  // AdaptersNotInitialized
    "Admob_rAd_RewardFailedToShow",  // RewardedAdFailedToShow
    "Admob_SB_Request_H_Ecpm",  // LoadSmallBanner_H_Ecpm
    "Admob_SB_Request_M_Ecpm",  // LoadSmallBanner_M_Ecpm
    "Admob_SB_Request_L_Ecpm",  // LoadSmallBanner_L_Ecpm
    "Admob_AB_Request_H_Ecpm",  // LoadSmallAdaptiveBanner_H_Ecpm
    "Admob_AB_Request_M_Ecpm",  // LoadSmallAdaptiveBanner_M_Ecpm
    "Admob_AB_Request_L_Ecpm",  // LoadSmallAdaptiveBanner_L_Ecpm
    "Admob_SMB_Request_H_Ecpm",  // LoadSmallSmartBanner_H_Ecpm
    "Admob_SMB_Request_M_Ecpm",  // LoadSmallSmartBanner_M_Ecpm
    "Admob_SMB_Request_L_Ecpm",  // LoadSmallSmartBanner_L_Ecpm
    "Admob_MB_Request_H_Ecpm",  // LoadMediumBanner_H_Ecpm
    "Admob_MB_Request_M_Ecpm",  // LoadMediumBanner_M_Ecpm
    "Admob_MB_Request_L_Ecpm",  // LoadMediumBanner_L_Ecpm
    "Admob_SB_ShowCall_H_Ecpm",  // ShowSmallBanner_H_Ecpm
    "Admob_SB_ShowCall_M_Ecpm",  // ShowSmallBanner_M_Ecpm
    "Admob_SB_ShowCall_L_Ecpm",  // ShowSmallBanner_L_Ecpm
    "Admob_AB_ShowCall_H_Ecpm",  // ShowSmallAdaptiveBanner_H_Ecpm
    "Admob_AB_ShowCall_M_Ecpm",  // ShowSmallAdaptiveBanner_M_Ecpm
    "Admob_AB_ShowCall_L_Ecpm",  // ShowSmallAdaptiveBanner_L_Ecpm
    "Admob_SMB_ShowCall_H_Ecpm",  // ShowSmallSmartBanner_H_Ecpm
    "Admob_SMB_ShowCall_M_Ecpm",  // ShowSmallSmartBanner_M_Ecpm
    "Admob_SMB_ShowCall_L_Ecpm",  // ShowSmallSmartBanner_L_Ecpm
    "Admob_MB_ShowCall_H_Ecpm",  // ShowMediumBanner_H_Ecpm
    "Admob_MB_ShowCall_M_Ecpm",  // ShowMediumBanner_M_Ecpm
    "Admob_MB_ShowCall_L_Ecpm",  // ShowMediumBanner_L_Ecpm
    "Admob_SB_Loaded_H_Ecpm",  // SmallBannerLoaded_H_Ecpm
    "Admob_SB_Loaded_M_Ecpm",  // SmallBannerLoaded_M_Ecpm
    "Admob_SB_Loaded_L_Ecpm",  // SmallBannerLoaded_L_Ecpm
    "Admob_AB_Loaded_H_Ecpm",  // SmallAdaptiveBannerLoaded_H_Ecpm
    "Admob_AB_Loaded_M_Ecpm",  // SmallAdaptiveBannerLoaded_M_Ecpm
    "Admob_AB_Loaded_L_Ecpm",  // SmallAdaptiveBannerLoaded_L_Ecpm
    "Admob_SMB_Loaded_H_Ecpm",  // SmallSmartBannerLoaded_H_Ecpm
    "Admob_SMB_Loaded_M_Ecpm",  // SmallSmartBannerLoaded_M_Ecpm
    "Admob_SMB_Loaded_L_Ecpm",  // SmallSmartBannerLoaded_L_Ecpm
    "Admob_MB_Loaded_H_Ecpm",  // MediumBannerLoaded_H_Ecpm
    "Admob_MB_Loaded_M_Ecpm",  // MediumBannerLoaded_M_Ecpm
    "Admob_MB_Loaded_L_Ecpm",  // MediumBannerLoaded_L_Ecpm
    "Admob_SB_NoInventory_H_Ecpm",  // SmallBannerNoInventory_H_Ecpm
    "Admob_SB_NoInventory_M_Ecpm",  // SmallBannerNoInventory_M_Ecpm
    "Admob_SB_NoInventory_L_Ecpm",  // SmallBannerNoInventory_L_Ecpm
    "Admob_AB_NoInventory_H_Ecpm",  // SmallAdaptiveBannerNoInventory_H_Ecpm
    "Admob_AB_NoInventory_M_Ecpm",  // SmallAdaptiveBannerNoInventory_M_Ecpm
    "Admob_AB_NoInventory_L_Ecpm",  // SmallAdaptiveBannerNoInventory_L_Ecpm
    "Admob_SMB_NoInventory_H_Ecpm",  // SmallSmartBannerNoInventory_H_Ecpm
    "Admob_SMB_NoInventory_M_Ecpm",  // SmallSmartBannerNoInventory_M_Ecpm
    "Admob_SMB_NoInventory_L_Ecpm",  // SmallSmartBannerNoInventory_L_Ecpm
    "Admob_MB_NoInventory_H_Ecpm",  // MediumBannerNoInventory_H_Ecpm
    "Admob_MB_NoInventory_M_Ecpm",  // MediumBannerNoInventory_M_Ecpm
    "Admob_MB_NoInventory_L_Ecpm",  // MediumBannerNoInventory_L_Ecpm
    "Admob_SB_Displayed_H_Ecpm",  // SmallBannerDisplayed_H_Ecpm
    "Admob_SB_Displayed_M_Ecpm",  // SmallBannerDisplayed_M_Ecpm
    "Admob_SB_Displayed_L_Ecpm",  // SmallBannerDisplayed_L_Ecpm
    "Admob_AB_Displayed_H_Ecpm",  // SmallAdaptiveBannerDisplayed_H_Ecpm
    "Admob_AB_Displayed_M_Ecpm",  // SmallAdaptiveBannerDisplayed_M_Ecpm
    "Admob_AB_Displayed_L_Ecpm",  // SmallAdaptiveBannerDisplayed_L_Ecpm
    "Admob_SMB_Displayed_H_Ecpm",  // SmallSmartBannerDisplayed_H_Ecpm
    "Admob_SMB_Displayed_M_Ecpm",  // SmallSmartBannerDisplayed_M_Ecpm
    "Admob_SMB_Displayed_L_Ecpm",  // SmallSmartBannerDisplayed_L_Ecpm
    "Admob_MB_Displayed_H_Ecpm",  // MediumBannerDisplayed_H_Ecpm
    "Admob_MB_Displayed_M_Ecpm",  // MediumBannerDisplayed_M_Ecpm
    "Admob_MB_Displayed_L_Ecpm",  // MediumBannerDisplayed_L_Ecpm
    nullptr,  // SmallBannerClicked
    nullptr,  // SmallAdaptiveBannerClicked
    nullptr,  // SmallSmartBannerClicked
    nullptr,  // MediumBannerClicked
    nullptr,  // SmallBannerClosed_H_Ecpm
    nullptr,  // SmallBannerClosed_M_Ecpm
    nullptr,  // SmallBannerClosed_L_Ecpm
    nullptr,  // SmallAdaptiveBannerClosed_H_Ecpm
    nullptr,  // SmallAdaptiveBannerClosed_M_Ecpm
    nullptr,  // SmallAdaptiveBannerClosed_L_Ecpm
    nullptr,  // SmallSmartBannerClosed_H_Ecpm
    nullptr,  // SmallSmartBannerClosed_M_Ecpm
    nullptr,  // SmallSmartBannerClosed_L_Ecpm
    nullptr,  // MediumBannerClosed_H_Ecpm
    nullptr,  // MediumBannerClosed_M_Ecpm
    nullptr,  // MediumBannerClosed_L_Ecpm
    nullptr,  // SmallBannerOflline
    nullptr,  // InterstialOffline
    nullptr,  // StaticInterstialOffline
    nullptr,  // RewardOFline
};

}  // namespace

// Hands out the table itself by reference, without a copy; it has static storage, so the reference
// and the strings stay valid for the whole run. The length is part of the return type, so adding a
// name means changing 156 in the header, here and at the table. Too many initializers fail to
// compile, but too few compile quietly and leave nullptr at the end, which a caller looping over
// the list would then meet.
const std::array<const char*, 156>& AdmobGA_Helper::EventNames() { return kNames; }

// Finds the name by direct indexing, with no search, so the result depends wholly on kNameOf
// having its rows in the order of the enum values. For example, InterstitialAdLoadedHigh has value
// 20 and slot 20 holds "Admob_iAd_Loaded_H_Ecpm". A member inserted in the middle of the enum
// needs a row at the same place, or each later member would report its neighbour's name. Rows left
// out at the end of the table become nullptr without a compile error. The returned pointer refers
// to a string literal, so the caller must not free it.
const char* AdmobGA_Helper::EventName(AdmobGAEvents log) {
  // The bounds are tested on a signed int so that a negative value, which a cast from some other
  // integer could produce, still shows as negative and can be turned away.
  int i = int(log);
  // Two different cases give nullptr: a value outside the table, and a value inside it whose slot
  // is empty. Value 14, LoadRewardedInterstitialAd_H_ECPM, passes both tests and returns the
  // nullptr stored there, while -1 fails the first test and never reaches the table. The test has
  // to come before the size_t conversion, because -1 converted to size_t becomes a huge index, and
  // operator[] on std::array is not required to check its range. Callers can't tell the two cases
  // apart and must handle nullptr either way.
  return i >= 0 && i < kAdmobGAEventsCount ? kNameOf[size_t(i)] : nullptr;
}

// Takes one of three ways out: a fixed debug line, a name passed to LogGAEvent, or nothing at all
// when EventName finds no name. ShowInterstitialAdHigh, value 38, matches neither case label, so
// EventName returns "Admob_iAd_ShowCall_H_Ecpm" and that goes to LogGAEvent. LoadAppOpenHighAd,
// value 17, also reaches the default branch, but its slot is nullptr and the call ends silently.
// The caller gets no result back, so it can't see which way was taken.
void AdmobGA_Helper::GA_Log(AdmobGAEvents log) {
  // The special members are picked out before any table lookup. Their slots in kNameOf are
  // nullptr, so if these cases were removed both members would fall to the default branch and
  // leave no trace. A new member that needs its own handling gets a case here; one that only needs
  // a name gets a row in the table and no change in this function.
  switch (log) {
    // One of four offline members at the end of the table. Only this one and
    // StaticInterstialOffline have a case; SmallBannerOflline and RewardOFline go through the
    // default branch, where their nullptr slots make the call do nothing.
    case AdmobGAEvents::InterstialOffline:
      // The text is a literal written out here, not built from a table entry. It spells "iad" in
      // lower case, unlike the "iAd" of the table names, so a case-sensitive search of the debug
      // output for "Admob_iAd" does not find this line.
      engine::Debug::Log("ZX >> Admob_iad_ShowCall_Offline");
      return;
    // Kept apart from the case above because the text differs, which lets a reader of the debug
    // output tell the two interstitial formats apart.
    case AdmobGAEvents::StaticInterstialOffline:
      // As with the line above, this text has no entry in EventNames, so code that checks debug
      // output against that list won't match it.
      engine::Debug::Log("ZX >> Admob_iadStatic_ShowCall_Offline");
      return;
    // Takes in every member without its own case, and also values that match no member at all,
    // since an enum variable can hold such a number after a cast. The range test in EventName
    // turns those into nullptr, so they end here quietly as well. Because of this branch the
    // compiler will usually not warn when a new enum member is left unhandled.
    default:
      // The null test is required, not just a shortcut: LogGAEvent takes a std::string, and
      // building one from a null char pointer is undefined behaviour. Of the 230 rows written out
      // in kNameOf, 74 are nullptr, so this happens for ordinary members and not only for bad
      // values. When there is a name, the call makes a temporary std::string from it that lives
      // until the call returns. The name is declared inside the condition so that it can't be used
      // where it might be null.
      if (const char* name = EventName(log)) LogGAEvent(name);
      return;
  }
}

// The parameter has no name because the body does not use it, which also avoids an
// unused-parameter warning. The reference may be bound to a temporary, as it is when GA_Log calls
// with a table name, so a body that needs the text after returning must copy the string and not
// keep the reference or a pointer into it. Such a body can rely on GA_Log passing only names found
// in kNameOf, but the method is public, so other callers may pass any text, including an empty
// string.
void AdmobGA_Helper::LogGAEvent(const std::string&) {}
