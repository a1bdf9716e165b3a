/*
 * Turns each action press into an icon at the front of a strip, spawned from a pool with a
 * template built on first use. Child order is the age order: a new icon becomes the first child,
 * and one pass then places the icons and releases those past the limit. The player option switches
 * the strip through SetShown, both on enable and on each change, and presses are ignored while it
 * is hidden.
 */
#include "streetfight/UIInputList.h"

#include <algorithm>

#include "engine/content/Assets.h"
#include "engine/content/Pool.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "streetfight/UISpriteFade.h"

using namespace engine;

REGISTER_COMPONENT(UIInputList)

namespace {
constexpr float kIconSize = 56.0f;  // canvas units
constexpr float kIconGap = 8.0f;
}  // namespace

void UIInputList::OnEnable() {
  InputManager::onInputEvent.AddListener(this, &UIInputList::OnInputEvent);
  Pool::Reserve(IconTemplate(), size_t(std::max(maxIconCount, 0)) + 1);  // a full strip and the next press
  SetShown(GameOptions::Get().showInputHistory);
  optionsChanged_ = GameOptions::Changed().AddListener([this](const PlayerOptions& o) { SetShown(o.showInputHistory); });
}
void UIInputList::OnDisable() {
  InputManager::onInputEvent.RemoveListener(this, &UIInputList::OnInputEvent);
  GameOptions::Changed().RemoveListener(optionsChanged_);
}

void UIInputList::SetShown(bool on) {
  shown_ = on;
  if (on) return;
  // Hidden: the icons on the strip go at once.
  Transform* t = transform();
  // Runs backwards because a released icon may leave the child list, which would shift the ones
  // after it.
  for (int i = t->childCount() - 1; i >= 0; --i) Pool::Release(t->GetChild(i)->gameObject());
}

void UIInputList::OnDestroy() {
  if (GameObject* t = iconTemplate_.get()) World::Destroy(t);
}

// A failed load is stored too, so an action without an icon is looked up only once. The returned
// reference points into sprites_ and may dangle once another action is added.
const std::shared_ptr<Texture2D>& UIInputList::SpriteFor(const std::string& action) {
  for (auto& [name, sprite] : sprites_)
    if (name == action) return sprite;
  sprites_.emplace_back(action, Resources::Load<Texture2D>("Icons/Icon" + action));
  return sprites_.back().second;
}

GameObject* UIInputList::IconTemplate() {
  if (GameObject* t = iconTemplate_.get()) return t;
  World::Suspend hold;  // a model for the icons: no lifecycle of its own
  GameObject* icon = GameObject::Create("Icon");
  RectTransform* rt = RectTransform::Of(icon);
  // Anchor and pivot both sit at the middle of the left edge, so an anchored x of 0 puts the icon
  // flush with the strip's left side.
  rt->SetAnchors(Vector2(0.0f, 0.5f), Vector2(0.0f, 0.5f));
  rt->SetPivot(Vector2(0.0f, 0.5f));
  rt->SetSizeDelta(Vector2(kIconSize));
  auto* image = icon->AddComponent<Image>();
  icon->AddComponent<UISpriteFade>()->image = Ref<Image>(image);
  World::MarkTemplate(icon);
  iconTemplate_ = Ref<GameObject>(icon);
  return icon;
}

void UIInputList::OnInputEvent(const std::string& action, BUTTONSTATE state) {
  if (state != BUTTONSTATE::PRESS || !shown_) return;
  const std::shared_ptr<Texture2D>& sprite = SpriteFor(action);
  if (!sprite) return;
  GameObject* icon = Pool::Spawn(IconTemplate(), transform()->position(), Quat::identity(), transform());
  if (!icon) return;
  icon->name = action;
  icon->transform()->SetLocalScale(Vector3(1.0f));
  icon->transform()->SetAsFirstSibling();
  auto* image = icon->GetComponent<Image>();
  image->sprite = sprite;
  // A reused icon may come back faded, so full opacity is restored along with its name, scale and
  // sprite.
  image->color = Color(1, 1, 1, 1);
  // The oldest icon past the limit goes (counting only icons not already leaving); the rest
  // line up newest first.
  int kept = 0;
  const auto& children = transform()->children();
  // The list can shrink during the pass, so the index advances only when the current child stays
  // in it. Kept icons land at x = 0, 64, 128 and so on (56 wide plus a gap of 8). With a limit of
  // 0 even the new icon is released.
  for (size_t i = 0; i < children.size();) {
    GameObject* child = children[i]->gameObject();
    if (child->IsDestroying()) {
      ++i;
      continue;
    }
    if (kept == maxIconCount) {
      // Asked before the release, as the answer decides the step: a pooled icon is gone from the
      // list and the next one takes its index, while any other is still there and must be passed
      // over.
      bool pooled = Pool::Owns(child);
      Pool::Release(child);  // a reused icon leaves the strip at once
      if (!pooled) ++i;
      continue;
    }
    if (RectTransform* r = RectTransform::Find(child))
      r->SetAnchoredPosition(Vector2(float(kept) * (kIconSize + kIconGap), 0.0f));
    ++kept;
    ++i;
  }
}
