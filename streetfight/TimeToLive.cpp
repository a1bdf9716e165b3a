/*
 * Keeps one release timer per active period: Start sets the first, OnEnable the later ones, and
 * started_ stops the first activation from setting two.
 */
#include "streetfight/TimeToLive.h"

#include "engine/content/Pool.h"

REGISTER_COMPONENT(TimeToLive)

void TimeToLive::Start() {
  started_ = true;
  Invoke("DestroyGO", LifeTime);
}

void TimeToLive::OnEnable() {
  if (started_) Invoke("DestroyGO", LifeTime);  // handed out again by the pool
}

void TimeToLive::OnDisable() { CancelInvoke("DestroyGO"); }

void TimeToLive::DestroyGO() { engine::Pool::Release(gameObject()); }

void TimeToLive::Restart(float lifeTime) {
  LifeTime = lifeTime;
  if (!started_) return;  // the first frame schedules it
  // The old timer would otherwise still release the object at its earlier time.
  CancelInvoke("DestroyGO");
  if (isActiveAndEnabled()) Invoke("DestroyGO", LifeTime);
}
