#pragma once
/// The small vocabulary every AI class shares: paces, update intervals and sight ray targets.
#include "engine/core/Reflect.h"

namespace Tarnell::tCharacterController::AI {

/// Requested pace.
enum class tAIMovementSpeed { Idle = 0, Walking = 1, Running = 2, Sprinting = 3 };
ENUM_NAMES(tAIMovementSpeed, Idle, Walking, Running, Sprinting)

/// How often a periodic task runs.
enum class tAIUpdateQuality { VeryLow = 0, Low = 1, Medium = 2, High = 3, VeryHigh = 4 };
ENUM_NAMES(tAIUpdateQuality, VeryLow, Low, Medium, High, VeryHigh)

/// Which points of a target the sight rays aim at (flags); 0 means no ray test.
enum class tAISightMethod { Center = 1, Top = 2, Bottom = 4 };
ENUM_NAMES(tAISightMethod, Center, Top, Bottom)
inline bool HasSight(int method, tAISightMethod flag) { return (method & int(flag)) != 0; }

/// Seconds between two runs of a task of this quality.
inline float UpdateInterval(tAIUpdateQuality q) {
  switch (q) {
    case tAIUpdateQuality::VeryLow: return 2.0f;
    case tAIUpdateQuality::Low: return 1.0f;
    case tAIUpdateQuality::Medium: return 0.75f;
    case tAIUpdateQuality::High: return 0.25f;
    case tAIUpdateQuality::VeryHigh: return 0.1f;
  }
  return 0.75f;
}

/// Largest animation input magnitude of a pace.
inline float MaxSpeedOf(tAIMovementSpeed s) {
  switch (s) {
    case tAIMovementSpeed::Idle: return 0.0f;
    case tAIMovementSpeed::Walking: return 0.5f;
    case tAIMovementSpeed::Running: return 1.0f;
    case tAIMovementSpeed::Sprinting: return 1.5f;
  }
  return 0.0f;
}

}  // namespace Tarnell::tCharacterController::AI
