/*
 * Opens and closes the damage window of a limb or weapon and sorts the contacts made in it.
 * SetActiveDamage switches the hit box colliders together with canApplyDamage; OnHit then filters
 * a contact, classes it as damage or recoil and passes it to the manager before raising its own
 * event. The hit boxes' target lists are shared state: OnHit fills them, AlreadyHit searches all
 * of them, and closing the window empties them.
 */
#include "character/tMeleeAttackObject.h"

#include <algorithm>
#include <cmath>

#include "character/tHitBox.h"
#include "character/tIHealthController.h"
#include "character/tMeleeManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

REGISTER_COMPONENT(Tarnell::tMelee::tMeleeAttackObject)
REGISTER_COMPONENT(Tarnell::tMelee::tMeleeWeapon)

namespace Tarnell::tMelee {

void tMeleeAttackObject::Start() {
  if (started_) return;
  started_ = true;
  if (hitBoxes.empty()) {
    SetEnabled(false);
    return;
  }
  for (auto& box : hitBoxes)
    if (box) box->attackObject = this;
}

void tMeleeAttackObject::SetActiveDamage(bool value) {
  canApplyDamage = value;
  for (auto& ref : hitBoxes) {
    tHitBox* box = ref.get();
    if (!box) continue;
    // Set here as well as in Start, so the boxes know their owner even if the window opens before
    // Start has run.
    box->attackObject = this;
    if (engine::Collider* c = box->trigger()) c->SetEnabled(value);
    // Without this the next swing would pass over everyone hit by this one.
    if (!value) box->targets.clear();
  }
  if (value) onEnableDamage.Invoke();
  else onDisableDamage.Invoke();
}

engine::GameObject* tMeleeAttackObject::CharacterOf(engine::Collider* c) {
  if (!c) return nullptr;
  // The health controller comes first so that colliders on different bones lead to the same
  // object, which the once-per-swing check compares.
  if (auto* h = c->GetComponentInParent<tIHealthController>()) return h->gameObject();
  if (engine::Rigidbody* r = c->attachedRigidbody()) return r->gameObject();
  return c->gameObject();
}

bool tMeleeAttackObject::IsOwnCollider(engine::Collider* c) const {
  tMeleeManager* m = meleeManager.get();
  return m && c && (c->transform() == m->transform() || c->transform()->IsChildOf(m->transform()));
}

bool tMeleeAttackObject::AlreadyHit(engine::GameObject* character) const {
  for (auto& ref : hitBoxes)
    if (tHitBox* box = ref.get())
      if (std::find(box->targets.begin(), box->targets.end(), character) != box->targets.end()) return true;
  return false;
}

void tMeleeAttackObject::OnHit(tHitBox* hitBox, engine::Collider* other) {
  tMeleeManager* m = meleeManager.get();
  if (!canApplyDamage || !m || !hitBox || !other || IsOwnCollider(other)) return;
  // One swing hits a character once, whichever of its body parts and boxes touch it.
  engine::GameObject* character = CharacterOf(other);
  if (AlreadyHit(character)) return;
  const HitProperties& hp = m->hitProperties;
  const std::string& tag = other->gameObject()->tag;
  // With no damage tags set, every contact counts as damage, whatever the box's flags; otherwise
  // both the Damage flag and a listed tag are needed.
  bool damageContact = hp.hitDamageTags.empty() ||
                       (hitBox->Has(tHitBoxType::Damage) &&
                        std::find(hp.hitDamageTags.begin(), hp.hitDamageTags.end(), tag) != hp.hitDamageTags.end());
  // Recoil is considered only when damage was ruled out. The layer picks one bit of the mask, so
  // layer 8 tests bit 8.
  bool recoilContact = !damageContact && hitBox->Has(tHitBoxType::Recoil) && ((hp.hitRecoilLayer.value >> (other->gameObject()->layer & 31)) & 1) != 0;
  if (!damageContact && !recoilContact) return;
  // Recorded only once the contact counts, so a touch that is neither damage nor recoil does not
  // use up the character's one hit.
  hitBox->targets.push_back(character);
  tHitInfo info;
  info.attackObject = this;
  info.hitBox = hitBox;
  info.targetCollider = other;
  info.hitPoint = hitBox->transform()->position();
  if (damageContact) {
    m->OnDamageHit(info);
    // Read after the manager has had the record, so a target marked as blocking raises no damage
    // event.
    if (!info.targetIsBlocking) onDamageHit.Invoke(info);
  } else {
    m->OnRecoilHit(info);
    onRecoilHit.Invoke(info);
  }
}

bool tMeleeAttackObject::ApplyDamage(tHitBox* hitBox, engine::Collider* other, const tDamage& damage) {
  // A copy, so the receiver's changes do not reach the caller's record.
  tDamage d(damage);
  d.receiver = other->transform();
  // The modifier is added before the percentage: (20 + 5) at 75% is 18.75, rounded to 19.
  d.damageValue = std::nearbyint((damage.damageValue + float(damageModifier)) * float(hitBox->damagePercentage) * 0.01f);
  d.hitPosition = hitBox->transform()->position();
  tEventSystems::tIMeleeFighter* attacker = meleeManager ? meleeManager->fighter() : nullptr;
  tEventSystems::tIMeeleFighterHelper::ApplyDamage(other->gameObject(), d, attacker);
  // The receiver clears the reaction flag of the record it was given when it blocked.
  if (!d.hitReaction) return false;
  // Not blocked, but with no damage left there is nothing to announce.
  if (d.damageValue <= 0) return true;
  onPassDamage.Invoke(d);
  return true;
}

}  // namespace Tarnell::tMelee
