/*
 * Polls the player's weapon every frame and touches the widgets when the use count differs from
 * the one last shown, with -1 standing for no weapon.
 */
#include "streetfight/UIWeaponUses.h"

#include <cctype>

#include "streetfight/PlayerCombat.h"

using namespace engine;

REGISTER_COMPONENT(UIWeaponUses)

void UIWeaponUses::Start() { Show(false); }

void UIWeaponUses::Show(bool on) {
  if (Text* t = usesText.get()) t->SetEnabled(on);
  if (Image* b = background.get()) b->SetEnabled(on);
}

void UIWeaponUses::Update() {
  // The player is looked for now and then until found, not searched for every frame.
  if (!combat_ && lookups_-- <= 0) {
    // Counts down, not up: after a miss the next 30 frames skip the search and the 31st repeats
    // it.
    lookups_ = 30;
    if (GameObject* player = GameObject::FindWithTag("Player")) combat_ = player->GetComponent<PlayerCombat>();
  }
  const Weapon* w = combat_ ? combat_->GetCurrentWeapon() : nullptr;
  int uses = w ? w->timesToUse : -1;
  if (uses == shownUses_) return;
  shownUses_ = uses;
  Show(w != nullptr);
  if (!w) return;
  if (Text* t = usesText.get()) {
    std::string name = w->weaponName;
    // The cast matters because toupper is undefined for negative char values.
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    t->text = name + "  x" + std::to_string(uses);
  }
}
