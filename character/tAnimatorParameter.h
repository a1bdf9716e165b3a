#pragma once
/// A named parameter of a character's animation controller, looked up once.
#include <string_view>

namespace engine {
class Animator;
}

namespace Tarnell::tCharacterController {

class tAnimatorParameter {
public:
  tAnimatorParameter() = default;
  tAnimatorParameter(const engine::Animator* animator, std::string_view name);

  int hash = 0;
  /// The controller has a parameter of that name.
  bool isValid = false;
  operator int() const { return hash; }
};

}  // namespace Tarnell::tCharacterController
