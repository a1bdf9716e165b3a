/*
 * Plays an open-mode level by turning the scene into a view for OpenModeBrain and the brain's
 * answer into finger touches. Each frame, Play finds the controls, has Look refill view_, asks the
 * brain, works the fingers and lets Progressed compare the result with earlier frames. BeginLevel
 * has to run before the first Play, since it creates the brain and clears what was remembered.
 * known_ links the steps: Look adds enemies with stable ids, and Progressed updates their health
 * and drops the beaten.
 */
#include "app/OpenModeBot.h"

#include <cmath>
#include <cstdio>

#include "app/BotFingers.h"
#include "character/tAnimatorParameters.h"
#include "character/tIHealthController.h"
#include "character/tIMeleeFighter.h"
#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/Camera.h"
#include "engine/ui/TouchButton.h"
#include "engine/ui/TouchStick.h"
#include "opponents/PlayerAttackHandler.h"
#include "shell/GameManager.h"

namespace app {

using namespace engine;
using Tarnell::tIHealthController;
using Tarnell::tEventSystems::tIMeleeFighter;

namespace {
// The bot's fingers: one thumb on the stick, one per button.
enum Finger { kStick = 0, kAttack = 1, kBlock = 2, kJump = 3, kLockOn = 4 };

// World z lands in the result's y, so (3, 1, 7) becomes (3, 7); Look reverses this when it builds
// a path goal.
Vector2 Ground(const Vector3& p) { return Vector2(p.x, p.z); }
}  // namespace

OpenModeBot::OpenModeBot(float skill, uint64_t seed, BotFingers& fingers)
    : skill_(skill), seed_(seed), fingers_(fingers) {
  view_.foes.reserve(32);
  known_.reserve(32);
  path_.corners.reserve(64);
}

bool OpenModeBot::ControlsShown() const {
  GameManager* gm = GameManager::Instance;
  return gm && gm->currentMode == Mode() && gm->OpenModeControl && gm->OpenModeControl->activeInHierarchy();
}

void OpenModeBot::BeginLevel(int level) {
  // Replacing the brain also drops its timers, which hold times of the last level. Seed 2 at level
  // 3 gives 2 * 31 + 3 + 7 = 72, so a level replays alike but differs from its neighbours.
  brain_.emplace(skill_, seed_ * 31 + uint64_t(level) + 7);
  stick_ = attack_ = block_ = jump_ = lockOn_ = nullptr;
  player_ = nullptr;
  nextPath_ = 0;
  // Ids start at 0, so -1 matches no enemy and the first target gets a path at once.
  pathFor_ = -1;
  path_.ClearCorners();
  known_.clear();
  nextId_ = 0;
  lastTarget_ = -1;
  nearestSoFar_ = 1e9f;
}

// With any control still missing this returns false, Play skips the frame, and the next call
// searches again.
bool OpenModeBot::FindControls() {
  if (stick_ && attack_ && block_ && jump_ && lockOn_) return true;
  GameManager* gm = GameManager::Instance;
  GameObject* root = gm ? gm->OpenModeControl.get() : nullptr;
  if (!root || !root->activeInHierarchy()) return false;
  std::vector<TouchButton*> buttons;
  root->GetComponentsInChildren(buttons);
  for (TouchButton* b : buttons) {
    if (b->buttonName == "RB") attack_ = b->gameObject();
    else if (b->buttonName == "LB") block_ = b->gameObject();
    else if (b->buttonName == "X") jump_ = b->gameObject();
    else if (b->buttonName == "LockOn") lockOn_ = b->gameObject();
  }
  // The attack button may strike through its own handler (which runs to the lock-on's pick).
  if (auto* a = root->GetComponentInChildren<PlayerAttackHandler>()) attack_ = a->gameObject();
  if (auto* s = root->GetComponentInChildren<TouchStick>()) stick_ = s->gameObject();
  return stick_ && attack_ && block_ && jump_ && lockOn_;
}

void OpenModeBot::Look(float time) {
  OpenModeView& v = view_;
  v.time = time;
  // Cleared before the player check, so no enemies of an earlier frame stay in the view when there
  // is no player.
  v.foes.clear();
  GameManager* gm = GameManager::Instance;
  player_ = gm ? gm->Player.get() : nullptr;
  if (!player_) return;
  Vector3 p = player_->transform()->position();
  v.at = Ground(p);
  if (auto* hc = player_->GetComponent<tIHealthController>()) {
    // Rounded up, so 0.4 health left still reads as 1, not 0.
    v.health = int(std::ceil(hc->currentHealth()));
    v.maxHealth = hc->MaxHealth();
  }
  Vector2 look = Ground(player_->transform()->forward());
  // A direction that is almost vertical has no usable length on the ground; the last facing is
  // kept rather than normalizing it.
  if (glm::length(look) > 1e-3f) v.facing = glm::normalize(look);
  if (Camera* cam = Camera::main()) {
    Vector2 f = Ground(cam->transform()->forward());
    if (glm::length(f) > 1e-3f) v.camForward = glm::normalize(f);
  }
  for (auto& ref : gm->TotalEnemies) {
    GameObject* e = ref.get();
    if (!e || !e->activeInHierarchy()) continue;
    auto* hc = e->GetComponent<tIHealthController>();
    if (hc && hc->isDead()) continue;
    Known* known = nullptr;
    for (auto& k : known_)
      if (k.enemy.get() == e) known = &k;
    // The health at first sight is the mark against which Progressed detects a hit.
    if (!known) {
      known_.push_back({e, nextId_++, hc ? hc->currentHealth() : 1.0f, e->GetComponentInChildren<Animator>()});
      known = &known_.back();
    }
    SeenFoe f;
    f.id = known->id;
    f.at = Ground(e->transform()->position());
    Vector2 look = Ground(e->transform()->forward());
    if (glm::length(look) > 1e-3f) f.facing = glm::normalize(look);
    f.health = hc && hc->MaxHealth() > 0 ? hc->currentHealth() / float(hc->MaxHealth()) : 1.0f;
    // A swing shows as its animation (under way, or the one being blended into).
    if (Animator* a = known->animator.get()) {
      f.attacking = a->GetCurrentAnimatorStateInfo(0).IsTag(Tarnell::tCharacterController::tAnimatorTags::Attack) ||
                    (a->IsInTransition(0) && a->GetNextAnimatorStateInfo(0).IsTag(Tarnell::tCharacterController::tAnimatorTags::Attack));
    } else if (auto* mf = e->GetComponent<tIMeleeFighter>()) {
      f.attacking = mf->isAttacking();
    }
    f.targeted = gm->TargetedEnemy.get() == e;
    v.foes.push_back(f);
  }

  // The way over the ground to the enemy gone for: the next corner of the path the level's
  // ground allows (none: straight at it).
  const SeenFoe* t = OpenModeBrain::Target(v);
  // view_ outlives the frame, so the flag must be reset before the early return or an old corner
  // would still steer the player.
  v.hasWaypoint = false;
  if (!t || !NavMesh::hasData()) return;
  // A path is reused for half a second while the target stays the same; its corners are still
  // tested against the player's new position every frame.
  if (time >= nextPath_ || t->id != pathFor_) {
    nextPath_ = time + 0.5f;
    pathFor_ = t->id;
    Vector3 goal(t->at.x, p.y, t->at.y);
    if (!NavMesh::CalculatePath(p, goal, NavMesh::AllAreas, path_)) path_.ClearCorners();
  }
  // The corners after the start (where the player was): the first still ahead, one the player
  // is already past on the way to the next (nearer that one than it is) skipped.
  const std::vector<Vector3>& k = path_.corners;
  for (size_t i = 1; i < k.size(); ++i) {
    Vector2 corner = Ground(k[i]);
    if (glm::length(corner - v.at) <= 0.6f) continue;
    // With the player at 3 on a line with corners at 2 and 6, the next corner is 3 m from the
    // player but 4 m from the first, so the first is skipped.
    if (i + 1 < k.size() && glm::length(Ground(k[i + 1]) - v.at) < glm::length(Ground(k[i + 1]) - corner)) continue;
    v.hasWaypoint = true;
    v.waypoint = corner;
    break;
  }
}

// Runs through everything without returning early, because the health and distance marks must be
// brought up to date even once progress is found.
bool OpenModeBot::Progressed() {
  bool moved = false;
  for (size_t i = 0; i < known_.size();) {
    Known& k = known_[i];
    auto* hc = k.enemy ? k.enemy->GetComponent<tIHealthController>() : nullptr;
    if (!hc || hc->isDead()) {
      moved = true;  // beaten
      // Erasing moves the next entry into slot i, so i is not advanced.
      known_.erase(known_.begin() + long(i));
      continue;
    }
    if (hc->currentHealth() < k.hp) moved = true;
    k.hp = hc->currentHealth();
    ++i;
  }
  if (const SeenFoe* t = OpenModeBrain::Target(view_)) {
    float d = glm::length(t->at - view_.at);
    if (t->id != lastTarget_) {
      lastTarget_ = t->id;
      nearestSoFar_ = d;
      moved = true;
    } else if (d < nearestSoFar_ - 1.0f) {
      nearestSoFar_ = d;
      moved = true;
    }
  }
  return moved;
}

bool OpenModeBot::Play(float time) {
  if (!FindControls()) return false;
  Look(time);
  if (!player_) return false;
  OpenModeControls c = brain_->Decide(view_);
  // Stick and block are passed on every frame, zero and false included, so that letting go reaches
  // the fingers too; the taps are sent only when asked for.
  fingers_.Stick(stick_.get(), kStick, c.stick);
  fingers_.Hold(block_.get(), kBlock, c.block);
  if (c.attack) fingers_.Tap(attack_.get(), kAttack);
  if (c.jump) fingers_.Tap(jump_.get(), kJump);
  if (c.lockOn) fingers_.Tap(lockOn_.get(), kLockOn);
  return Progressed();
}

void OpenModeBot::Health(int& health, int& maxHealth) const {
  // The last view's values stand when the player or its health controller is gone.
  health = view_.health;
  maxHealth = view_.maxHealth;
  // As the bar shows it now (the blow that ended the level came after the last look).
  GameManager* gm = GameManager::Instance;
  if (auto* hc = gm && gm->Player ? gm->Player->GetComponent<tIHealthController>() : nullptr) {
    health = int(std::ceil(hc->currentHealth()));
    maxHealth = hc->MaxHealth();
  }
}

std::string OpenModeBot::Describe() const {
  char buf[200];
  const SeenFoe* t = OpenModeBrain::Target(view_);
  std::snprintf(buf, sizeof buf, "at x %.1f z %.1f, %zu enemies left, nearest %s %.1f m away%s", view_.at.x,
                view_.at.y, view_.foes.size(), t && t->targeted ? "(locked on)" : "", 
                t ? glm::length(t->at - view_.at) : 0.0f, view_.hasWaypoint ? ", a way there" : ", no way there");
  return buf;
}

}  // namespace app
