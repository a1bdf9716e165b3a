#pragma once
/// The highlight of the newest unlocked level card: the level list enables the card's animation
/// controller for that level only; while it is enabled the card's ring shows and breathes (on
/// real time), otherwise the ring is hidden.
#include "engine/core/GameObject.h"

class LevelHighlight : public engine::Behaviour {
  COMPONENT(LevelHighlight, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> ring;  ///< the ring drawn around the card
  float period = 1.2f;                   ///< s of one breath [Limit: > 0]
  FIELDS(ring, period)

  void Update() override;
  /// The card is the highlighted one (its animation controller is enabled).
  bool lit() const;
};
