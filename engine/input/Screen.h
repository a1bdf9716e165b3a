#pragma once
/// Size of the game's drawing surface in pixels. The window sets it when it opens and on every
/// resize; headless runs keep the 1920x1080 default. Screen pixels have their origin at the
/// bottom left (as mouse and touch positions); the UI draw list uses window pixels from the top left.

namespace engine {

/// Lengths along the four edges of the screen.
struct ScreenInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const ScreenInsets&) const = default;
};

struct Screen {
  static inline int width = 1920;
  static inline int height = 1080;
  /// Drawable pixels per window point (mouse and window events arrive in points). [Limit: > 0]
  static inline float pixelsPerPoint = 1.0f;

  using Insets = ScreenInsets;
  /// Pixels along each edge that controls must keep out of: a phone's notch, rounded corners
  /// and home bar (its safe area). None on a desktop window; set by the platform or a test.
  static inline Insets safeInsets;

  /// Called by the window with its drawable size (and its pixels per point, when known).
  static void SetSize(int w, int h, float pointsToPixels = 1.0f) {
    width = w > 0 ? w : 1;
    height = h > 0 ? h : 1;
    pixelsPerPoint = pointsToPixels > 0 ? pointsToPixels : 1.0f;
  }
};

}  // namespace engine
