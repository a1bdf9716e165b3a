/*
 * Passes a click on to the selection screen and paints the frame and price label from the
 * portrait's own state.
 */
#include "streetfight/UICharSelectionPortrait.h"

#include "engine/core/World.h"
#include "streetfight/FighterShop.h"
#include "streetfight/UICharSelection.h"

using namespace engine;

REGISTER_COMPONENT(UICharSelectionPortrait)

bool UICharSelectionPortrait::Owned() const { return FighterShop::IsOwned(FighterId, Price); }

void UICharSelectionPortrait::OnClick() {
  // Set before the call, because the selection clears only the other portraits and repaints from
  // this flag.
  Selected = true;
  if (auto* selection = World::FindObjectOfType<UICharSelection>()) selection->Selected(this);
}

void UICharSelectionPortrait::Refresh() {
  if (Image* f = frame.get()) f->color = Selected ? Color(0.24f, 0.44f, 0.72f, 1.0f) : Color(0.2f, 0.24f, 0.3f, 1.0f);
  if (Text* p = priceText.get()) {
    std::string label = Owned() ? "OWNED" : std::to_string(Price);
    if (p->text != label) p->text = label;
  }
}
