/*
 * Registers the state component and turns a state into its name for text output.
 */
#include "streetfight/UnitState.h"

REGISTER_COMPONENT(UnitState)

const char* ToString(UNITSTATE s) {
  // The order must follow the enum's values, since the value is the index: HIT is 10 and reads
  // names[10]. Values outside 0 to 20 give "?".
  static const char* names[] = {"IDLE",  "WALK",       "RUN",          "JUMPING",    "LAND",
                                "JUMPKICK", "PUNCH",   "KICK",         "ATTACK",     "DEFEND",
                                "HIT",   "DEATH",      "THROW",        "PICKUPITEM", "KNOCKDOWN",
                                "KNOCKDOWNGROUNDED", "GROUNDPUNCH", "GROUNDKICK", "GROUNDHIT", "STANDUP",
                                "USEWEAPON"};
  int i = int(s);
  return i >= 0 && i < int(sizeof names / sizeof names[0]) ? names[i] : "?";
}
