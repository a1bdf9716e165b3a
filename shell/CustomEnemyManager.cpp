/*
 * Keeps an enemy on the scene controller's list while it lives, and reports the level complete
 * when a destroyed enemy leaves that list empty. Death takes the enemy off the list at once, but
 * completion waits for OnDestroy, about two seconds later. Separately, FixedUpdate carries out a
 * push requested through ForceStart until EndPush hands the body back to the AI motor.
 */
#include "shell/CustomEnemyManager.h"

#include <algorithm>

#include "character/tIHealthController.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "shell/GameManager.h"

using namespace engine;

REGISTER_COMPONENT(CustomEnemyManager)

namespace {
Tarnell::tIHealthController* HealthOf(Component* c) { return dynamic_cast<Tarnell::tIHealthController*>(c); }
}  // namespace

void CustomEnemyManager::OnEnable() {
  GameObject* go = gameObject();
  // A reference that is already set is kept; otherwise the first component with a health interface
  // is taken.
  for (size_t i = 0; i < go->componentCount() && !skControlAIMelee; ++i)
    if (HealthOf(go->componentAt(i))) skControlAIMelee = go->componentAt(i);
  if (auto* h = HealthOf(skControlAIMelee.get())) h->onDead().AddListener(this, &CustomEnemyManager::OnEnemyDead);
  if (!IsShooter && !IsMelee) IsMelee = true;
}

void CustomEnemyManager::OnDisable() {
  if (auto* h = HealthOf(skControlAIMelee.get())) h->onDead().RemoveListener(this, &CustomEnemyManager::OnEnemyDead);
}

void CustomEnemyManager::Start() {
  gameManager = GameManager::Instance;
  if (GameManager* gm = gameManager.get()) {
    gm->TotalEnemies.emplace_back(gameObject());
    registered_ = true;
  }
  rb = GetComponent<Rigidbody>();
}

void CustomEnemyManager::LeaveLiving() {
  // Expired references go too, since a leftover one would keep the list from ever becoming empty.
  if (GameManager* gm = gameManager.get())
    std::erase_if(gm->TotalEnemies, [this](const Ref<GameObject>& e) { return !e || e.get() == gameObject(); });
}

void CustomEnemyManager::OnEnemyDead(GameObject*) {
  if (dead_) return;
  dead_ = true;
  LeaveLiving();
  Destroy(gameObject(), 2.0f);
}

void CustomEnemyManager::OnDestroy() {
  // An enemy that goes without dying (a level script, a fall) leaves the living as well.
  LeaveLiving();
  if (!registered_) return;
  // Unloading the scene destroys everything: that ends no level.
  Scene* scene = gameObject()->scene();
  if (!scene || !scene->isLoaded) return;
  GameManager* gm = gameManager.get();
  // Enemies dying close together can bring several calls here; OnLevelComplete counts the
  // completion once.
  if (gm && !gm->IsDestroying() && gm->TotalEnemies.empty()) gm->OnLevelComplete();
}

void CustomEnemyManager::FixedUpdate() {
  Rigidbody* body = rb.get();
  if (!body) return;
  if (ForceStart && !isApplyingForce) {
    startPosition = transform()->position();
    elapsedTime = 0;
    Vector3 d = Vec3::SqrMagnitude(pushDirection) > 1e-6f ? pushDirection : transform()->forward();
    // Only the horizontal part steers the push: (3, 5, 4) becomes (0.6, 0, 0.8).
    d.y = 0;
    pushDir_ = Vec3::Normalized(d);
    isApplyingForce = true;
    // The AI motor leaves the body's velocity to the push meanwhile.
    gameObject()->SendMessage("SetExternalPush", Value(true));
  }
  if (!isApplyingForce) return;
  // A bounded push: the body moves at forceMagnitude along the push, whatever the step length.
  elapsedTime += Time::fixedDeltaTime;
  const Vector3 v = body->velocity();
  const Vector3 along = pushDir_ * forceMagnitude;
  // The vertical speed is kept, so the body still falls during a push.
  body->SetVelocity({along.x, v.y, along.z});
  Vector3 moved = transform()->position() - startPosition;
  moved.y = 0;
  // With the defaults, 2 m/s for 3 s covers about 6 m, so time ends the push before the 10 m
  // limit.
  if (elapsedTime >= duration || Vec3::Magnitude(moved) >= targetDistance) EndPush();
}

void CustomEnemyManager::EndPush() {
  isApplyingForce = false;
  ForceStart = false;
  if (Rigidbody* body = rb.get()) body->SetVelocity(Vector3(0.0f));
  gameObject()->SendMessage("SetExternalPush", Value(false));
}
