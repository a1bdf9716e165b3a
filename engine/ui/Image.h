#pragma once
/// A rectangle filled with a sprite (a Texture2D loaded from a PNG in content) or, without one,
/// with its colour. `Filled` images show only part of themselves: a bar (horizontal, vertical)
/// or a pie (radial), by `fillAmount`; `Sliced` images keep their sprite's borders unscaled.
#include "engine/core/Reflect.h"
#include <memory>

#include "engine/core/Texture2D.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
ENUM_NAMES(ImageType, Simple, Sliced, Tiled, Filled)
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
ENUM_NAMES(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360)

/// fillOrigin values by method: Horizontal 0 Left, 1 Right; Vertical 0 Bottom, 1 Top;
/// Radial90 0 BottomLeft, 1 TopLeft, 2 TopRight, 3 BottomRight;
/// Radial180 and Radial360 0 Bottom, 1 Left (Radial360: Right), 2 Top, 3 Right (Radial360: Left).
struct FillOrigin {
  enum Horizontal { Left = 0, Right = 1 };
  enum Vertical { Bottom = 0, Top = 1 };
  enum Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
  enum Origin180 { Bottom180 = 0, Left180 = 1, Top180 = 2, Right180 = 3 };
  enum Origin360 { Bottom360 = 0, Right360 = 1, Top360 = 2, Left360 = 3 };
};

/// The filled part of an image as a triangle fan from points[0], in the rectangle's normalised
/// coordinates (0..1, y up).
struct FillShape {
  static constexpr int kMaxPoints = 12;
  int count = 0;
  Vector2 points[kMaxPoints];
};

class Image : public Graphic {
  COMPONENT(Image, Graphic)
public:
  std::shared_ptr<Texture2D> sprite;  ///< none: plain colour
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1.0f;  ///< [Limit: 0..1]
  bool fillClockwise = true;
  bool fillCenter = true;                ///< Sliced: draw the middle
  bool preserveAspect = false;           ///< Simple and Filled: fit the sprite's aspect inside the rectangle
  Vector4 spriteBorder{0.0f};            ///< Sliced: left, bottom, right, top in sprite pixels
  float pixelsPerUnitMultiplier = 1.0f;  ///< sprite pixels per canvas unit [Limit: > 0]
  FIELDS(sprite, imageType, fillMethod, fillOrigin, fillAmount, fillClockwise, fillCenter, preserveAspect, spriteBorder,
         pixelsPerUnitMultiplier)

  /// Sizes the rectangle to the sprite's pixels.
  void SetNativeSize();
  /// The filled part for a fill method, origin, direction and amount.
  static FillShape ComputeFill(FillMethod method, int origin, bool clockwise, float amount);
  /// The rectangle the sprite is drawn in (the rect, or its aspect-fitted part).
  Rect DrawRect(const Rect& rect) const;

  void Populate(UIMeshWriter& out, const GraphicContext& ctx) override;
};

}  // namespace engine
