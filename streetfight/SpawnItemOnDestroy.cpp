#include "streetfight/SpawnItemOnDestroy.h"

#include "engine/content/SceneLoader.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

REGISTER_COMPONENT(SpawnItemOnDestroy)

void SpawnItemOnDestroy::Death() {
  if (!itemToSpawn) return;
  GameObject* item = Instantiate(itemToSpawn, transform()->position() + SpawnOffset, itemToSpawn->transform()->rotation());
  // The launch is also set at once: a prop may be destroyed before its next physics step.
  if (auto* body = item->GetComponent<Rigidbody>()) body->SetVelocity(Vector3(0.0f, spawnUpForce, 0.0f));
  StartRoutine(Launch(item));
}

Routine SpawnItemOnDestroy::Launch(Ref<GameObject> item) {
  co_await Wait::FixedStep();
  if (!item) co_return;
  if (auto* body = item->GetComponent<Rigidbody>()) body->SetVelocity(Vector3(0.0f, spawnUpForce, 0.0f));
}
