#pragma once
/// One target's on-screen widget, a copy of the target's indicator template under the registry's
/// indicator container. Three groups, at most one shown: the selected group over the current (or
/// locked) target (icon, name, distance, scaled by distance), the on-screen marker over every
/// other visible target, and the off-screen arrow at the screen edge pointing toward a target out
/// of view. A health bar shows the target's health and a trailing bar slides down after it, run
/// by the widget's own update, so switching the widget off and on never loses a hit. The widget
/// never takes touches.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace com::skelmor::games {

class skIndicator : public engine::Behaviour {
  COMPONENT(skIndicator, engine::Behaviour)
public:
  enum class IndicatorType { Selected = 0, OnScreen = 1, OffScreen = 2 };

  engine::Ref<engine::RectTransform> onSelectedRect;  ///< the selected group; scaled by distance
  engine::Ref<engine::Image> onSelectedIcon;          ///< red while locked, white otherwise
  engine::Ref<engine::Text> onSelectedNameText;
  engine::Ref<engine::Text> onSelectedDistanceText;
  engine::Ref<engine::Slider> healthSlider;     ///< the health left
  engine::Ref<engine::Slider> subHealthSlider;  ///< trails the health bar down after a hit
  float smoothDamageDelay = 1;     ///< health units the trailing bar falls per 60th of a second [Limit: > 0]
  float damageCounterTimer = 1.5f; ///< s the trailing bar holds once it has caught up
  engine::Ref<engine::RectTransform> onScreenRect;
  engine::Ref<engine::Image> onScreenIcon;
  engine::Ref<engine::Text> onScreenNameText;
  engine::Ref<engine::RectTransform> offScreenRect;
  engine::Ref<engine::RectTransform> offScreenPointerRect;  ///< the arrow (artwork points along +x)
  FIELDS(onSelectedRect, onSelectedIcon, onSelectedNameText, onSelectedDistanceText, healthSlider, subHealthSlider,
         smoothDamageDelay, damageCounterTimer, onScreenRect, onScreenIcon, onScreenNameText, offScreenRect,
         offScreenPointerRect)

  std::string templatePath;  ///< the prefab this widget was copied from (its pool)

  /// Shows or hides the group of `type`; a group without its rectangle, or another type, is ignored.
  void DisplayIndicator(IndicatorType type, bool display);
  void SetOnSelectedIconColor(const engine::Color& color);
  /// Scales the selected group by `scaleDistance` (0 near .. 1 at the far limit: 1 down to
  /// `farScale`, never growing again with distance) and puts the widget at the pixel `indicatorPos`
  /// (plus `parentRect`'s local position when given).
  void SetPosition(const engine::Vector3& indicatorPos, float scaleDistance, engine::RectTransform* parentRect);
  /// Rotates the off-screen arrow.
  void SetOffScreenRotation(const engine::Quaternion& rotation);
  /// Both bars get the maximum and are full.
  void SetMaxHealth(float health);
  /// Both bars show `currentHealth` at once.
  void SetCurrentHealth(float currentHealth);
  /// The health bar drops by `damage` at once; the trailing bar slides after it.
  void SetDamage(float damage);
  /// The health bar shows the character's health now: a loss starts the trailing bar, a gain
  /// (healing) lifts both bars. Cheap when nothing changed.
  void ShowHealth(float currentHealth, float maxHealth);
  /// Writes the name into both name labels (only when it differs).
  void SetName(const std::string& name);
  /// Shows the distance label with `metres` as "1,234m" (rewritten only when the whole metres
  /// change), or hides it.
  void SetDistanceLabel(bool show, float metres);
  /// The trailing bar is sliding or holding.
  bool IsTrailing() const { return holdLeft_ > 0 || TrailAbove(); }

  /// The selected group's scale at `scaleDistance`.
  static float ScaleAt(float scaleDistance);
  static constexpr float farScale = 0.75f;  ///< the selected group's scale at the far limit

  void OnEnable() override;
  void Start() override;
  /// Slides the trailing bar, then holds it.
  void Update() override;

private:
  bool TrailAbove() const;
  void SetSlider(engine::Slider* s, float v);
  engine::Ref<engine::Transform> m_Transform;
  float holdLeft_ = 0;  // s of hold left after the trailing bar caught up
  int shownMetres_ = -1;
  bool distanceShown_ = true;
};

ENUM_NAMES(skIndicator::IndicatorType, Selected, OnScreen, OffScreen)

}  // namespace com::skelmor::games
