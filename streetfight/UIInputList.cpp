#include "streetfight/UIInputList.h"

#include "engine/content/Assets.h"
#include "engine/core/Texture2D.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "streetfight/UISpriteFade.h"

using namespace engine;

REGISTER_COMPONENT(UIInputList)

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
  rt->SetSizeDelta(Vector2(float(sprite->width), float(sprite->height)));
  auto* image = icon->AddComponent<Image>();
  image->sprite = sprite;
  icon->AddComponent<UISpriteFade>()->image = Ref<Image>(image);
  // The oldest icon past the limit goes (counting only icons not already leaving).
  int kept = 0;
  for (Transform* child : transform()->children()) {
    if (child->gameObject()->IsDestroying()) continue;
    if (kept++ == maxIconCount) {
      World::Destroy(child->gameObject());
      break;
    }
  }
}
