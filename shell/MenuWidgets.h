#pragma once
/// Rows made in code for the settings screens, in the menus' look: boxes placed by anchors,
/// bold labels, amber buttons and sliders with a caption.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class MenuWidgets {
public:
  static constexpr engine::Color kAmber{0.91f, 0.64f, 0.09f, 1.0f};
  static constexpr engine::Color kInk{0.106f, 0.106f, 0.106f, 1.0f};

  /// A box under `parent`, centred (pivot 0.5) at `at` from its anchors, `size` canvas units.
  static engine::GameObject* Box(const char* name, engine::Transform* parent, engine::Vector2 anchorMin,
                                 engine::Vector2 anchorMax, engine::Vector2 at, engine::Vector2 size);
  /// A bold centred label filling `parent`; child "Text".
  static engine::Text* Label(engine::Transform* parent, const std::string& text, int size, engine::Color colour);
  /// An amber button centred at `at` from the parent's centre, with its label.
  static engine::Button* MakeButton(const char* name, engine::Transform* parent, const std::string& label,
                                    engine::Vector2 at, engine::Vector2 size, int fontSize = 40);
  /// A slider with a caption on its left, centred at `at` from the parent's centre.
  static engine::Slider* MakeSlider(const char* name, engine::Transform* parent, const char* caption,
                                    engine::Vector2 at, engine::Vector2 size, int fontSize = 40);
  /// Pad and key focus moves only among these columns (so it never slips to a screen below):
  /// up and down within a column, left and right to the neighbouring column's nearest row; a
  /// horizontal slider keeps left and right for its value.
  static void LinkColumns(const std::vector<std::vector<engine::Selectable*>>& columns);
  /// A button's label ("Text" child); nullptr when it has none.
  static engine::Text* LabelOf(engine::Component* button);
};
