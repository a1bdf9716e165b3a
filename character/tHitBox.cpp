#include "character/tHitBox.h"

#include "character/tMeleeAttackObject.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"

REGISTER_COMPONENT(Tarnell::tMelee::tHitBox)

namespace Tarnell::tMelee {

engine::Collider* tHitBox::trigger() {
  if (!trigger_) {
    engine::Collider* c = GetComponent<engine::Collider>();
    if (!c) c = gameObject()->AddComponent<engine::BoxCollider>();
    trigger_ = c;
  }
  return trigger_.get();
}

void tHitBox::Start() {
  if (started_) return;
  started_ = true;
  targets.reserve(4);  // the characters one swing hits: a hit in a window allocates nothing
  if (engine::Collider* c = trigger()) {
    c->SetIsTrigger(true);
    // Closed until a window opens; an attack object that opened it before this first frame keeps it open.
    if (!attackObject || !attackObject->canApplyDamage) c->SetEnabled(false);
  }
  int layer = engine::LayerMask::NameToLayer("Ignore Raycast");
  if (layer >= 0) gameObject()->layer = layer;
  canHit = Has(tHitBoxType::Damage) || Has(tHitBoxType::Recoil);
}

void tHitBox::OnTriggerEnter(engine::Collider* other) {
  tMeleeAttackObject* a = attackObject.get();
  if (!canHit || !a || !other) return;
  if (a->IsOwnCollider(other)) return;  // a character never hits itself, nor any bone of its own
  a->OnHit(this, other);
}

}  // namespace Tarnell::tMelee
