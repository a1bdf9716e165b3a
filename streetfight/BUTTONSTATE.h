#pragma once
/// State of an action in the street-fight input events; touch controls raise PRESS and RELEASE.
#include <cstdint>
#include <string>

#include "engine/core/Reflect.h"
#include "engine/input/KeyCode.h"

enum class BUTTONSTATE : int32_t { PRESS = 0, RELEASE = 5, HOLD = 10 };
ENUM_NAMES(BUTTONSTATE, PRESS, RELEASE, HOLD)

/// The active input method; touch is the only one.
enum class INPUTTYPE : int32_t { TOUCHSCREEN = 10 };

/// One authored key binding (descriptive only).
struct InputControl {
  std::string Action;
  INPUTTYPE inputType = INPUTTYPE::TOUCHSCREEN;
  engine::KeyCode key = engine::KeyCode::None;
  RECORD_FIELDS(Action, inputType, key)
};
