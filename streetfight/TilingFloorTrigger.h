#pragma once
/// Moves a floor piece ahead along world X when something enters its trigger.
#include "engine/core/GameObject.h"
#include "streetfight/DIRECTION.h"

class TilingFloorTrigger : public engine::Behaviour {
  COMPONENT(TilingFloorTrigger, engine::Behaviour)
public:
  float MoveOffset = 0.0f;                      ///< m moved per entry
  DIRECTION MoveDirection = DIRECTION::Right;   ///< sign of the move along world X
  engine::Ref<engine::GameObject> ObjectToMove; ///< the floor piece
  FIELDS(MoveOffset, MoveDirection, ObjectToMove)

  void OnTriggerEnter(engine::Collider* other) override;
};
