/*
 * Keeps the registered targets, picks the one the player is up against and places the indicator
 * widgets. FindTarget prunes and measures enemyList, then splits it into targetIndicatorList
 * (enemies to mark) and its narrower part targetList (candidates), from which currentTarget is
 * chosen and given the right to attack. The two lock-changing methods work on the candidates of
 * the last search, and UpdateIndicators draws the enemies that search listed, so a search has to
 * come first. Projection reads view_, which TakeView must fill beforehand in the same pass.
 * Released widgets wait in a pool keyed by template path.
 */
#include "opponents/skTargetManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/Assets.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "character/tHealthController.h"
#include "engine/render/Camera.h"
#include "opponents/skIndicator.h"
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

// The -1 for "not in the list" is relied on: ChangeLockOnTarget adds 1 to it and so lands on the
// first candidate.
int IndexOf(const std::vector<Ref<skTarget>>& list, const skTarget* t) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == t) return int(i);
  return -1;
}

// Stable and allocation-free: the lists are a handful of enemies.
template <class Key>
void StableSort(std::vector<Ref<skTarget>>& list, Key key) {
  // Insertion sort. The strict > below never moves an item past an equal one, so angles 30a, 10,
  // 30b become 10, 30a, 30b. Items are dereferenced unchecked, so dead references must be removed
  // from the list first.
  for (size_t i = 1; i < list.size(); ++i) {
    Ref<skTarget> item = list[i];
    const float k = key(*item);
    size_t j = i;
    for (; j > 0 && key(*list[j - 1]) > k; --j) list[j] = list[j - 1];
    list[j] = item;
  }
}

}  // namespace

skTargetManager* skTargetManager::Instance() {
  // The stored registry is used until it starts being destroyed; then the scene is searched again.
  // The result can be null, so callers test it.
  skTargetManager* m = instance_.get();
  if (!m || m->IsDestroying()) {
    m = World::FindObjectOfType<skTargetManager>();
    instance_ = m;
  }
  return m;
}

void skTargetManager::Awake() {
  // The first live registry keeps the static slot; a second one waking later does not take it
  // over.
  if (!instance_ || instance_->IsDestroying()) instance_ = this;
  if (!mainCamera) mainCamera = Camera::main();
  // Overwrites whatever isOnAction held before, and goes through the virtual setter so that an
  // override sees it.
  SetIsOnAction(true);
}

void skTargetManager::OnEnable() {
  if (!mainCamera) mainCamera = Camera::main();
}

// Computed once: 180 - 90 gives 90, 180 - 60 gives 120. Changing backFacingAngle later does not
// move the limit that AssignTargetDirectionByAngle uses.
void skTargetManager::Start() { halfBackFacingAngle = 180.0f - backFacingAngle; }

void skTargetManager::OnDestroy() {
  // Only the registry that holds the slot clears it; the end of a duplicate must not drop the one
  // in use.
  if (instance_.get() == this) instance_ = nullptr;
}

void skTargetManager::SetAutoLockOn(bool value) {
  if (value == autoLockOn) return;
  autoLockOn = value;
  // The search goes first because it rebuilds the enemy list that the placement pass then draws.
  FindTarget();
  UpdateIndicators();
}

void skTargetManager::SetPlayer(Transform* player, const Vector3& offset) {
  // While the player is null, FindTarget and both lock-changing methods return without doing
  // anything.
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
  // Registering twice is harmless, so Initialize may run again on each enable. The new target is
  // neither measured nor chosen until the next search.
  if (!Contains(list, target)) list.push_back(target);
}

void skTargetManager::Deregister(skTarget* target) {
  if (!target) return;
  // The list is picked by the type the target has now, which is why ChangeTargetType deregisters
  // before it stores the new type. A target found in neither list changes nothing here, but the
  // search below still runs.
  if (target->targetType == TargetType::Enemy && Contains(enemyList, target)) {
    if (autoLockOn && target->isLocked) target->isLocked = false;
    if (currentTarget.get() == target) currentTarget = nullptr;
    // Erased before FindTarget runs, or the search could choose the leaving target again.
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
  // Dereferences tr and trRoot unchecked; Measure tests both before calling. The ray starts at the
  // player's eye even when the angles are measured from the camera.
  const Vector3 eye = character->TransformPoint(playerOffset);
  const Vector3 point = t.tr->position();
  RaycastHit hits[8];
  const Vector3 delta = point - eye;
  const float length = glm::length(delta);
  // Eye and target coincide: there is no direction to cast in, and the division below would be by
  // nearly zero.
  if (length < 1e-4f) return true;
  // The ray ends at the target point, so things behind the target cannot block it.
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

  // The distance runs from the player to the character's root whatever the view, while the angles
  // below run from the camera (or the player without one) to the target point.
  t.distance = Vec3::Distance(character->position(), t.trRoot ? t.trRoot->position() : p);
  if (camera) {
    t.screenPosition = Project(p);
    t.isOnScreen = IsOnScreen(t.screenPosition);
  } else {
    // Without a camera nothing counts as on screen, so FindTarget finds no candidates.
    t.isOnScreen = false;
  }
  if (forceObscuredMode == ForceObscuredMode::Ignore) {
    t.isObscured = false;
  } else if (forceObscuredMode == ForceObscuredMode::Obscure || t.useObscured) {
    // With mode None and useObscured off neither branch runs and the old flag stays; FindTarget
    // reads it only together with useObscured.
    t.isObscured = t.tr && t.trRoot && !InLineOfSight(t, character);
  }

  const float fx = forward.x, fz = forward.z, dx = p.x - origin.x, dz = p.z - origin.z;
  const float lengths = std::sqrt(fx * fx + fz * fz) * std::sqrt(dx * dx + dz * dz);
  // The target is straight above or below the origin, or the view is vertical: the ground plane
  // gives no angle, so it counts as dead ahead.
  if (lengths < 1e-15f) {
    t.angle = 0;
    t.signedAngle = 0;
    return;
  }
  // Rounding can push the cosine slightly past 1, where acos gives NaN; hence the clamp.
  t.angle = std::acos(Mathf::Clamp((fx * dx + fz * dz) / lengths, -1.0f, 1.0f)) * 57.29578f;
  // Counter-clockwise seen from above (+Y up): from +Z toward -X.
  const float cross = fz * dx - fx * dz;
  // Facing +Z (fx 0, fz 1) with the target at dx -1, dz 0, cross is -1 and the result is +90: to
  // the left.
  t.signedAngle = cross > 0 ? -t.angle : (cross < 0 ? t.angle : 0.0f);
}

void skTargetManager::SortByAngle(Transform* character, std::vector<Ref<skTarget>>& list, bool useCamera) {
  if (!character) return;
  // Has to precede the loop: Measure takes the camera position, forward and projection from view_,
  // not from the camera.
  if (Camera* camera = mainCamera.get()) TakeView(camera);
  for (auto& r : list)
    if (skTarget* t = r.get()) Measure(*t, character, useCamera);
  StableSort(list, [](const skTarget& t) { return t.angle; });
}

void skTargetManager::TakeView(Camera* camera) {
  view_.worldToCamera = camera->worldToCameraMatrix();
  view_.projection = camera->projectionMatrix();
  view_.position = camera->transform()->position();
  view_.forward = camera->transform()->forward();
  view_.width = float(camera->pixelWidth());
  view_.height = float(camera->pixelHeight());
}

// The returned z is the depth in camera space, not the depth after projection; IsOnScreen and
// GetOffScreenPosition use its sign to tell front from behind.
Vector3 skTargetManager::Project(const Vector3& p) const {
  // As Camera::WorldToScreenPoint, with the camera's matrices taken once per pass.
  const Vector4 eye = view_.worldToCamera * Vector4(p, 1.0f);
  const Vector4 clip = view_.projection * eye;
  const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  // Maps -1..1 to pixels: on a view 1920 wide, -1 gives 0, 0 gives 960 and 1 gives 1920.
  return {(clip.x / w * 0.5f + 0.5f) * view_.width, (clip.y / w * 0.5f + 0.5f) * view_.height, eye.z};
}

bool skTargetManager::IsOnScreen(const Vector3& screen) const {
  // The depth along the view direction decides first: a point behind the camera projects
  // mirrored into the picture, and is not on screen.
  return screen.z > 0.0f && screen.x >= 0.0f && screen.y >= 0.0f && screen.x <= view_.width &&
         screen.y <= view_.height;
}

Vector3 skTargetManager::GetOffScreenPosition(const Vector3& screen, float& angle, float border) const {
  const float cx = view_.width * 0.5f, cy = view_.height * 0.5f;
  float dx = screen.x - cx, dy = screen.y - cy;
  // Dividing by the negative w of a point behind the camera flips both axes; this flips them back.
  if (screen.z < 0.0f) {
    dx = -dx;
    dy = -dy;
  }
  if (!std::isfinite(dx) || !std::isfinite(dy) || std::fabs(dx) + std::fabs(dy) < 1e-4f) {
    dx = 0.0f;  // straight behind: point down, toward the player's back
    dy = -1.0f;
  }
  angle = std::atan2(dy, dx);
  // On a 1920x1080 view with border 0.075 the inset is 81, leaving ex 879 and ey 459 around the
  // centre.
  const float inset = Mathf::Clamp01(border) * std::min(view_.width, view_.height);
  const float ex = std::max(0.0f, cx - inset), ey = std::max(0.0f, cy - inset);
  // Scales the direction until it meets the nearer border. With dx 2000 and dy 1000 the limits are
  // 0.4395 and 0.459, so the smaller one puts the arrow at (1839, 979.5). The guard above leaves
  // at least one component large enough to set t.
  float t = std::numeric_limits<float>::max();
  if (std::fabs(dx) > 1e-6f) t = std::min(t, ex / std::fabs(dx));
  if (std::fabs(dy) > 1e-6f) t = std::min(t, ey / std::fabs(dy));
  return {cx + dx * t, cy + dy * t, 0.0f};
}

void skTargetManager::SortByDistance(std::vector<Ref<skTarget>>& list) {
  // Sorts by the distances of the last measuring. FindTarget passes a list already in angle order,
  // so equal distances stay ordered by angle.
  StableSort(list, [](const skTarget& t) { return t.distance; });
}

void skTargetManager::AssignTargetDirectionByAngle(skTarget* t) {
  if (!t) return;
  // The order of the cases matters: being on screen wins, then the unsigned angle decides Back
  // before the sides are looked at. With the limit at 90, an off-screen target at +60 is Left and
  // one at -120 is Back; one at exactly 0 keeps its previous direction.
  if (t->isOnScreen) t->targetDirection = TargetDirection::Front;
  else if (t->angle >= halfBackFacingAngle) t->targetDirection = TargetDirection::Back;
  else if (t->signedAngle > 0) t->targetDirection = TargetDirection::Left;
  else if (t->signedAngle < 0) t->targetDirection = TargetDirection::Right;
}

void skTargetManager::FindTarget() {
  Transform* player = playerTransform.get();
  // Returning here leaves the lists and the current target as the last search set them.
  if (!IsOnAction() || !player) return;
  // A camera that came after the registry (or replaced a destroyed one) is taken up here.
  if (!mainCamera) mainCamera = Camera::main();

  // Measuring and sorting below dereference the entries, so dead ones must go first.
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
    // Added before the width and on-screen tests: an enemy beside or behind the player still needs
    // its off-screen arrow, though it cannot be chosen.
    targetIndicatorList.push_back(r);
    if (maxHorizontalTargetAngle > 0 && t->angle > maxHorizontalTargetAngle) continue;
    // On screen now: a target dead ahead but off screen keeps its last direction, maybe Front.
    if (!t->isOnScreen) continue;
    targetList.push_back(r);
  }
  if (useSortByDistance) SortByDistance(targetList);

  skTarget* current = currentTarget.get();
  // No candidates drops the lock too. Otherwise a locked target is not replaced while any
  // candidate remains, and an unlocked one only yields past the margin below.
  if (targetList.empty()) {
    if (current) current->isLocked = false;
    currentTarget = nullptr;
  } else if (!current) {
    currentTarget = targetList.front();
    if (autoLockOn) currentTarget->isLocked = true;
  } else if (!current->isLocked && current != targetList.front().get()) {
    skTarget* best = targetList.front().get();
    // With a threshold of 5, a current target at 12 degrees stays against one at 8 but gives way
    // to one at 6. The difference counts both ways because, sorted by distance, the first
    // candidate may have the larger angle.
    if (std::fabs(current->angle - best->angle) >= angleThreshold) {
      current->isLocked = false;
      currentTarget = best;
      if (autoLockOn) best->isLocked = true;
    }
  }

  current = currentTarget.get();
  NoteCurrentTarget();
  if (current) current->SetDistance(minDisplayDistance);
  if (GameManager* gm = GameManager::Instance) gm->TargetedEnemy = current ? current->Character() : nullptr;
  // The right to strike follows the current target with or without a gameplay controller (a
  // developer scene has none): otherwise no enemy there could ever attack.
  TargetedEnemyToFight(current);
}

void skTargetManager::GrantAttack(skTarget* target, bool chosen) {
  if (!target) return;
  if (auto* enemy = target->gameObject()->GetComponentInParent<CustomEnemyManager>()) enemy->CanAttack = chosen;
  // The chosen one closes in to strike; the others hold off at a distance and circle. A fighting
  // enemy is its own health controller, which the target already holds.
  using Tarnell::tCharacterController::AI::tControlAICombat;
  // The cast yields null for a health controller that is not a fighting enemy, and the distances
  // are then left alone.
  if (auto* ai = dynamic_cast<tControlAICombat*>(target->healthController.get())) {
    ai->_attackDistance = chosen ? 1.0f : 4.0f;
    ai->_minDistanceOfTheTarget = chosen ? 1.0f : 2.0f;
    ai->_combatDistance = chosen ? 2.0f : 4.0f;
    ai->_strafeCombatMovement = !chosen;
  }
}

void skTargetManager::TargetedEnemyToFight(skTarget* target) {
  if (target) {
    // A target that is no candidate leaves TargetEnemyNumber at its earlier value.
    const int i = IndexOf(targetList, target);
    if (i >= 0) TargetEnemyNumber = i;
  }
  // Every registered enemy is told, not only the visible candidates: one that left the view must
  // not keep attacking beside the newly chosen one.
  for (auto& r : enemyList)
    if (skTarget* t = r.get(); t && t != target) GrantAttack(t, false);
  // With a null target this does nothing, and the loop above has already held every registered
  // enemy off.
  GrantAttack(target, true);
}

skTarget* skTargetManager::ChangeLockOnTarget() {
  if (!IsOnAction() || autoLockOn || targetList.empty() || !playerTransform) return nullptr;
  skTarget* current = currentTarget.get();
  if (!current) return nullptr;
  // The first press only locks what is already current; null tells the caller that the lock did
  // not move.
  if (!current->isLocked) {
    current->isLocked = true;
    return nullptr;
  }
  size_t next = size_t(IndexOf(targetList, current) + 1);  // not a candidate: the first
  current->isLocked = false;
  // With three candidates and the last one locked, next is 3 and wraps to 0. A lone candidate
  // wraps to itself and is locked again.
  if (next >= targetList.size()) next = 0;
  skTarget* chosen = targetList[next].get();
  Lock(chosen);
  return chosen;
}

void skTargetManager::NoteCurrentTarget() {
  skTarget* t = currentTarget.get();
  GameObject* character = t ? t->Character() : nullptr;
  if (!character) {
    if (!currentTargetName.empty()) currentTargetName.clear();
  } else if (currentTargetName != character->name) {
    currentTargetName = character->name;
  }
}

void skTargetManager::Lock(skTarget* chosen) {
  // Applies a choice at once instead of waiting for the next search. The caller must already have
  // unlocked the previous target.
  currentTarget = chosen;
  NoteCurrentTarget();
  // Set before SetDistance, which picks the icon colour from it.
  chosen->isLocked = true;
  chosen->SetDistance(minDisplayDistance);
  if (GameManager* gm = GameManager::Instance) gm->TargetedEnemy = chosen->Character();
  TargetedEnemyToFight(chosen);
}

skTarget* skTargetManager::ChangeLockOnTargetToSide(int side) {
  if (side == 0 || !IsOnAction() || autoLockOn || targetList.empty() || !playerTransform) return nullptr;
  skTarget* current = currentTarget.get();
  if (!current || !current->isLocked) return nullptr;
  // The nearest candidate on that side of the locked one, as the screen shows them.
  skTarget* chosen = nullptr;
  float best = std::numeric_limits<float>::max();
  for (auto& r : targetList) {
    skTarget* t = r.get();
    if (!t || t == current) continue;
    const float dx = t->screenPosition.x - current->screenPosition.x;
    // A candidate at exactly the same x belongs to neither side. With the lock at x 900 and others
    // at 700, 1000 and 1100, side 1 picks 1000 and side -1 picks 700.
    if ((side < 0 ? -dx : dx) <= 0.0f) continue;
    if (std::fabs(dx) < best) {
      best = std::fabs(dx);
      chosen = t;
    }
  }
  if (!chosen) return nullptr;
  current->isLocked = false;
  Lock(chosen);
  return chosen;
}

void skTargetManager::ClearAllTargetList() {
  for (auto& r : targetList)
    if (r) r->isLocked = false;
  // The current target and the indicator list are left as they are; the next search refills the
  // candidates.
  targetList.clear();
}

void skTargetManager::SetIndicatorVisible(bool visible) {
  UseIndicator = visible;
  if (GameObject* c = indicatorContainer.get()) c->SetActive(visible);
}

void skTargetManager::UpdateIndicators() {
  // Each call takes its own pass number, and only this one switches off the enemies left undrawn.
  UpdateIndicators(targetIndicatorList, TargetType::Enemy);
  UpdateIndicators(noneEnemyList, TargetType::NoneEnemy);
}

void skTargetManager::UpdateIndicators(TargetType type) {
  if (type == TargetType::Enemy) UpdateIndicators(targetIndicatorList, TargetType::Enemy);
  else if (type == TargetType::NoneEnemy) UpdateIndicators(noneEnemyList, TargetType::NoneEnemy);
}

void skTargetManager::UpdateIndicators(std::vector<Ref<skTarget>>& list, TargetType type) {
  if (!IsOnAction() || !UseIndicator) return;
  // 1. The camera: without one the widgets are hidden, and shown again once one exists.
  if (!mainCamera) mainCamera = Camera::main();
  Camera* camera = mainCamera.get();
  GameObject* container = indicatorContainer.get();
  if (!camera) {
    if (container && container->activeSelf()) container->SetActive(false);
    hiddenForCamera_ = true;
    return;
  }
  if (hiddenForCamera_) {
    hiddenForCamera_ = false;
    // UseIndicator is known to be true here, so this cannot undo SetIndicatorVisible(false).
    if (container) container->SetActive(true);
  }
  TakeView(camera);
  const int pass = ++indicatorPass_;
  skTarget* current = currentTarget.get();
  using Kind = skIndicator::IndicatorType;

  // 2. Each target of the list: project, choose its group, place it.
  for (auto& r : list) {
    skTarget* t = r.get();
    if (!t || t->IsDestroying()) continue;
    skIndicator* w = t->indicator.get();
    if (!w) continue;
    // Stamped before the off-screen case can skip the rest, so step 3 sees that this target was
    // dealt with.
    t->indicatorPass = pass;
    GameObject* widget = w->gameObject();
    if (!widget->activeSelf()) widget->SetActive(true);
    const Transform* point = t->tr ? t->tr.get() : t->transform();
    t->screenPosition = Project(point->position());
    t->isOnScreen = IsOnScreen(t->screenPosition);
    Kind kind;
    if (!t->isOnScreen) {
      // Without automatic locking, leaving the screen costs the lock, which lets the next search
      // replace the target.
      if (!autoLockOn) t->isLocked = false;
      if (!t->useOffScreenIndicator) {
        widget->SetActive(false);
        continue;
      }
      float angle = 0.0f;
      // Replaces the projected point with the arrow's place on the border, which is where
      // SetPosition below puts the widget.
      t->screenPosition = GetOffScreenPosition(t->screenPosition, angle, offScreenBorder);
      w->SetOffScreenRotation(Quat::Euler(0.0f, 0.0f, angle * 57.29578f));
      kind = Kind::OffScreen;
    } else {
      // Without automatic locking the current target gets the selected group even when unlocked;
      // the icon colour then tells the two apart.
      const bool selected = autoLockOn ? t->isLocked : (current && t == current);
      kind = selected ? Kind::Selected : Kind::OnScreen;
      if (selected) t->SetDistance(minDisplayDistance);
    }
    t->ToggleIndicator(int(kind));
    w->SetPosition(t->screenPosition, DistanceFraction(t->distance), nullptr);
    if (Tarnell::tHealthController* health = t->healthController.get())
      w->ShowHealth(health->currentHealth(), float(health->maxHealth()));
  }

  // 3. Enemies left out of the drawn list (too far, hidden, gone from view) show nothing.
  if (type != TargetType::Enemy || &list != &targetIndicatorList) return;
  // Reached only for targetIndicatorList itself: a pass over some other list would leave the
  // enemies unstamped and hide all their widgets.
  for (auto& r : enemyList) {
    skTarget* t = r.get();
    if (!t || t->indicatorPass == pass) continue;
    if (skIndicator* w = t->indicator.get(); w && w->gameObject()->activeSelf()) w->gameObject()->SetActive(false);
  }
}

skIndicator* skTargetManager::AcquireIndicator(const std::string& templatePath) {
  const std::string& path = templatePath.empty() ? defaultIndicatorTemplate : templatePath;
  if (path.empty()) return nullptr;
  for (size_t i = 0; i < indicatorPool_.size(); ++i) {
    if (indicatorPool_[i].path != path || !indicatorPool_[i].widget) continue;
    skIndicator* w = indicatorPool_[i].widget.get();
    // Taken out of the pool so that two targets never share a widget. It comes back still switched
    // off; the placement pass switches it on.
    indicatorPool_.erase(indicatorPool_.begin() + std::ptrdiff_t(i));
    return w;
  }
  std::string error;
  GameObject* tmpl = Assets::LoadPrefab(path, error);
  if (!tmpl) {
    Debug::LogWarning(gameObject()->path() + " skTargetManager: indicator template " + path + ": " + error);
    return nullptr;
  }
  GameObject* container = indicatorContainer.get();
  GameObject* copy = Instantiate(tmpl, container ? container->transform() : nullptr, false);
  if (!copy) return nullptr;
  skIndicator* w = copy->GetComponent<skIndicator>();
  if (!w) {
    Debug::LogWarning(path + ": an indicator template needs an skIndicator on its root");
    World::Destroy(copy);
    return nullptr;
  }
  copy->SetActive(false);
  // ReleaseIndicator files the widget under this path, so it is reused only for targets with the
  // same template.
  w->templatePath = path;
  return w;
}

void skTargetManager::ReleaseIndicator(skIndicator* widget) {
  // A widget on its way out must not enter the pool, where a later target could be handed it.
  if (!widget || widget->IsDestroying()) return;
  widget->gameObject()->SetActive(false);
  indicatorPool_.push_back({widget->templatePath, widget});
}

int skTargetManager::PooledIndicatorCount() const {
  int n = 0;
  // An entry whose widget has since been destroyed stays in the pool but is not counted.
  for (const auto& p : indicatorPool_) n += p.widget ? 1 : 0;
  return n;
}

float skTargetManager::DistanceFraction(float distance) const {
  // Also avoids dividing by zero at a limit of exactly 1. With maxDistance 50, a distance of 25.5
  // gives 24.5 / 49 = 0.5.
  if (!(maxDistance > 1.0f)) return 0.0f;
  return Mathf::Clamp01((distance - 1.0f) / (maxDistance - 1.0f));
}

}  // namespace com::skelmor::games
