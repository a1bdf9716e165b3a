#pragma once
/// What a street-fight unit is doing; controllers allow each action only in listed states.
#include "engine/core/Reflect.h"
#include <cstdint>

enum class UNITSTATE : int32_t {
  IDLE = 0,                ///< standing, ready for any input
  WALK = 1,                ///< walking (player) / approaching or backing off (enemy)
  RUN = 2,                 ///< running (player only)
  JUMPING = 3,             ///< in a jump
  LAND = 4,                ///< landing recovery after a jump
  JUMPKICK = 5,            ///< the airborne kick
  PUNCH = 6,               ///< a punch-combo attack
  KICK = 7,                ///< a kick-combo attack
  ATTACK = 8,              ///< a generic attack (running attacks; every enemy attack)
  DEFEND = 9,              ///< blocking
  HIT = 10,                ///< hit reaction
  DEATH = 11,              ///< dead (enemy)
  THROW = 12,              ///< reserved; nothing enters it
  PICKUPITEM = 13,         ///< picking up an item (player)
  KNOCKDOWN = 14,          ///< knocked down, flying or sliding
  KNOCKDOWNGROUNDED = 15,  ///< lying on the ground after a knock-down (enemy)
  GROUNDPUNCH = 16,        ///< punching a downed enemy (player)
  GROUNDKICK = 17,         ///< kicking a downed enemy (player)
  GROUNDHIT = 18,          ///< hit while lying on the ground (enemy)
  STANDUP = 19,            ///< standing up after a knock-down
  USEWEAPON = 20,          ///< attacking with a carried weapon (player)
};
ENUM_NAMES(UNITSTATE, IDLE, WALK, RUN, JUMPING, LAND, JUMPKICK, PUNCH, KICK, ATTACK, DEFEND, HIT, DEATH, THROW, PICKUPITEM, KNOCKDOWN, KNOCKDOWNGROUNDED, GROUNDPUNCH, GROUNDKICK, GROUNDHIT, STANDUP, USEWEAPON)

/// Name of a state as the game writes it ("IDLE").
const char* ToString(UNITSTATE s);
