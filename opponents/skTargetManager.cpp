#include "opponents/skTargetManager.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "opponents/tControlAICombat.h"
#include "shell/CustomEnemyManager.h"
#include "shell/GameManager.h"

REGISTER_COMPONENT(com::skelmor::games::skTargetManager)

namespace com::skelmor::games {

using namespace engine;

namespace {

bool Contains(const std::vector<Ref<skTarget>>& list, const skTarget* t) {
  for (const auto& r : list)
    if (r.get() == t) return true;
  return false;
}

void Erase(std::vector<Ref<skTarget>>& list, const skTarget* t) {
  std::erase_if(list, [t](const Ref<skTarget>& r) { return r.get() == t; });
}

int IndexOf(const std::vector<Ref<skTarget>>& list, const skTarget* t) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == t) return int(i);
  return -1;
}

// Stable and allocation-free: the lists are a handful of enemies.
template <class Key>
void StableSort(std::vector<Ref<skTarget>>& list, Key key) {
  for (size_t i = 1; i < list.size(); ++i) {
    Ref<skTarget> item = list[i];
    const float k = key(*item);
    size_t j = i;
    for (; j > 0 && key(*list[j - 1]) > k; --j) list[j] = list[j - 1];
    list[j] = item;
  }
}

// The point is in front of the camera (along its view direction) and inside the screen.
bool IsOnScreen(const Camera& camera, const Vector3& screen) {
  return screen.z > 0.0f && screen.x >= 0.0f && screen.y >= 0.0f && screen.x <= float(camera.pixelWidth()) &&
         screen.y <= float(camera.pixelHeight());
}

}  // namespace

skTargetManager* skTargetManager::Instance() {
  skTargetManager* m = instance_.get();
  if (!m || m->IsDestroying()) {
    m = World::FindObjectOfType<skTargetManager>();
    instance_ = m;
  }
  return m;
}

void skTargetManager::Awake() {
  if (!instance_ || instance_->IsDestroying()) instance_ = this;
  if (!mainCamera) mainCamera = Camera::main();
  SetIsOnAction(true);
}

void skTargetManager::OnEnable() {
  if (!mainCamera) mainCamera = Camera::main();
}

void skTargetManager::Start() { halfBackFacingAngle = 180.0f - backFacingAngle; }

void skTargetManager::OnDestroy() {
  if (instance_.get() == this) instance_ = nullptr;
}

void skTargetManager::SetAutoLockOn(bool value) {
  if (value == autoLockOn) return;
  autoLockOn = value;
  FindTarget();
  UpdateIndicators();
}

void skTargetManager::SetPlayer(Transform* player, const Vector3& offset) {
  playerTransform = player;
  playerOffset = offset;
}

void skTargetManager::Register(skTarget* target) {
  if (!target) return;
  if (!target->trRoot) {
    Debug::LogWarning(target->gameObject()->path() + ": a target without a tHealthController is not registered");
    return;
  }
  auto& list = target->targetType == TargetType::Enemy ? enemyList : noneEnemyList;
  if (!Contains(list, target)) list.push_back(target);
}

void skTargetManager::Deregister(skTarget* target) {
  if (!target) return;
  if (target->targetType == TargetType::Enemy && Contains(enemyList, target)) {
    if (autoLockOn && target->isLocked) target->isLocked = false;
    if (currentTarget.get() == target) currentTarget = nullptr;
    Erase(enemyList, target);
    // A target that leaves the registry no longer holds the right to attack.
    GrantAttack(target, false);
  } else if (target->targetType == TargetType::NoneEnemy && Contains(noneEnemyList, target)) {
    Erase(noneEnemyList, target);
  }
  FindTarget();
  UpdateIndicators();
}

bool skTargetManager::InLineOfSight(const skTarget& t, Transform* character) const {
  const Vector3 eye = character->TransformPoint(playerOffset);
  const Vector3 point = t.tr->position();
  RaycastHit hits[8];
  const Vector3 delta = point - eye;
  const float length = glm::length(delta);
  if (length < 1e-4f) return true;
  const int n = Physics::RaycastNonAlloc(eye, delta / length, hits, 8, length);
  for (int i = 0; i < n; ++i) {
    Transform* hit = hits[i].collider ? hits[i].collider->transform() : hits[i].transform;
    if (!hit) continue;
    // The target's own body and the player's own body never block the view.
    if (hit->IsChildOf(t.trRoot.get()) || hit->IsChildOf(character)) continue;
    return false;
  }
  return true;
}

void skTargetManager::Measure(skTarget& t, Transform* character, bool useCamera) {
  Camera* camera = mainCamera.get();
  const Vector3 p = t.tr ? t.tr->position() : t.transform()->position();
  const bool fromCamera = useCamera && camera;
  const Vector3 origin = fromCamera ? view_.position : character->position();
  const Vector3 forward = fromCamera ? view_.forward : character->forward();

  t.distance = Vec3::Distance(character->position(), t.trRoot ? t.trRoot->position() : p);
  if (camera) {
    // As Camera::WorldToScreenPoint, with the camera's matrices taken once per search.
    const Vector4 eye = view_.worldToCamera * Vector4(p, 1.0f);
    const Vector4 clip = view_.projection * eye;
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    t.screenPosition = {(clip.x / w * 0.5f + 0.5f) * view_.width, (clip.y / w * 0.5f + 0.5f) * view_.height, eye.z};
    t.isOnScreen = IsOnScreen(*camera, t.screenPosition);
  } else {
    t.isOnScreen = false;
  }
  if (forceObscuredMode == ForceObscuredMode::Ignore) {
    t.isObscured = false;
  } else if (forceObscuredMode == ForceObscuredMode::Obscure || t.useObscured) {
    t.isObscured = t.tr && t.trRoot && !InLineOfSight(t, character);
  }

  const float fx = forward.x, fz = forward.z, dx = p.x - origin.x, dz = p.z - origin.z;
  const float lengths = std::sqrt(fx * fx + fz * fz) * std::sqrt(dx * dx + dz * dz);
  if (lengths < 1e-15f) {
    t.angle = 0;
    t.signedAngle = 0;
    return;
  }
  t.angle = std::acos(Mathf::Clamp((fx * dx + fz * dz) / lengths, -1.0f, 1.0f)) * 57.29578f;
  // Counter-clockwise seen from above (+Y up): from +Z toward -X.
  const float cross = fz * dx - fx * dz;
  t.signedAngle = cross > 0 ? -t.angle : (cross < 0 ? t.angle : 0.0f);
}

void skTargetManager::SortByAngle(Transform* character, std::vector<Ref<skTarget>>& list, bool useCamera) {
  if (!character) return;
  if (Camera* camera = mainCamera.get()) {
    view_.worldToCamera = camera->worldToCameraMatrix();
    view_.projection = camera->projectionMatrix();
    view_.position = camera->transform()->position();
    view_.forward = camera->transform()->forward();
    view_.width = float(camera->pixelWidth());
    view_.height = float(camera->pixelHeight());
  }
  for (auto& r : list)
    if (skTarget* t = r.get()) Measure(*t, character, useCamera);
  StableSort(list, [](const skTarget& t) { return t.angle; });
}

void skTargetManager::SortByDistance(std::vector<Ref<skTarget>>& list) {
  StableSort(list, [](const skTarget& t) { return t.distance; });
}

void skTargetManager::AssignTargetDirectionByAngle(skTarget* t) {
  if (!t) return;
  if (t->isOnScreen) t->targetDirection = TargetDirection::Front;
  else if (t->angle >= halfBackFacingAngle) t->targetDirection = TargetDirection::Back;
  else if (t->signedAngle > 0) t->targetDirection = TargetDirection::Left;
  else if (t->signedAngle < 0) t->targetDirection = TargetDirection::Right;
}

void skTargetManager::FindTarget() {
  Transform* player = playerTransform.get();
  if (!IsOnAction() || !player) return;
  // A camera that came after the registry (or replaced a destroyed one) is taken up here.
  if (!mainCamera) mainCamera = Camera::main();

  std::erase_if(enemyList, [](const Ref<skTarget>& r) { return !r || r->IsDestroying(); });
  targetList.clear();
  targetIndicatorList.clear();
  SortByAngle(player, enemyList, true);  // enemyList keeps registration order among equal angles

  for (auto& r : enemyList) {
    skTarget* t = r.get();
    if (!t->gameObject()->activeInHierarchy()) continue;
    if (maxDistance > 0 && t->distance > maxDistance) continue;
    if (t->useObscured && t->isObscured) continue;
    AssignTargetDirectionByAngle(t);
    targetIndicatorList.push_back(r);
    if (maxHorizontalTargetAngle > 0 && t->angle > maxHorizontalTargetAngle) continue;
    // On screen now: a target dead ahead but off screen keeps its last direction, maybe Front.
    if (!t->isOnScreen) continue;
    targetList.push_back(r);
  }
  if (useSortByDistance) SortByDistance(targetList);

  skTarget* current = currentTarget.get();
  if (targetList.empty()) {
    if (current) current->isLocked = false;
    currentTarget = nullptr;
  } else if (!current) {
    currentTarget = targetList.front();
    if (autoLockOn) currentTarget->isLocked = true;
  } else if (!current->isLocked && current != targetList.front().get()) {
    skTarget* best = targetList.front().get();
    if (std::fabs(current->angle - best->angle) >= angleThreshold) {
      current->isLocked = false;
      currentTarget = best;
      if (autoLockOn) best->isLocked = true;
    }
  }

  current = currentTarget.get();
  if (GameManager* gm = GameManager::Instance) {
    gm->TargetedEnemy = current ? current->Character() : nullptr;
    TargetedEnemyToFight(current);
  }
}

void skTargetManager::GrantAttack(skTarget* target, bool chosen) {
  if (!target) return;
  if (auto* enemy = target->gameObject()->GetComponentInParent<CustomEnemyManager>()) enemy->CanAttack = chosen;
  // The chosen one closes in to strike; the others hold off at a distance and circle.
  if (auto* ai = target->gameObject()->GetComponentInParent<Tarnell::tCharacterController::AI::tControlAICombat>()) {
    ai->_attackDistance = chosen ? 1.0f : 4.0f;
    ai->_minDistanceOfTheTarget = chosen ? 1.0f : 2.0f;
    ai->_combatDistance = chosen ? 2.0f : 4.0f;
    ai->_strafeCombatMovement = !chosen;
  }
}

void skTargetManager::TargetedEnemyToFight(skTarget* target) {
  if (target) {
    const int i = IndexOf(targetList, target);
    if (i >= 0) TargetEnemyNumber = i;
  }
  // Every registered enemy is told, not only the visible candidates: one that left the view must
  // not keep attacking beside the newly chosen one.
  for (auto& r : enemyList)
    if (skTarget* t = r.get(); t && t != target) GrantAttack(t, false);
  GrantAttack(target, true);
}

skTarget* skTargetManager::ChangeLockOnTarget() {
  if (!IsOnAction() || autoLockOn || targetList.empty() || !playerTransform) return nullptr;
  skTarget* current = currentTarget.get();
  if (!current) return nullptr;
  if (!current->isLocked) {
    current->isLocked = true;
    return nullptr;
  }
  size_t next = size_t(IndexOf(targetList, current) + 1);  // not a candidate: the first
  current->isLocked = false;
  if (next >= targetList.size()) next = 0;
  skTarget* chosen = targetList[next].get();
  currentTarget = chosen;
  chosen->isLocked = true;
  if (GameManager* gm = GameManager::Instance) {
    gm->TargetedEnemy = chosen->Character();
    TargetedEnemyToFight(chosen);
  }
  return chosen;
}

void skTargetManager::ClearAllTargetList() {
  for (auto& r : targetList)
    if (r) r->isLocked = false;
  targetList.clear();
}

void skTargetManager::SetIndicatorVisible(bool visible) {
  UseIndicator = visible;
  if (GameObject* c = indicatorContainer.get()) c->SetActive(visible);
}

float skTargetManager::DistanceFraction(float distance) const {
  if (!(maxDistance > 1.0f)) return 0.0f;
  return Mathf::Clamp01((distance - 1.0f) / (maxDistance - 1.0f));
}

}  // namespace com::skelmor::games
