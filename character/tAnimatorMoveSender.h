#pragma once
/// Hidden helper on a character: takes the animator's root-motion callback and hands it to
/// every enabled root-motion receiver of the object.
#include <vector>

#include "character/tIAnimatorMoveReceiver.h"
#include "engine/core/Behaviour.h"

namespace Tarnell::tCharacterController {

class tAnimatorMoveSender : public engine::Behaviour {
  COMPONENT(tAnimatorMoveSender, engine::Behaviour)
public:
  /// Collects the receivers of the object.
  void Awake() override;
  void OnAnimatorMove() override;

private:
  struct Receiver {
    engine::Ref<engine::Component> component;  // tests false once the receiver is gone
    tIAnimatorMoveReceiver* receiver;
  };
  std::vector<Receiver> receivers_;
};

}  // namespace Tarnell::tCharacterController
