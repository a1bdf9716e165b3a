#include "character/tAnimatorMoveSender.h"

#include "engine/core/GameObject.h"

REGISTER_COMPONENT(Tarnell::tCharacterController::tAnimatorMoveSender)

namespace Tarnell::tCharacterController {

void tAnimatorMoveSender::Awake() {
  receivers_.clear();
  for (size_t i = 0; i < gameObject()->componentCount(); ++i)
    if (auto* r = dynamic_cast<tIAnimatorMoveReceiver*>(gameObject()->componentAt(i)))
      receivers_.push_back({gameObject()->componentAt(i), r});
}

void tAnimatorMoveSender::OnAnimatorMove() {
  for (auto& r : receivers_)
    if (r.component && r.receiver->enabled()) r.receiver->OnAnimatorMoveEvent();
}

}  // namespace Tarnell::tCharacterController
