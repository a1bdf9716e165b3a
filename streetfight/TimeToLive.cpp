#include "streetfight/TimeToLive.h"

#include "engine/core/World.h"

REGISTER_COMPONENT(TimeToLive)

void TimeToLive::Start() { Invoke("DestroyGO", LifeTime); }

void TimeToLive::DestroyGO() { engine::World::Destroy(gameObject()); }
