/*
 * Registers the text asset type, which holds data and no behaviour.
 */
#include "streetfight/TextAsset.h"

REGISTER_ASSET(TextAsset)
