/*
 * Keeps each child control's authored placement apart from the player's edit and works out its
 * transform from both. Capture records the authored values once; Load replaces the edits and
 * opacity with those stored, without moving anything; Apply then writes the transforms, mirrored
 * for a left-handed player. Saving or resetting raises a shared event, on which enabled layouts of
 * the same name load and apply again.
 */
#include "engine/ui/TouchLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/prefs/GameOptions.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/SafeArea.h"

namespace engine {

REGISTER_COMPONENT(TouchLayout)

namespace {
Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) { return a + (b - a) * t; }
bool Finite(float v) { return std::isfinite(v); }
}  // namespace

// Two decimals make near-equal aspects share a layout: 1920x1080 and 1366x768 both give "1.78".
std::string TouchLayout::AspectKey() {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", double(Screen::width) / double(Screen::height));
  return buf;
}

std::string TouchLayout::StoreKey() const {
  return std::string(GameOptions::kTouchLayoutKeyPrefix) + layoutName + "." + AspectKey();
}

// Must come before the first Apply, which overwrites the anchors and positions that Capture takes
// as authored.
void TouchLayout::Awake() { Capture(); }

void TouchLayout::Capture() {
  controls_.clear();
  Transform* t = transform();
  for (int i = 0; i < t->childCount(); ++i) {
    GameObject* child = t->GetChild(i)->gameObject();
    RectTransform* rt = RectTransform::Find(child);
    if (!rt) continue;
    Control c;
    c.rect = Ref<RectTransform>(rt);
    c.name = child->name;
    c.anchorMin = rt->anchorMin();
    c.anchorMax = rt->anchorMax();
    c.pivot = rt->pivot();
    c.anchoredPosition = rt->anchoredPosition();
    c.sizeDelta = rt->sizeDelta();
    // Areas stretched over a part of the screen follow the hand but are not moved one by one.
    c.editable = c.anchorMin == c.anchorMax &&
                 std::find(fixedControls.begin(), fixedControls.end(), c.name) == fixedControls.end();
    controls_.push_back(std::move(c));
  }
}

void TouchLayout::OnEnable() {
  optionsChanged_ = GameOptions::Changed().AddListener([this](const PlayerOptions&) {
    Load();
    Apply();
  });
  stored_ = Stored().AddListener([this](const std::string& name) {
    if (name != layoutName) return;
    Load();
    Apply();
  });
  // Loads on every enable, since a layout stored while this one was disabled went unheard.
  Load();
  Apply();
}

void TouchLayout::OnDisable() {
  GameOptions::Changed().RemoveListener(optionsChanged_);
  Stored().RemoveListener(stored_);
}

StaticEvent<const std::string&>& TouchLayout::Stored() {
  static StaticEvent<const std::string&> e;
  return e;
}

void TouchLayout::LateUpdate() {
  bool hide = hideForKeysOrPad && Input::lastDevice() == Input::Device::KeysOrPad;
  if (hide != hidden_) {
    hidden_ = hide;
    SetOpacity(opacity_);
  }
  // A new aspect brings its own layout; a first layout pass gives the size edits are placed in.
  if (Screen::width != screenW_ || Screen::height != screenH_) Load();
  else if (Layout().size() == appliedSize_) return;
  // Apply records the screen and layout size, which ends the repeat on the next frame. When only
  // the layout size changed, Load is skipped and unsaved edits survive; a changed screen size
  // drops them.
  Apply();
}

int TouchLayout::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i].name == name) return int(i);
  return -1;
}

Rect TouchLayout::Layout() const {
  const RectTransform* rt = RectTransform::Find(gameObject());
  Rect r = rt ? rt->rect() : Rect();
  return Rect(0.0f, 0.0f, r.width, r.height);
}

Rect TouchLayout::Bounds() const {
  Rect l = Layout();
  Screen::Insets in = SafeArea::CanvasInsets(RectTransform::Find(gameObject()), false);
  in.top += kTopStrip;
  return Rect(in.left, in.bottom, std::max(0.0f, l.width - in.left - in.right),
              std::max(0.0f, l.height - in.bottom - in.top));
}

Rect TouchLayout::RectFor(const Control& c, Vector2 centre, Vector2 size) const {
  (void)c;
  return Rect(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y);
}

Vector2 TouchLayout::AuthoredSize(const Control& c) const {
  Rect l = Layout();
  return (c.anchorMax - c.anchorMin) * l.size() + c.sizeDelta;
}

// Worked out from the transform, so it is the place as seen, mirroring included. In a layout 1000
// wide, a control 100 wide with anchor and pivot at 1 and position -20 has its pivot at 980 and
// its left edge at 880.
Rect TouchLayout::RectOf(int index) const {
  if (index < 0 || size_t(index) >= controls_.size() || !controls_[size_t(index)].rect) return Rect();
  const RectTransform* rt = controls_[size_t(index)].rect.get();
  Vector2 wh = Layout().size();
  Vector2 size = (rt->anchorMax() - rt->anchorMin()) * wh + rt->sizeDelta();
  Vector2 pivotAt = Lerp(rt->anchorMin(), rt->anchorMax(), rt->pivot()) * wh + rt->anchoredPosition();
  Vector2 min = pivotAt - rt->pivot() * size;
  return Rect(min.x, min.y, size.x, size.y);
}

void TouchLayout::Place(Control& c, bool mirrored) {
  RectTransform* rt = c.rect.get();
  if (!rt) return;
  Vector2 aMin = c.anchorMin, aMax = c.anchorMax, pivot = c.pivot, pos = c.anchoredPosition;
  if (mirrored) {
    // The ends swap as they mirror, so min stays below max: anchors 0.7..1 become 0..0.3. With the
    // pivot and the sign of x flipped too, the offset from the edge is kept.
    aMin.x = 1.0f - c.anchorMax.x;
    aMax.x = 1.0f - c.anchorMin.x;
    pivot.x = 1.0f - c.pivot.x;
    pos.x = -pos.x;
  }
  Vector2 sizeDelta = c.sizeDelta;
  // Solves RectOf's sums backwards for the wanted size and centre. In a layout 1000 wide, with
  // anchor and pivot at 1, size 100 and centre 930, the position is 930 - 1000 + 50 = -20.
  if (c.edited) {
    Vector2 wh = Layout().size();
    Vector2 size = AuthoredSize(c) * c.scale;
    sizeDelta = size - (aMax - aMin) * wh;
    Vector2 centre = mirrored ? Vector2(wh.x - c.centre.x, c.centre.y) : c.centre;
    pos = centre - Lerp(aMin, aMax, pivot) * wh - (Vector2(0.5f) - pivot) * size;
  }
  // A control kept inside the safe area moves by the insets from this base: an edited one is
  // where the player put it, so its base is that place less the shift.
  SafeArea* safe = rt->gameObject()->GetComponent<SafeArea>();
  if (safe && !safe->enabled()) safe = nullptr;
  if (safe && c.edited) pos -= SafeArea::Shift(aMin, aMax, SafeArea::CanvasInsets(rt, safe->keepBannerStrip));
  rt->SetAnchors(aMin, aMax);
  rt->SetPivot(pivot);
  rt->SetSizeDelta(sizeDelta);
  rt->SetAnchoredPosition(pos);
  // Comes after the setters, so that the base is the new placement and not the one before.
  if (safe) safe->Rebase();
}

bool TouchLayout::TryPlace(int index, Vector2 centre, float scale) {
  if (index < 0 || size_t(index) >= controls_.size()) return false;
  Control& c = controls_[size_t(index)];
  if (!c.editable || !Finite(centre.x) || !Finite(centre.y) || !Finite(scale)) return false;
  scale = Mathf::Clamp(scale, kMinScale, kMaxScale);
  Vector2 size = AuthoredSize(c) * scale;
  Rect b = Bounds();
  // The whole control must stay inside, not just its centre: with bounds 0..1000 and size 100, a
  // centre of 20 becomes 50. A control larger than the bounds is centred, as the clamp would have
  // its limits crossed.
  centre.x = size.x >= b.width ? b.center().x : Mathf::Clamp(centre.x, b.xMin() + size.x * 0.5f, b.xMax() - size.x * 0.5f);
  centre.y = size.y >= b.height ? b.center().y : Mathf::Clamp(centre.y, b.yMin() + size.y * 0.5f, b.yMax() - size.y * 0.5f);
  Rect want = RectFor(c, centre, size);
  // Tested before anything is written, so a refusal leaves the control as it was. Fixed controls
  // do not block a place.
  for (size_t j = 0; j < controls_.size(); ++j)
    if (int(j) != index && controls_[j].editable && RectOf(int(j)).Overlaps(want)) return false;
  c.edited = true;
  c.scale = scale;
  // Stored for the right hand: a left-handed player's 70 in a layout 1000 wide is kept as 930, and
  // Place mirrors it back.
  c.centre = mirrored_ ? Vector2(Layout().width - centre.x, centre.y) : centre;
  Place(c, mirrored_);
  return true;
}

void TouchLayout::SetOpacity(float alpha) {
  opacity_ = Finite(alpha) ? Mathf::Clamp(alpha, kMinOpacity, 1.0f) : 1.0f;
  // Hiding changes only the alpha shown. The player's opacity stays in opacity_, so Save never
  // stores the hidden 0.
  const float shown = hidden_ ? 0.0f : opacity_;
  CanvasGroup* group = gameObject()->GetComponent<CanvasGroup>();
  if (!group && shown < 1.0f) group = gameObject()->AddComponent<CanvasGroup>();
  if (group) group->alpha = shown;
}

void TouchLayout::Save() {
  nlohmann::json j;
  j["opacity"] = opacity_;
  j["controls"] = nlohmann::json::object();
  for (const Control& c : controls_)
    if (c.edited) j["controls"][c.name] = {c.centre.x, c.centre.y, c.scale};
  Prefs::SetString(StoreKey(), j.dump());
  // Raised after the string is written, because the listeners read it back, this layout among them
  // while it is enabled.
  Stored().Invoke(layoutName);
}

void TouchLayout::Load() {
  // Clears the old edits first, so that a missing or unreadable entry leaves the authored layout.
  for (Control& c : controls_) {
    c.edited = false;
    c.scale = 1.0f;
  }
  opacity_ = 1.0f;
  const std::string key = StoreKey();
  if (!Prefs::HasKey(key)) return;
  // With exceptions off, bad JSON gives a discarded value, which fails the object test below.
  nlohmann::json j = nlohmann::json::parse(Prefs::GetString(key), nullptr, false);
  if (!j.is_object()) {
    Debug::LogWarning("Preference " + key + ": not a touch layout, using the authored one");
    return;
  }
  if (auto o = j.find("opacity"); o != j.end() && o->is_number()) opacity_ = Mathf::Clamp(o->get<float>(), kMinOpacity, 1.0f);
  auto list = j.find("controls");
  if (list == j.end() || !list->is_object()) return;
  for (auto it = list->begin(); it != list->end(); ++it) {
    int i = IndexOf(it.key());
    const nlohmann::json& v = it.value();
    bool ok = v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number();
    // One bad entry, such as an unknown name or a control that is now fixed, is skipped and the
    // others still load.
    if (i < 0 || !controls_[size_t(i)].editable || !ok) {
      Debug::LogWarning("Preference " + key + ": control \"" + it.key() + "\" ignored");
      continue;
    }
    Control& c = controls_[size_t(i)];
    c.edited = true;
    c.centre = Vector2(v[0].get<float>(), v[1].get<float>());
    c.scale = Mathf::Clamp(v[2].get<float>(), kMinScale, kMaxScale);
  }
}

void TouchLayout::ResetToAuthored() {
  // The key goes first, or Load would bring the stored edits back.
  Prefs::DeleteKey(StoreKey());
  Load();
  Apply();
  Stored().Invoke(layoutName);
}

void TouchLayout::Apply() {
  screenW_ = Screen::width;
  screenH_ = Screen::height;
  appliedSize_ = Layout().size();
  // Kept for TryPlace, which must read a centre by the hand the controls are shown for.
  mirrored_ = GameOptions::Get().leftHanded;
  for (Control& c : controls_) Place(c, mirrored_);
  SetOpacity(opacity_);
}

}  // namespace engine
