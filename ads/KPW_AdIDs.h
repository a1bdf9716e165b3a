#pragma once
/// Static switches per ad format. No code changes them after their defaults, so every format is
/// enabled; the ad manager reads the small banner, medium banner and interstitial switches.
#include <string>
#include <vector>

class KPW_AdIDs {
public:
  static inline std::string icon_linkKey;
  static inline std::string fullinters_linkKey;
  static inline bool Check_Banner = true;
  static inline bool Check_FullScreen = true;
  static inline bool Check_Native = true;
  static inline bool Check_Firebase = false;
  static inline bool checkAdIcon = false;
  static inline bool icon_firstload = false;
  static inline bool fullinters_firstload = false;
  static inline bool icon_iterate = false;
  static inline bool fullinters_iterate = false;
  static inline bool is_ParsingDone = false;
  static inline std::vector<std::string> Iconlist;
  static inline std::vector<std::string> FullInst_list;
  static inline bool fromVelmora = false;
  /// Small banner load and show.
  static inline bool IfUseSmallBanner = true;
  /// Medium banner load and show.
  static inline bool IfUseMRec = true;
  /// Interstitial load and show (together with IfUseInterinsidegameplay).
  static inline bool IfUseInetstitial = true;
  static inline bool UseCrossPermotion = true;
  static inline bool IfUseInterbeforegameplay = true;
  /// Interstitial load and show (together with IfUseInetstitial).
  static inline bool IfUseInterinsidegameplay = true;
  static inline bool IfUseMRecbeforegameplay = true;
  static inline bool IfUseMRecinsidegameplay = true;
  static inline bool IfMRecUseNewRequest = true;
  static inline bool CanUseCPonfailedtoloadInter = true;
  static inline bool CanUseCPonfailedtoloadMRec = true;
  static inline bool CanUseCPonfailedtoloadBanner = true;
  static inline bool ifUseStaticInterstitial = true;
  static inline bool UseCPIcon = true;
};
