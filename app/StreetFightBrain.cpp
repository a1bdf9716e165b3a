#include "app/StreetFightBrain.h"

#include <cmath>

namespace app {

using engine::Vector2;

namespace {

constexpr float kJumpKickOdds = 0.03f;  // per frame, at a lone target in jumping range

bool InControl(UNITSTATE s) {
  switch (s) {
    case UNITSTATE::HIT:
    case UNITSTATE::KNOCKDOWN:
    case UNITSTATE::KNOCKDOWNGROUNDED:
    case UNITSTATE::STANDUP:
    case UNITSTATE::DEATH:
    case UNITSTATE::PICKUPITEM:
    case UNITSTATE::GROUNDHIT:
    case UNITSTATE::THROW:
      return false;
    default:
      return true;
  }
}

bool CanDefend(UNITSTATE s) {
  return s == UNITSTATE::IDLE || s == UNITSTATE::WALK || s == UNITSTATE::RUN || s == UNITSTATE::DEFEND;
}

bool CanPress(UNITSTATE s) {
  return s == UNITSTATE::IDLE || s == UNITSTATE::WALK || s == UNITSTATE::RUN || s == UNITSTATE::PUNCH ||
         s == UNITSTATE::KICK;
}

int SideOf(float dx) { return dx >= 0.0f ? 1 : -1; }

}  // namespace

bool StreetFightBrain::Pressable(const StreetFightView& v) const {
  // Not from the guard, nor right after it: a short lull between swings is no time for a blow.
  return CanPress(v.state) && v.time - guardSeenAt_ >= kGuardDown;
}

StreetFightBrain::StreetFightBrain(float skill, uint64_t seed)
    : skill_(engine::Mathf::Clamp01(skill)), rng_(seed) {
  using engine::Mathf::Lerp;
  reaction_ = Lerp(0.40f, 0.05f, skill_);
  defendOdds_ = Lerp(0.25f, 0.97f, skill_);
  pressGap_ = Lerp(0.42f, 0.17f, skill_);
  mistakeOdds_ = Lerp(0.30f, 0.0f, skill_);
  aimSlack_ = Lerp(0.30f, 0.0f, skill_);
  swingSeen_.fill(-1.0f);
  slotId_.fill(-1);
}

void StreetFightBrain::Observe(const StreetFightView& v) {
  for (const SeenFighter& e : v.enemies) {
    size_t m = size_t(e.id) % kMemory;
    if (slotId_[m] != e.id) {
      slotId_[m] = e.id;
      busyAt_[m] = -100.0f;
      lastState_[m] = UNITSTATE::IDLE;
      lastHealth_[m] = e.health;
    }
    bool began = e.state != lastState_[m] &&
                 (e.state == UNITSTATE::ATTACK || e.state == UNITSTATE::HIT || e.state == UNITSTATE::DEFEND ||
                  e.state == UNITSTATE::GROUNDHIT);
    if (began || e.health < lastHealth_[m]) busyAt_[m] = v.time;
    lastState_[m] = e.state;
    lastHealth_[m] = e.health;
  }
}

bool StreetFightBrain::Ready(const StreetFightView& v, const SeenFighter& e) const {
  float adx = std::fabs(e.x - v.x), adz = std::fabs(e.z - v.z);
  size_t m = size_t(e.id) % kMemory;
  float since = slotId_[m] == e.id ? v.time - busyAt_[m] : 100.0f;
  float reach = kTheirReach;
  switch (e.state) {
    case UNITSTATE::ATTACK:  // under way, at the player (a swing turns it to face its man)
      if (e.facing != SideOf(v.x - e.x)) return false;
      break;
    case UNITSTATE::GROUNDHIT:  // gets up once the blows stop, its last swing long ago
      if (since < kGettingUp) return false;
      break;
    case UNITSTATE::IDLE:
    case UNITSTATE::WALK:
      if (since < kSwingGap) return false;
      // One walking up closes the gap while a blow is under way.
      if (e.state == UNITSTATE::WALK) reach += kClosing;
      break;
    default:
      return false;
  }
  return adx <= reach && adz < kTheirDepth;
}

Vector2 StreetFightBrain::Sandwiched(const StreetFightView& v) const {
  float left = 1e9f, right = 1e9f;
  for (const SeenFighter& e : v.enemies) {
    if (e.state != UNITSTATE::IDLE && e.state != UNITSTATE::WALK && e.state != UNITSTATE::ATTACK) continue;
    float dx = e.x - v.x;
    if (std::fabs(dx) > kHemmedIn || std::fabs(e.z - v.z) >= kTheirDepth) continue;
    (dx >= 0.0f ? right : left) = std::min(dx >= 0.0f ? right : left, std::fabs(dx));
  }
  if (left > kHemmedIn || right > kHemmedIn) return Vector2(0.0f);
  // Over the nearer one; one too close to clear (the jump would stop against it) makes it the
  // other; two too close, no jump (one across the street lands among them).
  float nearer = std::min(left, right), farther = std::max(left, right);
  int nearSide = right <= left ? 1 : -1;
  if (nearer >= kJumpClear) return Vector2(float(nearSide), 0.0f);
  if (farther >= kJumpClear) return Vector2(float(-nearSide), 0.0f);
  return Vector2(0.0f);
}

const SeenFighter* StreetFightBrain::Danger(const StreetFightView& v) const {
  const SeenFighter* nearest = nullptr;
  for (const SeenFighter& e : v.enemies)
    if (Ready(v, e) && (!nearest || std::fabs(e.x - v.x) < std::fabs(nearest->x - v.x))) nearest = &e;
  return nearest;
}

Vector2 StreetFightBrain::Towards(const StreetFightView& v, float dx, float dz, float deadX, float deadZ) {
  // Depth walking is half as fast as walking along, so depth weighs double in the angle; the
  // stick's y is up the screen, which is away from the camera: -z. Pushing into the back wall
  // or the kerb stops a fighter dead, so the push in depth ends at the street's edges.
  Vector2 s(std::fabs(dx) > deadX ? float(SideOf(dx)) : 0.0f, std::fabs(dz) > deadZ ? -float(SideOf(dz)) : 0.0f);
  if ((s.y > 0.0f && v.z < -kStreetDepth) || (s.y < 0.0f && v.z > kStreetDepth)) s.y = 0.0f;
  float len = glm::length(s);
  return len > 0.0f ? s / len : s;
}

int StreetFightBrain::Threat(const StreetFightView& v) {
  int side = 0;
  for (const SeenFighter& e : v.enemies) {
    size_t m = size_t(e.id) % kMemory;
    bool swinging = e.state == UNITSTATE::ATTACK;
    if (!swinging) {
      swingSeen_[m] = -1.0f;
      continue;
    }
    if (swingSeen_[m] < 0.0f) {
      swingSeen_[m] = v.time;
      willBlock_[m] = rng_.Chance(defendOdds_);
    }
    float dx = e.x - v.x, dz = e.z - v.z;
    bool facesMe = e.facing == SideOf(-dx);
    if (willBlock_[m] && v.time - swingSeen_[m] >= reaction_ && std::fabs(dx) < 2.2f && std::fabs(dz) < 1.2f &&
        facesMe) {
      side = SideOf(dx);
      defendUntil_ = v.time + kGuardAfterSwing;
      defendSide_ = side;
    }
  }
  if (side == 0 && v.time < defendUntil_) side = defendSide_;
  return CanDefend(v.state) ? side : 0;
}

const SeenFighter* StreetFightBrain::PickTarget(const StreetFightView& v) {
  const SeenFighter* best = nullptr;
  float bestScore = 1e9f;
  for (const SeenFighter& e : v.enemies) {
    float score = std::fabs(e.x - v.x) + 2.5f * std::fabs(e.z - v.z);
    if (e.state == UNITSTATE::KNOCKDOWN) score += 3.0f;  // flying: wait for it to land
    if (e.id == target_) score *= 0.7f;                 // keep at it unless another is much nearer
    if (score < bestScore) {
      bestScore = score;
      best = &e;
    }
  }
  if (best && best->id != target_) {
    target_ = best->id;
    misses_ = 0;
    pressedAt_ = -1.0f;
    aimOffset_ = rng_.Range(-aimSlack_, aimSlack_);
    chainLeft_ = 0;
  }
  return best;
}

bool StreetFightBrain::Crowded(const StreetFightView& v, const SeenFighter& t) const {
  // Another fighter on its feet anywhere on the screen: a jump at `t` would come down among them.
  for (const SeenFighter& e : v.enemies)
    if (e.id != t.id && e.state != UNITSTATE::KNOCKDOWN && e.state != UNITSTATE::KNOCKDOWNGROUNDED) return true;
  return false;
}

void StreetFightBrain::Attack(const StreetFightView& v, const SeenFighter& t, StreetFightControls& c) {
  float dx = t.x - v.x, dz = t.z - v.z;
  int side = SideOf(dx);
  bool downed = t.state == UNITSTATE::KNOCKDOWNGROUNDED;
  // Blows started from the far reach that do not land (something in the way, a small enemy)
  // make the bot step right in.
  bool reached = t.state == UNITSTATE::HIT || t.state == UNITSTATE::GROUNDHIT || t.state == UNITSTATE::KNOCKDOWN ||
                 t.state == UNITSTATE::DEFEND;
  if (reached) misses_ = 0;
  if (pressedAt_ >= 0.0f && (reached || v.time - pressedAt_ > 0.7f)) {
    if (!reached) ++misses_;
    pressedAt_ = -1.0f;
  }
  float far = downed ? 1.3f : misses_ >= 2 ? 1.0f : kReachFar;
  float adx = std::fabs(dx), adz = std::fabs(dz);
  if (adx > far || adz > kReachDepth) {
    // A jump kick closes a gap on a target lined up in depth.
    bool jumpKick = !downed && adz < 0.3f && adx > 1.4f && adx < 2.3f && v.facing == side &&
                    (v.state == UNITSTATE::IDLE || v.state == UNITSTATE::WALK) && !Crowded(v, t) &&
                    rng_.Chance(kJumpKickOdds * skill_);
    if (jumpKick) {
      c.jump = true;
      kickAt_ = v.time + 0.15f;
      c.stick = Vector2(float(side), 0.0f);
      return;
    }
    float goalX = t.x - float(side) * (0.9f + aimOffset_);
    c.stick = Towards(v, goalX - v.x, dz + aimOffset_ * 0.5f, 0.12f, 0.12f);
    // Something in the way (a crate)?
    if (BlockedFor(v) > 0.6f) Unblock(v, side, c);
    return;
  }
  // Too close to land anything: a step back, unless something (a wall) stops it; then the blows
  // go in from where it stands.
  if (adx < kReachNear && BlockedFor(v) < 0.4f) {
    c.stick = Vector2(-float(side), 0.0f);
    return;
  }
  // A blow leaves the fighter open until it is over, and an enemy that is free to swing starts
  // its swing within a blink: against one, the guard goes up first and the blows go in while it
  // recovers from the swing that met the guard. A guard that draws no swing for a while
  // (the enemy waits longer than it seemed) gives way to the blows.
  if (const SeenFighter* d = Danger(v); d && skill_ >= 0.5f && v.time >= bluntUntil_ && v.time >= strikeUntil_) {
    if (guardSince_ < 0.0f) guardSince_ = v.time;
    if (v.time - guardSince_ >= kLongestGuard) {
      bluntUntil_ = v.time + kHeedless;
      guardSince_ = -1.0f;
    } else {
      int dside = SideOf(d->x - v.x);
      if (v.facing != dside) c.stick = Vector2(float(dside), 0.0f);
      else if (CanDefend(v.state)) c.defend = true;
      chainLeft_ = 0;
      return;
    }
  }
  if (v.facing != side) {
    c.stick = Vector2(float(side), 0.0f);
    return;
  }
  if (!Pressable(v) || v.time < nextPress_) return;
  if (chainLeft_ <= 0) {
    chainLeft_ = 3;
    chainKicks_ = rng_.Chance(0.35f);
  }
  if (rng_.Chance(mistakeOdds_)) {
    // A clumsy thumb: the other button, or a jump at the wrong moment.
    if (rng_.Chance(0.3f)) c.jump = true;
    else (chainKicks_ ? c.punch : c.kick) = true;
  } else if (downed || !chainKicks_) {
    c.punch = true;
  } else {
    c.kick = true;
  }
  --chainLeft_;
  guardSince_ = -1.0f;
  nextPress_ = v.time + pressGap_ * rng_.Range(0.85f, 1.15f);
  if (pressedAt_ < 0.0f) pressedAt_ = v.time;
}

float StreetFightBrain::BlockedFor(const StreetFightView& v) {
  if (v.time - lastPush_ > 0.1f || glm::length(Vector2(v.x, v.z) - blockedAt_) > 0.1f) {
    blockedAt_ = Vector2(v.x, v.z);
    blockedSince_ = v.time;
  }
  lastPush_ = v.time;
  return v.time - blockedSince_;
}

void StreetFightBrain::Unblock(const StreetFightView& v, int side, StreetFightControls& c) {
  // Kicks reach low enough to break a crate; when a second of them has not cleared the way,
  // a second's step in depth goes round it, the other way round each time.
  float phase = std::fmod(v.time - blockedSince_, 4.0f);
  if (phase < 1.0f || (phase >= 2.0f && phase < 3.0f)) {
    c.stick = v.facing == side ? Vector2(0.0f) : Vector2(float(side), 0.0f);
    if (v.facing == side && Pressable(v) && v.time >= nextPress_) {
      c.kick = true;
      nextPress_ = v.time + pressGap_ + 0.2f;
    }
    return;
  }
  float away = v.z > 0.0f ? 1.0f : -1.0f;  // first towards the middle of the street
  c.stick = Towards(v, float(side) * 0.3f, phase < 2.0f ? -away : away, 0.0f, 0.0f);
  if (c.stick == Vector2(0.0f)) c.stick = Vector2(float(side), 0.0f);
}

StreetFightControls StreetFightBrain::Decide(const StreetFightView& v) {
  StreetFightControls c;
  Observe(v);
  if (v.state == UNITSTATE::DEFEND) guardSeenAt_ = v.time;
  if (!InControl(v.state)) return c;

  // A jump under way: the kick at its height, steering on.
  if (v.state == UNITSTATE::JUMPING || v.state == UNITSTATE::JUMPKICK || v.state == UNITSTATE::LAND) {
    if (kickAt_ >= 0.0f && v.time >= kickAt_ && v.state == UNITSTATE::JUMPING) {
      c.kick = true;
      kickAt_ = -1.0f;
    }
    c.stick = jumpSteer_ != Vector2(0.0f) ? jumpSteer_ : Vector2(float(v.facing), 0.0f);
    return c;
  }
  kickAt_ = -1.0f;
  jumpSteer_ = Vector2(0.0f);

  // Blocking swing after swing of enemies taking turns gets nowhere: after a while of it the
  // bot strikes back between them.
  // The blocking counts as one while the swings come less than kSwingBreak apart.
  int side = Threat(v);
  if (side != 0) lastThreatAt_ = v.time;
  if (side == 0 || v.time < strikeUntil_) {
    if (v.time < strikeUntil_ || v.time - lastThreatAt_ > kSwingBreak) defendingSince_ = -1.0f;
  } else {
    if (defendingSince_ < 0.0f) defendingSince_ = v.time;
    if (v.time - defendingSince_ > kLongestBlock && skill_ >= 0.5f) {
      strikeUntil_ = v.time + 0.7f;
      defendingSince_ = -1.0f;
    } else {
      c.defend = true;
      if (v.facing != side) c.stick = Vector2(float(side), 0.0f);
      return c;
    }
  }

  // Caught between enemies on both sides, the guard covers one side only: a jump (nobody starts
  // a swing at a fighter in the air) over the nearer one, with a kick on the way, leaves them
  // all on one side.
  if (Vector2 out = Sandwiched(v);
      out != Vector2(0.0f) && skill_ >= 0.5f && (v.state == UNITSTATE::IDLE || v.state == UNITSTATE::WALK)) {
    c.jump = true;
    kickAt_ = v.time + 0.15f;
    c.stick = jumpSteer_ = out;
    return c;
  }

  // Items: a weapon when nobody is close, health when low.
  float nearest = 1e9f;
  for (const SeenFighter& e : v.enemies) nearest = std::min(nearest, std::fabs(e.x - v.x) + std::fabs(e.z - v.z));
  float low = engine::Mathf::Lerp(0.35f, 0.7f, skill_);
  const SeenItem* item = nullptr;
  float itemDist = 7.0f;
  for (const SeenItem& i : v.items) {
    float d = std::fabs(i.x - v.x) + std::fabs(i.z - v.z);
    // Health when low and nobody is about, or at once when nearly out and it is nearer than
    // the fighters.
    bool critical = float(v.health) < 0.35f * float(v.maxHealth) && skill_ >= 0.5f && d < nearest;
    bool want = i.weapon ? !v.carriesWeapon && nearest > 2.5f
                         : (float(v.health) < low * float(v.maxHealth) && nearest > 3.0f) || critical;
    if (want && d < itemDist) {
      itemDist = d;
      item = &i;
    }
  }
  if (item && v.time >= itemsIgnoredUntil_) {
    float dx = item->x - v.x, dz = item->z - v.z;
    if (item->weapon && std::fabs(dx) < 0.5f && std::fabs(dz) < 0.4f) {
      // Standing on it: punch picks it up.
      if (Pressable(v) && v.time >= nextPress_) {
        c.punch = true;
        nextPress_ = v.time + 0.5f;
      }
      return c;
    }
    c.stick = Towards(v, dx, dz, 0.1f, 0.1f);
    // Out of reach (beyond the area's edge): leave it for a while.
    if (BlockedFor(v) > 1.0f) itemsIgnoredUntil_ = v.time + 10.0f;
    return c;
  }

  if (const SeenFighter* t = PickTarget(v)) {
    Attack(v, *t, c);
    return c;
  }

  // Nobody in sight: walk on. Walking into something that does not give way (a crate, a box)
  // gets a punch and a step in depth.
  // With no arrow and the way on closed, someone is left behind: go back and look.
  // It walks back until it sees someone or comes to the start of the area.
  if (!v.arrow && v.time < searchUntil_) {
    c.stick = Vector2(-1.0f, 0.0f);
    if (BlockedFor(v) > 1.0f) searchUntil_ = -1.0f;
    return c;
  }
  c.stick = Vector2(1.0f, 0.0f);
  float blocked = BlockedFor(v);
  if (blocked > 1.0f) Unblock(v, 1, c);
  if (blocked > 5.0f && !v.arrow) searchUntil_ = v.time + kLongestSearch;
  return c;
}

}  // namespace app
