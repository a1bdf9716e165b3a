#include "streetfight/UIInputList.h"

#include "engine/content/Assets.h"
#include "engine/core/Texture2D.h"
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

void UIInputList::OnEnable() { InputManager::onInputEvent.AddListener(this, &UIInputList::OnInputEvent); }
void UIInputList::OnDisable() { InputManager::onInputEvent.RemoveListener(this, &UIInputList::OnInputEvent); }

void UIInputList::OnInputEvent(const std::string& action, BUTTONSTATE state) {
  if (state != BUTTONSTATE::PRESS) return;
  auto sprite = Resources::Load<Texture2D>("Icons/Icon" + action);
  if (!sprite) return;
  GameObject* icon = GameObject::Create(action, gameObject()->scene());
  RectTransform* rt = RectTransform::Of(icon);
  icon->transform()->SetParent(transform(), false);
  icon->transform()->SetLocalScale(Vector3(1.0f));
  icon->transform()->SetAsFirstSibling();
  rt->SetAnchors(Vector2(0.0f, 0.5f), Vector2(0.0f, 0.5f));
  rt->SetPivot(Vector2(0.0f, 0.5f));
  rt->SetSizeDelta(Vector2(kIconSize));
  auto* image = icon->AddComponent<Image>();
  image->sprite = sprite;
  icon->AddComponent<UISpriteFade>()->image = Ref<Image>(image);
  // The oldest icon past the limit goes (counting only icons not already leaving); the rest
  // line up newest first.
  int kept = 0;
  for (Transform* child : transform()->children()) {
    if (child->gameObject()->IsDestroying()) continue;
    if (kept == maxIconCount) {
      World::Destroy(child->gameObject());
      continue;
    }
    if (RectTransform* r = RectTransform::Find(child->gameObject()))
      r->SetAnchoredPosition(Vector2(float(kept) * (kIconSize + kIconGap), 0.0f));
    ++kept;
  }
}
