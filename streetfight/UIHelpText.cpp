/*
 * Picks the help text at the start, then lets a routine wait, slide the panel up by its own height
 * and optionally destroy it. Meanwhile Update watches the control keys and swaps the text once;
 * the two run independently, so a swap does not restart the wait.
 */
#include "streetfight/UIHelpText.h"

#include "engine/core/World.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "streetfight/MathUtilities.h"

using namespace engine;

REGISTER_COMPONENT(UIHelpText)

namespace {
// The keys of the keyboard's street-fight controls.
constexpr KeyCode kControlKeys[] = {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow,
                                    KeyCode::A,         KeyCode::D,          KeyCode::W,       KeyCode::S,
                                    KeyCode::J,         KeyCode::K,          KeyCode::L,       KeyCode::Space};
}  // namespace

void UIHelpText::Start() {
  // A connected pad without a text of its own falls back to the touch text.
  Show(Input::padCount() > 0 && !PadText.empty() ? PadText : TouchText);
  StartRoutine(Hide(MenuDisplayTime));
}

void UIHelpText::Update() {
  if (keyboard_ || KeyboardText.empty()) return;
  for (KeyCode k : kControlKeys)
    if (Input::GetKeyDown(k)) {
      keyboard_ = true;
      Show(KeyboardText);
      return;
    }
}

void UIHelpText::Show(const std::string& text) {
  if (Text* t = helpText.get()) t->text = text;
}

Routine UIHelpText::Hide(float displayTime) {
  co_await Wait::Seconds(displayTime);
  // Read after the wait, so the slide begins wherever the panel is by then. From y = 10 with a
  // height of 60 it ends at y = 70.
  RectTransform* rt = RectTransform::Find(gameObject());
  Vector2 start = rt ? rt->anchoredPosition() : Vector2(0.0f);
  Vector2 end = start + Vector2(0.0f, rt ? rt->rect().height : 0.0f);
  float t = 0.0f;
  while (t < 1.0f) {
    if (rt) rt->SetAnchoredPosition(start + (end - start) * MathUtilities::CoSinLerp(0.0f, 1.0f, t));
    t += LerpTime > 0.0f ? Time::deltaTime / LerpTime : 1.0f;
    co_await Wait::NextFrame();
  }
  // The last step may jump past 1 and leave the loop undrawn, so the end position is set exactly.
  if (rt) rt->SetAnchoredPosition(end);
  if (DestroyOnFinish) Destroy(gameObject());
}
