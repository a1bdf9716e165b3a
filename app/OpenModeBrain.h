#pragma once
/// The bot's open-mode player: from what is on the screen (OpenModeView) to what its thumbs do
/// this frame (OpenModeControls). Knows nothing of the scene; its tests feed it small views.
///
/// Positions are on the ground in metres (x, z of the world); the stick is pushed relative to
/// the camera's view, as a player pushes it: up the screen is the way the camera looks.
#include <vector>

#include "app/BotRandom.h"
#include "engine/core/Math.h"

namespace app {

struct SeenFoe {
  int id = 0;                    ///< stable per enemy within a level
  engine::Vector2 at{0.0f};      ///< x, z
  engine::Vector2 facing{0.0f, 1.0f};  ///< unit x, z of where it looks
  float health = 1;              ///< 0..1 of its bar
  bool attacking = false;        ///< in a swing
  bool targeted = false;         ///< the lock-on's pick
};

struct OpenModeView {
  float time = 0;                ///< s of play in this level
  engine::Vector2 at{0.0f};      ///< the player's x, z
  engine::Vector2 facing{0.0f, 1.0f};  ///< unit x, z the player looks along
  int health = 0, maxHealth = 1;
  engine::Vector2 camForward{0.0f, 1.0f};  ///< unit x, z the camera looks along
  /// The next corner of the way over the ground to the enemy the bot goes for (none: straight).
  bool hasWaypoint = false;
  engine::Vector2 waypoint{0.0f};
  std::vector<SeenFoe> foes;     ///< alive
};

struct OpenModeControls {
  engine::Vector2 stick{0.0f};   ///< unit push (x right, y up the screen) or zero
  bool attack = false, lockOn = false, jump = false;  ///< taps this frame
  bool block = false;            ///< held
};

class OpenModeBrain {
public:
  /// `skill` 0 (clumsy) .. 1 (good).
  OpenModeBrain(float skill, uint64_t seed);
  OpenModeControls Decide(const OpenModeView& v);
  /// The enemy the bot goes for (the lock-on's pick, else the nearest), or nullptr.
  static const SeenFoe* Target(const OpenModeView& v);

  static constexpr float kStrikeRange = 1.6f;   ///< m from which a strike lands
  static constexpr float kLockRange = 12.0f;    ///< m within which the lock-on is worth a tap
  static constexpr float kThreatRange = 2.6f;   ///< m within which a swing can land
  static constexpr float kStuck = 0.8f;         ///< s of pushing without moving before a jump
  static constexpr float kFacing = 0.9f;        ///< cosine off its line within which a strike goes at it
  static constexpr float kReaction = 0.08f;  ///< s from a swing showing to the good bot's guard
  static constexpr float kStraight = 4.0f;      ///< m within which it goes straight at its target

private:
  /// The stick for walking along world direction `d` (x, z), seen through the camera.
  static engine::Vector2 StickFor(const OpenModeView& v, engine::Vector2 d);
  bool UnderAttack(const OpenModeView& v);
  float Stuck(const OpenModeView& v);

  float skill_;
  BotRandom rng_;
  float reaction_, pressGap_;
  float swingSeen_ = -1;      ///< when the swing being watched was first seen (<0: none)
  bool willBlock_ = false;
  float nextAttack_ = 0, nextLockOn_ = 0, nextJump_ = 0;
  float sidestepUntil_ = -1;
  int sidestepSide_ = 1;
  // Pushing the stick without getting anywhere.
  float stuckSince_ = -1, lastPush_ = -1;
  engine::Vector2 stuckAt_{0.0f};
};

}  // namespace app
