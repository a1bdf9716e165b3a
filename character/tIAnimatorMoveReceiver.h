#pragma once
/// A component that wants the animator's root-motion callback (through tAnimatorMoveSender).
namespace Tarnell::tCharacterController {

class tIAnimatorMoveReceiver {
public:
  virtual ~tIAnimatorMoveReceiver() = default;
  virtual bool enabled() const = 0;
  virtual void OnAnimatorMoveEvent() = 0;
};

}  // namespace Tarnell::tCharacterController
