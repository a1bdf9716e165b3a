#include "app/OpenModeBrain.h"

#include <cmath>

namespace app {

using engine::Vector2;

OpenModeBrain::OpenModeBrain(float skill, uint64_t seed) : skill_(engine::Mathf::Clamp01(skill)), rng_(seed) {
  using engine::Mathf::Lerp;
  reaction_ = Lerp(0.45f, kReaction, skill_);
  pressGap_ = Lerp(0.7f, 0.35f, skill_);
}

Vector2 OpenModeBrain::StickFor(const OpenModeView& v, Vector2 d) {
  float len = glm::length(d);
  if (len < 1e-4f) return Vector2(0.0f);
  d /= len;
  Vector2 f = v.camForward;
  float fl = glm::length(f);
  f = fl > 1e-4f ? f / fl : Vector2(0.0f, 1.0f);
  Vector2 right(f.y, -f.x);  // the camera's right on the ground
  Vector2 s(glm::dot(d, right), glm::dot(d, f));
  float sl = glm::length(s);
  return sl > 1e-4f ? s / sl : Vector2(0.0f);
}

const SeenFoe* OpenModeBrain::Target(const OpenModeView& v) {
  const SeenFoe* nearest = nullptr;
  float best = 1e9f;
  for (const SeenFoe& f : v.foes) {
    if (f.targeted) return &f;
    float d = glm::length(f.at - v.at);
    if (d < best) {
      best = d;
      nearest = &f;
    }
  }
  return nearest;
}

bool OpenModeBrain::UnderAttack(const OpenModeView& v) {
  // A swing close by, from an enemy looking this way: noticed after the reaction time, and
  // blocked as often as the bot's skill has it.
  bool swing = false;
  for (const SeenFoe& f : v.foes) {
    Vector2 to = v.at - f.at;
    float d = glm::length(to);
    if (!f.attacking || d > kThreatRange) continue;
    if (d > 1e-3f && glm::dot(f.facing, to / d) < 0.3f) continue;  // swinging elsewhere
    swing = true;
  }
  if (!swing) {
    swingSeen_ = -1.0f;
    return false;
  }
  if (swingSeen_ < 0.0f) {
    swingSeen_ = v.time;
    willBlock_ = rng_.Chance(engine::Mathf::Lerp(0.2f, 0.95f, skill_));
  }
  return willBlock_ && v.time - swingSeen_ >= reaction_;
}

float OpenModeBrain::Stuck(const OpenModeView& v) {
  if (v.time - lastPush_ > 0.2f || glm::length(v.at - stuckAt_) > 0.25f) {
    stuckAt_ = v.at;
    stuckSince_ = v.time;
  }
  lastPush_ = v.time;
  return v.time - stuckSince_;
}

OpenModeControls OpenModeBrain::Decide(const OpenModeView& v) {
  OpenModeControls c;
  if (UnderAttack(v)) {
    c.block = true;
    return c;
  }
  const SeenFoe* t = Target(v);
  if (!t) return c;  // nobody left: the level is won
  Vector2 to = t->at - v.at;
  float dist = glm::length(to);
  bool lockedOn = false;
  for (const SeenFoe& f : v.foes) lockedOn |= f.targeted;
  if (!lockedOn && dist < kLockRange && v.time >= nextLockOn_) {
    c.lockOn = true;
    nextLockOn_ = v.time + 1.5f;
  }

  if (dist <= kStrikeRange) {
    // Close enough: turned to it with a touch of the stick (a strike goes where the player
    // looks), then strikes.
    lastPush_ = -1.0f;
    if (dist > 1e-3f && glm::dot(v.facing, to / dist) < kFacing) {
      c.stick = StickFor(v, to);
      return c;
    }
    if (v.time >= nextAttack_) {
      c.attack = true;
      nextAttack_ = v.time + pressGap_ * rng_.Range(0.85f, 1.15f);
    }
    return c;
  }

  // On the way over the ground to it; a sidestep round what a jump did not clear.
  Vector2 goal = v.hasWaypoint && dist > kStraight ? v.waypoint - v.at : to;
  if (v.time < sidestepUntil_) {
    Vector2 side = float(sidestepSide_) * Vector2(goal.y, -goal.x);
    c.stick = StickFor(v, side + goal * 0.3f);
    return c;
  }
  c.stick = StickFor(v, goal);
  float stuck = Stuck(v);
  if (stuck > kStuck && v.time >= nextJump_) {
    c.jump = true;  // a step or a box in the way
    nextJump_ = v.time + 1.2f;
  }
  if (stuck > kStuck + 1.5f) {
    sidestepUntil_ = v.time + 1.0f;
    sidestepSide_ = -sidestepSide_;
    lastPush_ = -1.0f;
  }
  return c;
}

}  // namespace app
