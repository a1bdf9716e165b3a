#pragma once
/// Keeps a user-interface element out of the screen's unusable edges: the phone's safe area
/// (Screen::safeInsets: notch, rounded corners, home bar) and, for elements anchored to the top,
/// the strip kept for the top banner. The element moves by the inset of each screen edge it is
/// anchored to (anchored left: right by the left inset; anchored top: down by the top inset and
/// the strip); an edge it is stretched along pulls in instead; elements anchored to the middle
/// stay. Its authored place is the base, so the insets may change at any time (a rotation, a
/// banner switched off). Assumes the element's parents span the whole canvas.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Math.h"
#include "engine/input/Screen.h"

namespace engine {

class RectTransform;
class Canvas;

class SafeArea : public Behaviour {
  COMPONENT(SafeArea, Behaviour)
public:
  /// Anchored to the top: also clear of the top banner's strip.
  bool keepBannerStrip = true;
  FIELDS(keepBannerStrip)

  /// Canvas units at the top of every screen kept for the small banner (an adaptive banner is at
  /// most 90 dp = 180 units tall) and a little air.
  static constexpr float kBannerStrip = 196.0f;

  /// The insets in canvas units (pixels divided by the root canvas's scale), with the strip on
  /// top when asked.
  static Screen::Insets CanvasInsets(const RectTransform* rt, bool withBannerStrip);
  /// The same against a known root canvas (nullptr: one pixel per unit).
  static Screen::Insets CanvasInsets(const class Canvas* root, bool withBannerStrip);
  /// How far an element with these anchors moves for `insets`: its anchored position's shift.
  static Vector2 Shift(Vector2 anchorMin, Vector2 anchorMax, const Screen::Insets& insets);

  /// The element was just put at a new base place by other code (a touch layout): the shift it
  /// carried is forgotten and applied to the new place at once.
  void Rebase();

  void OnEnable() override;
  void OnDisable() override;
  /// Before the frame is drawn: follow the insets (a write only when they changed).
  void LateUpdate() override;

private:
  void Apply();
  Ref<Canvas> root_;           // the root canvas above, found when enabled
  Vector2 applied_{0.0f};      // the shift the anchored position carries now
  Vector2 appliedMin_{0.0f};   // stretched axes: what offsetMin / offsetMax carry now
  Vector2 appliedMax_{0.0f};
};

}  // namespace engine
