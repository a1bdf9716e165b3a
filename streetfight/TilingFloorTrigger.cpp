/*
 * Shifts the assigned object by a fixed step on each trigger entry, whatever entered, so repeated
 * entries add up.
 */
#include "streetfight/TilingFloorTrigger.h"

REGISTER_COMPONENT(TilingFloorTrigger)

void TilingFloorTrigger::OnTriggerEnter(engine::Collider*) {
  engine::GameObject* go = ObjectToMove.get();
  if (!go) return;
  engine::Transform* t = go->transform();
  t->SetPosition(t->position() + engine::Vector3(MoveOffset * float(int(MoveDirection)), 0, 0));
}
