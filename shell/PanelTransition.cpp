/*
 * Starts a short coroutine on each enable that eases the panel's alpha and position towards the
 * place stored in Awake, while disabling restores both.
 */
#include "shell/PanelTransition.h"

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

REGISTER_COMPONENT(PanelTransition)

void PanelTransition::Awake() {
  if (auto* rt = GetComponent<RectTransform>()) rest_ = rt->anchoredPosition();
  if (!GetComponent<CanvasGroup>()) gameObject()->AddComponent<CanvasGroup>();
}

void PanelTransition::OnEnable() { StartRoutine(Arrive()); }

void PanelTransition::OnDisable() {
  // Hidden mid-way: the next showing starts from the panel's own place.
  if (auto* rt = GetComponent<RectTransform>()) rt->SetAnchoredPosition(rest_);
  if (auto* g = GetComponent<CanvasGroup>()) g->alpha = 1.0f;
}

Routine PanelTransition::Arrive() {
  auto* rt = GetComponent<RectTransform>();
  auto* group = GetComponent<CanvasGroup>();
  for (float t = 0.0f; t < duration; t += Time::unscaledDeltaTime) {
    float k = Mathf::Clamp01(t / duration);
    // Fast start, soft stop: at k = 0.5 the ease is 0.75, so a rise of 40 leaves 10 units to go.
    float ease = 1.0f - (1.0f - k) * (1.0f - k);
    if (group) group->alpha = ease;
    if (rt) rt->SetAnchoredPosition(rest_ - Vector2(0.0f, rise * (1.0f - ease)));
    co_await Wait::NextFrame();
  }
  // The loop ends before k reaches 1, so the final values are set here.
  if (group) group->alpha = 1.0f;
  if (rt) rt->SetAnchoredPosition(rest_);
}
