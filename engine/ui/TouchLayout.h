#pragma once
/// Places a set of on-screen controls (the direct children of this object, which should cover
/// the canvas): the authored layout, mirrored for a left-handed player (stick right, buttons
/// left), then the player's own layout for this layout's name and the screen's aspect, when
/// there is one. Both modes' touch controls are laid out by it, and the layout editor edits
/// through it.
///
/// Positions are in layout units: the canvas units of this object's rectangle, from its lower
/// left. An edited control keeps its anchors; its centre and size scale are stored (for the
/// right hand: a left-handed player sees them mirrored) with one opacity for all the controls,
/// as JSON under GameOptions::kTouchLayoutKeyPrefix + name + "." + aspect.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class TouchLayout : public Behaviour {
  COMPONENT(TouchLayout, Behaviour)
public:
  std::string layoutName = "Controls";       ///< the stored layout's name ("StreetFight", "OpenMode")
  std::vector<std::string> fixedControls;    ///< children placed (and mirrored) but not edited
  bool hideForKeysOrPad = true;              ///< unseen while keys or a pad are in use, back on the next touch
  FIELDS(layoutName, fixedControls, hideForKeysOrPad)

  /// Layout units kept free at the top for the banner and the top bar.
  static constexpr float kTopStrip = 196.0f;
  static constexpr float kMinScale = 0.6f;
  static constexpr float kMaxScale = 1.6f;
  static constexpr float kMinOpacity = 0.2f;

  struct Control {
    Ref<RectTransform> rect;
    std::string name;
    bool editable = true;
    // as authored
    Vector2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.5f}, anchoredPosition{0.0f}, sizeDelta{0.0f};
    // the player's edit, in right-handed layout units
    bool edited = false;
    Vector2 centre{0.0f};
    float scale = 1.0f;
  };

  /// Every control, in child order.
  const std::vector<Control>& controls() const { return controls_; }
  /// Index of the control called `name`; -1 when there is none.
  int IndexOf(const std::string& name) const;
  /// Where controls may be: the layout less the safe-area insets and the top strip.
  Rect Bounds() const;
  /// A control's rectangle now, in layout units.
  Rect RectOf(int index) const;
  /// Moves an editable control's centre (layout units, as seen now) and sets its scale (kept in
  /// kMinScale..kMaxScale): pushed back inside Bounds; refused (false, nothing changes) when it
  /// would overlap another editable control.
  bool TryPlace(int index, Vector2 centre, float scale);
  float opacity() const { return opacity_; }
  /// The controls' opacity (kMinOpacity..1, so they never vanish).
  void SetOpacity(float alpha);
  /// Stores the layout as it is now for this name and aspect.
  void Save();
  /// Forgets the stored layout for this name and aspect and puts the authored one back.
  void ResetToAuthored();
  /// Lays the controls out again from the authored layout, the hand and the stored layout.
  void Apply();
  /// The stored layout's key for this name and the screen's aspect now.
  std::string StoreKey() const;
  /// The screen's aspect as a key part: width over height with two decimals ("1.78").
  static std::string AspectKey();
  /// After a layout was stored or reset, with its name: every layout of that name shown loads it.
  static StaticEvent<const std::string&>& Stored();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Before the frame is drawn: the controls hide or show for the device in use (hidden, they
  /// still take a touch, which shows them); a new screen aspect brings its own stored layout, a
  /// new size places the edits again.
  void LateUpdate() override;

private:
  void Capture();
  void Load();
  void Place(Control& c, bool mirrored);
  Rect Layout() const;
  Rect RectFor(const Control& c, Vector2 centre, Vector2 size) const;
  Vector2 AuthoredSize(const Control& c) const;

  std::vector<Control> controls_;
  float opacity_ = 1.0f;
  bool mirrored_ = false;
  bool hidden_ = false;  // keys or a pad in use
  int screenW_ = 0, screenH_ = 0;
  Vector2 appliedSize_{0.0f};  // the layout's size at the last Apply
  ListenerId optionsChanged_{};
  ListenerId stored_{};
};

}  // namespace engine
