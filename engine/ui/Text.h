#pragma once
/// A text label: a string drawn with a font at a size and colour in its rectangle, with
/// alignment, word wrap or overflow, vertical truncation or overflow, "\n" line breaks, line
/// spacing and best fit. The layout is kept until the string or a setting changes.
#include "engine/core/Reflect.h"
#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextGenerator.h"

namespace engine {

enum class FontStyle { Normal = 0, Bold = 1 };
ENUM_NAMES(FontStyle, Normal, Bold)

class Text : public Graphic {
  COMPONENT(Text, Graphic)
public:
  Text() {
    color = Color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f);
    // The label's layout storage comes with it, not in the frame it is first shown or grows
    // (a widget's locked-state labels are first laid out mid-fight, when its enemy is locked).
    gen_.ReserveShortText();
    cachedText_.reserve(32);
  }

  std::string text;
  std::shared_ptr<Font> font;  ///< none: the default font for fontStyle
  int fontSize = 14;           ///< canvas units
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1.0f;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  FIELDS(text, font, fontSize, fontStyle, alignment, horizontalOverflow, verticalOverflow, lineSpacing,
         resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize)

  /// At most this many bytes of `text` are laid out and drawn (a whole screen of small print);
  /// the rest is cut at a character boundary, so a runaway string costs no more than that.
  static constexpr size_t kMaxDrawnBytes = 16 * 1024;
  /// The part of `text` that is laid out.
  std::string_view drawnText() const;

  /// The font drawn with (the assigned one, or the default).
  Font* resolvedFont() const;
  /// Lays the text out in `rect` at `scaleFactor` pixels per unit (only when something changed).
  const TextGenerator& Layout(const Rect& rect, float scaleFactor);
  /// The layout of the last draw (or Layout call).
  const TextGenerator& cachedLayout() const { return gen_; }
  /// Width of the text on one line per "\n" line; height of the text wrapped to the rectangle.
  float preferredWidth();
  float preferredHeight();

  void Populate(UIMeshWriter& out, const GraphicContext& ctx) override;

private:
  TextGenerationSettings Settings(const Rect& rect, float scaleFactor) const;
  float CanvasScale();

  TextGenerator gen_;
  std::string cachedText_;
  TextGenerationSettings cachedSettings_;
  uint32_t cachedGeneration_ = 0;
  bool cached_ = false;
};

}  // namespace engine
