#pragma once
/// The health layer with an event for changes of the maximum.
#include "character/tHealthController.h"

namespace com::skelmor::games {

class skHealthController : public Tarnell::tHealthController {
  COMPONENT(skHealthController, Tarnell::tHealthController)
public:
  engine::EventList<float> onChangeMaxHealth;  ///< the change (not the new maximum)
  FIELDS(onChangeMaxHealth)

  void ChangeMaxHealth(int value) override;
};

}  // namespace com::skelmor::games
