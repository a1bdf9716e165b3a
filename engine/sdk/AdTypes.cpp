/*
 * Turns ad formats into their settings names and back, resolves banner sizes against a screen
 * width, and formats errors and response details as readable text.
 */
#include "engine/sdk/AdTypes.h"

#include <algorithm>

namespace engine {
namespace {
// Indexed by the AdFormat value, so the order has to follow the enum.
constexpr const char* kFormatNames[kAdFormatCount] = {"banner", "mrec", "interstitial", "rewarded", "appopen"};
}

const char* AdFormatName(AdFormat f) {
  int i = int(f);
  return i >= 0 && i < kAdFormatCount ? kFormatNames[i] : "unknown";
}

bool AdFormatFromName(const std::string& name, AdFormat& out) {
  for (int i = 0; i < kAdFormatCount; ++i)
    if (name == kFormatNames[i]) {
      out = AdFormat(i);
      return true;
    }
  return false;
}

AdSize AdSize::ResolvedFor(int screenWidthDp) const {
  AdSize s = *this;
  if (s.width == FullWidth || s.width <= 0) s.width = std::max(1, screenWidthDp);
  // Whole-number division, then the clamp: 960 dp gives 120, cut to 90; 480 gives 60; 320 gives
  // 40, raised to 50.
  if (s.adaptive) s.height = std::clamp(s.width / 8, 50, 90);  // anchored adaptive: 50..90 dp tall
  return s;
}

std::string AdError::ToString() const {
  return message + " (code " + std::to_string(code) + ", " + domain + ")";
}

std::string ResponseInfo::ToString() const {
  return "{ ResponseId: " + responseId + ", Adapter: " + adapterClassName + ", AdUnit: " + adUnitId + " }";
}

}  // namespace engine
