/*
 * Registers the fake enemy's component type from a single source file.
 */
#include "FakeControlAI.h"

REGISTER_COMPONENT(opponents_testing::FakeControlAI)
