#include "streetfight/UIHUDHealthBar.h"

#include "engine/core/Time.h"
#include "streetfight/EnemyActions.h"
#include "streetfight/HealthSystem.h"

using namespace engine;

REGISTER_COMPONENT(UIHUDHealthBar)

void UIHUDHealthBar::OnEnable() { HealthSystem::onHealthChange.AddListener(this, &UIHUDHealthBar::UpdateHealth); }
void UIHUDHealthBar::OnDisable() { HealthSystem::onHealthChange.RemoveListener(this, &UIHUDHealthBar::UpdateHealth); }

void UIHUDHealthBar::Start() {
  if (!isPlayer) {
    // Invoke takes the method by name, so this string must match the entry in OPERATIONS.
    Invoke("HideOnDestroy", Time::deltaTime);  // starts hidden
    return;
  }
  if (!playerPortrait) return;
  GameObject* player = GameObject::FindWithTag("Player");
  HealthSystem* health = player ? player->GetComponent<HealthSystem>() : nullptr;
  if (!health) return;
  playerPortrait->sprite = health->HUDPortrait;
  if (nameField) nameField->text = health->PlayerName;
}

void UIHUDHealthBar::UpdateHealth(float percentage, GameObject* unit) {
  if (!unit || !HpSlider) return;
  if (isPlayer) {
    if (unit->CompareTag("Player")) HpSlider->fillAmount = percentage;
    return;
  }
  if (!unit->CompareTag("Enemy")) return;
  // An enemy reporting its full health as it steps in (a wave start) is not shown until it is
  // hit; the enemy on show keeps its bar up to date.
  if (percentage >= 1.0f && unit != shownUnit_.get()) return;
  shownUnit_ = unit;
  // A hit on a live enemy keeps the bar up, even when another one was beaten just before.
  if (percentage > 0.0f) CancelInvoke("HideOnDestroy");
  HpSlider->gameObject()->SetActive(true);
  HpSlider->fillAmount = percentage;
  if (nameField) {
    // An enemy reports its health at its first frame, before it has drawn its random name:
    // the bar shows its kind ("Brute") until then.
    auto* enemy = unit->GetComponent<EnemyActions>();
    const std::string& name = enemy && !enemy->enemyName.empty() ? enemy->enemyName : unit->name;
    nameField->text = name;
  }
  if (percentage == 0.0f) Invoke("HideOnDestroy", 2.0f);
}

void UIHUDHealthBar::HideOnDestroy() {
  shownUnit_ = nullptr;
  if (HpSlider) HpSlider->gameObject()->SetActive(false);
  if (nameField) nameField->text.clear();
}
