#include "opponents/skIndicator.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

REGISTER_COMPONENT(com::skelmor::games::skIndicator)

namespace com::skelmor::games {

using namespace engine;

namespace {

void Show(RectTransform* rect, bool on) {
  if (rect) rect->gameObject()->SetActive(on);
}

// "###,##0m": whole metres with thousands separators and a trailing "m", into `out`.
void FormatMetres(int metres, char (&out)[24]) {
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%d", metres < 0 ? 0 : metres);
  int o = 0;
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out[o++] = ',';
    out[o++] = digits[i];
  }
  out[o++] = 'm';
  out[o] = '\0';
}

}  // namespace

void skIndicator::OnEnable() { m_Transform = transform(); }

void skIndicator::Start() {
  // The widget lies over the play field and the touch controls: it never takes a touch.
  CanvasGroup* group = GetComponent<CanvasGroup>();
  if (!group) group = gameObject()->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  group->interactable = false;
}

void skIndicator::DisplayIndicator(IndicatorType type, bool display) {
  switch (type) {
    case IndicatorType::Selected: Show(onSelectedRect.get(), display); break;
    case IndicatorType::OnScreen: Show(onScreenRect.get(), display); break;
    case IndicatorType::OffScreen: Show(offScreenRect.get(), display); break;
  }
}

void skIndicator::SetOnSelectedIconColor(const Color& color) {
  if (Image* icon = onSelectedIcon.get()) icon->color = color;
}

float skIndicator::ScaleAt(float scaleDistance) {
  const float c = scaleDistance < 0 ? 0.0f : (scaleDistance > 1 ? 1.0f : scaleDistance);
  return 1.0f - c * (1.0f - farScale);
}

void skIndicator::SetPosition(const Vector3& indicatorPos, float scaleDistance, RectTransform* parentRect) {
  if (RectTransform* selected = onSelectedRect.get()) {
    const float k = ScaleAt(scaleDistance);
    if (selected->transform()->localScale() != Vector3(k, k, 1.0f)) selected->transform()->SetLocalScale({k, k, 1.0f});
  }
  Vector3 pos = indicatorPos;
  if (parentRect) {
    const Vector3 local = parentRect->transform()->localPosition();
    pos = {pos.x + local.x, pos.y + local.y, 0.0f};
  }
  pos.z = 0.0f;  // a screen-space widget: the depth is not a place
  Transform* own = m_Transform ? m_Transform.get() : transform();
  own->SetPosition(pos);
}

void skIndicator::SetOffScreenRotation(const Quaternion& rotation) {
  if (RectTransform* arrow = offScreenPointerRect.get()) arrow->transform()->SetLocalRotation(rotation);
}

void skIndicator::SetSlider(Slider* s, float v) {
  if (s && s->value() != v) s->SetValueWithoutNotify(v);
}

void skIndicator::SetMaxHealth(float health) {
  Slider* bar = healthSlider.get();
  Slider* trail = subHealthSlider.get();
  if (!bar || !trail) return;
  bar->SetMaxValue(health);
  trail->SetMaxValue(health);
  bar->SetValueWithoutNotify(bar->maxValue());
  trail->SetValueWithoutNotify(bar->maxValue());
  holdLeft_ = 0;
}

void skIndicator::SetCurrentHealth(float currentHealth) {
  Slider* bar = healthSlider.get();
  Slider* trail = subHealthSlider.get();
  if (!bar || !trail) return;
  SetSlider(bar, currentHealth);
  SetSlider(trail, currentHealth);
  holdLeft_ = 0;
}

void skIndicator::SetDamage(float damage) {
  Slider* bar = healthSlider.get();
  if (!bar || !subHealthSlider) return;
  SetSlider(bar, bar->value() - damage);
  // The trailing bar follows from the next update on.
}

void skIndicator::ShowHealth(float currentHealth, float maxHealth) {
  Slider* bar = healthSlider.get();
  Slider* trail = subHealthSlider.get();
  if (!bar || !trail) return;
  if (bar->maxValue() != maxHealth) {
    bar->SetMaxValue(maxHealth);
    trail->SetMaxValue(maxHealth);
  }
  SetSlider(bar, currentHealth);
  // Healing lifts the trailing bar with the health bar; a loss leaves it above to slide down.
  if (trail->value() < bar->value()) SetSlider(trail, bar->value());
}

bool skIndicator::TrailAbove() const {
  const Slider* bar = healthSlider.get();
  const Slider* trail = subHealthSlider.get();
  return bar && trail && trail->value() > bar->value();
}

void skIndicator::Update() {
  Slider* bar = healthSlider.get();
  Slider* trail = subHealthSlider.get();
  if (!bar || !trail) return;
  if (trail->value() > bar->value()) {
    // Sliding (never below the health bar), then the hold starts over, so a hit during the hold is
    // followed too. The step is the per-frame amount at 60 frames a second, scaled by the frame's
    // time, so the bar slides at the same speed whatever the frame rate.
    const float perFrame = smoothDamageDelay > 0 ? smoothDamageDelay : 1.0f;
    const float step = perFrame * Time::deltaTime * 60.0f;
    float v = trail->value() - step;
    if (v < bar->value()) v = bar->value();
    trail->SetValueWithoutNotify(v);
    holdLeft_ = damageCounterTimer;
  } else if (holdLeft_ > 0) {
    holdLeft_ -= Time::deltaTime;
  }
}

void skIndicator::SetName(const std::string& name) {
  if (Text* t = onSelectedNameText.get(); t && t->text != name) t->text = name;
  if (Text* t = onScreenNameText.get(); t && t->text != name) t->text = name;
}

void skIndicator::SetDistanceLabel(bool show, float metres) {
  Text* label = onSelectedDistanceText.get();
  if (!label) return;
  if (label->enabled() != show) label->SetEnabled(show);
  distanceShown_ = show;
  if (!show) return;
  const int whole = int(std::lround(metres));
  if (whole == shownMetres_ && !label->text.empty()) return;
  shownMetres_ = whole;
  char buffer[24];
  FormatMetres(whole, buffer);
  label->text.assign(buffer);  // short: stays in the string's own buffer
}

}  // namespace com::skelmor::games
