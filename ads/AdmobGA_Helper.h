#pragma once
/// The ad analytics entry point: GA_Log maps an event member to its name and hands it to the
/// event sink LogGAEvent, which sends nothing. Only the two interstitial offline members write a
/// debug line. Nothing in the game calls GA_Log.
#include <array>
#include <string>

#include "ads/AdmobGAEvents.h"

class AdmobGA_Helper {
public:
  /// The event-name vocabulary: 156 names, all beginning "Admob_".
  static const std::array<const char*, 156>& EventNames();
  /// The name a member maps to (by format, stage and tier; load members to "Request", show
  /// members to "ShowCall"), or nullptr for members without one (app-open, rewarded
  /// interstitial, banner clicks and closes, offline members).
  static const char* EventName(AdmobGAEvents log);
  /// InterstialOffline and StaticInterstialOffline write their debug line; every other member
  /// goes to LogGAEvent by name.
  static void GA_Log(AdmobGAEvents log);
  /// The event sink: accepts the name and sends nothing.
  static void LogGAEvent(const std::string& log);
};
