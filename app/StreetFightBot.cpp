/*
 * Turns the live game scene into a plain view for the brain each frame and turns the brain's
 * answer into finger work on the on-screen controls. BeginLevel must run before Play, because it
 * creates the brain that Play dereferences. Play then finds the controls, refreshes the view
 * through Look, lets the brain decide, moves the fingers and reports through Progressed whether
 * anything advanced. The view and the list of known enemies are shared by these steps and last
 * from frame to frame.
 */
#include "app/StreetFightBot.h"

#include <cmath>
#include <cstdio>

#include "app/BotFingers.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "shell/GameManager.h"
#include "streetfight/EnemyAI.h"
#include "streetfight/EnemyManager.h"
#include "streetfight/HandPointer.h"
#include "streetfight/HealthPickup.h"
#include "streetfight/HealthSystem.h"
#include "streetfight/PlayerCombat.h"
#include "streetfight/UIButton.h"
#include "streetfight/UIJoystick.h"
#include "streetfight/UnitState.h"
#include "streetfight/WeaponPickup.h"

namespace app {

using namespace engine;

namespace {
// The bot's fingers: one thumb on the stick, one per button.
enum Finger { kStick = 0, kPunch = 1, kKick = 2, kJump = 3, kDefend = 4 };

// Facing as the screen shows it: world -X is the screen's right.
int ScreenFacing(DIRECTION d) { return d == DIRECTION::Right ? 1 : d == DIRECTION::Left ? -1 : 0; }

// The test point is one metre above the given position. Only depth and the sides count, with a 2 %
// margin left and right; height on the screen is not tested. Without a camera everything counts as
// visible.
bool OnScreen(Camera* cam, const Vector3& p) {
  if (!cam) return true;
  Vector3 v = cam->WorldToViewportPoint(p + Vector3(0.0f, 1.0f, 0.0f));
  return v.z > 0.0f && v.x > -0.02f && v.x < 1.02f;
}
}  // namespace

StreetFightBot::StreetFightBot(float skill, uint64_t seed, BotFingers& fingers)
    : skill_(skill), seed_(seed), fingers_(fingers) {
  view_.enemies.reserve(32);
  view_.items.reserve(16);
}

void StreetFightBot::BeginLevel(int level) {
  // A new brain forgets the last level's swings and timers. The level is mixed into the seed, so
  // each level gets its own repeatable rolls: seed 1 at level 2 gives 31 + 2 + 1 = 34.
  brain_.emplace(skill_, seed_ * 31 + uint64_t(level) + 1);
  stick_ = punch_ = kick_ = jump_ = defend_ = nullptr;
  player_ = nullptr;
  health_ = nullptr;
  combat_ = nullptr;
  state_ = nullptr;
  arrow_ = nullptr;
  healthItems_.clear();
  weapons_.clear();
  nextItemLook_ = 0;
  // Far enough back that the arrow reads as not shown at time 0, since 100 s is well past the 2.5
  // s window.
  arrowSeenAt_ = -100;
  furthestX_ = -1e9f;
  arrowWasOn_ = false;
  lastEnemyCount_ = -1;
  known_.clear();
  nextId_ = 0;
}

bool StreetFightBot::ControlsShown() const {
  GameManager* gm = GameManager::Instance;
  return gm && gm->currentMode == Mode() && gm->BeatEmUpControls && gm->BeatEmUpControls->activeInHierarchy();
}

bool StreetFightBot::FindControls() {
  // The search repeats on each call until all five are held, so a partly built control set is not
  // played with.
  if (stick_ && punch_ && kick_ && jump_ && defend_) return true;
  GameManager* gm = GameManager::Instance;
  GameObject* root = gm ? gm->BeatEmUpControls.get() : nullptr;
  if (!root || !root->activeInHierarchy()) return false;
  std::vector<UIButton*> buttons;
  root->GetComponentsInChildren(buttons);
  for (UIButton* b : buttons) {
    if (b->actionDown == "Punch") punch_ = b->gameObject();
    else if (b->actionDown == "Kick") kick_ = b->gameObject();
    else if (b->actionDown == "Jump") jump_ = b->gameObject();
    else if (b->actionDown == "Defend") defend_ = b->gameObject();
  }
  if (auto* j = root->GetComponentInChildren<UIJoystick>()) stick_ = j->gameObject();
  return stick_ && punch_ && kick_ && jump_ && defend_;
}

void StreetFightBot::Look(float time) {
  StreetFightView& v = view_;
  v.time = time;
  v.enemies.clear();
  v.items.clear();
  if (!player_ || !player_->activeInHierarchy()) {
    player_ = GameObject::FindWithTag("Player");
    health_ = player_ ? player_->GetComponent<HealthSystem>() : nullptr;
    combat_ = player_ ? player_->GetComponent<PlayerCombat>() : nullptr;
    state_ = player_ ? player_->GetComponent<UnitState>() : nullptr;
  }
  // The player's fields keep their last values here, so Play must stop before the brain reads
  // them.
  if (!player_) return;
  Vector3 p = player_->transform()->position();
  // World x is mirrored to match the brain's x, which grows to the right: world -12 becomes 12.
  // Enemies and items get the same flip.
  v.x = -p.x;
  v.z = p.z;
  v.state = state_ ? state_->currentState : UNITSTATE::IDLE;
  v.facing = combat_ ? ScreenFacing(combat_->currentDirection) : 1;
  // The brain compares facing with +1 or -1, so a 0 would never match either side.
  if (v.facing == 0) v.facing = 1;
  v.carriesWeapon = combat_ && combat_->GetCurrentWeapon();
  v.health = health_ ? health_->CurrentHp : 0;
  v.maxHealth = health_ ? health_->MaxHp : 1;

  Camera* cam = Camera::main();
  for (auto& k : known_) k.seen = false;
  for (auto& ref : EnemyManager::enemyList) {
    EnemyAI* e = ref.get();
    if (!e || !e->gameObject()->activeInHierarchy() || e->isDead || e->enemyState == UNITSTATE::DEATH) continue;
    Vector3 ep = e->transform()->position();
    if (!OnScreen(cam, ep)) continue;
    auto* hs = e->GetComponent<HealthSystem>();
    Known* known = nullptr;
    for (auto& k : known_)
      if (k.enemy.get() == e->gameObject()) known = &k;
    if (!known) {
      // Ids are not reused within a level, even after an enemy is erased, so the brain does not
      // take a newcomer for an old one.
      known_.push_back({e->gameObject(), nextId_++, hs ? hs->CurrentHp : 0, false});
      known = &known_.back();
    }
    known->seen = true;
    SeenFighter f;
    f.id = known->id;
    f.x = -ep.x;
    f.z = ep.z;
    f.facing = ScreenFacing(e->currentDirection);
    f.state = e->enemyState;
    f.health = hs && hs->MaxHp > 0 ? float(hs->CurrentHp) / float(hs->MaxHp) : 1.0f;
    v.enemies.push_back(f);
  }

  if (time >= nextItemLook_) {
    // Items come and go (a broken crate drops one): look for them twice a second.
    nextItemLook_ = time + 0.5f;
    std::vector<HealthPickup*> hp;
    std::vector<WeaponPickup*> wp;
    World::FindObjectsOfType(hp);
    World::FindObjectsOfType(wp);
    healthItems_.assign(hp.begin(), hp.end());
    weapons_.assign(wp.begin(), wp.end());
    if (!arrow_) arrow_ = World::FindObjectOfType<HandPointer>();
  }
  // The lists can be half a second old, so each item is checked again every frame before use.
  for (auto& h : healthItems_)
    if (h && h->gameObject()->activeInHierarchy() && OnScreen(cam, h->transform()->position()))
      v.items.push_back({-h->transform()->position().x, h->transform()->position().z, false});
  for (auto& w : weapons_)
    if (w && w->gameObject()->activeInHierarchy() && OnScreen(cam, w->transform()->position()))
      v.items.push_back({-w->transform()->position().x, w->transform()->position().z, true});

  // The arrow blinks: it counts as shown for a while after each blink.
  if (arrow_ && arrow_->sprite && arrow_->sprite->enabled() && arrow_->gameObject()->activeInHierarchy())
    arrowSeenAt_ = time;
  v.arrow = time - arrowSeenAt_ < 2.5f;
}

// Distance counts in steps of over 0.5 m: from 10.0, 10.4 is nothing, while 10.6 counts and
// becomes the new mark.
bool StreetFightBot::Progressed() {
  bool moved = false;
  if (view_.x > furthestX_ + 0.5f) {
    furthestX_ = view_.x;
    moved = true;
  }
  if (view_.arrow && !arrowWasOn_) moved = true;
  arrowWasOn_ = view_.arrow;
  // An enemy hurt, or gone from the screen for good (beaten).
  for (size_t i = 0; i < known_.size();) {
    Known& k = known_[i];
    // The null test must come first, as the enemy object may be gone. Erasing moves the next entry
    // into slot i, hence no increment.
    if (!k.enemy || k.enemy->GetComponent<EnemyAI>()->isDead) {
      moved = true;
      known_.erase(known_.begin() + long(i));
      continue;
    }
    // The stored health only goes down, so an enemy that heals must drop below its lowest value to
    // count again.
    if (auto* hs = k.enemy->GetComponent<HealthSystem>(); hs && hs->CurrentHp < k.hp) {
      k.hp = hs->CurrentHp;
      moved = true;
    }
    ++i;
  }
  return moved;
}

// False means either that nothing could be played or that a played frame brought no progress.
bool StreetFightBot::Play(float time) {
  if (!FindControls()) return false;
  Look(time);
  if (!player_) return false;
  StreetFightControls c = brain_->Decide(view_);
  // Stick and guard are passed on every frame, also when zero or released; the other buttons only
  // when pressed.
  fingers_.Stick(stick_.get(), kStick, c.stick);
  fingers_.Hold(defend_.get(), kDefend, c.defend);
  if (c.punch) fingers_.Tap(punch_.get(), kPunch);
  if (c.kick) fingers_.Tap(kick_.get(), kKick);
  if (c.jump) fingers_.Tap(jump_.get(), kJump);
  return Progressed();
}

void StreetFightBot::Health(int& health, int& maxHealth) const {
  health = health_ ? health_->CurrentHp : 0;
  maxHealth = health_ ? health_->MaxHp : 0;
}

std::string StreetFightBot::Describe() const {
  char buf[160];
  std::snprintf(buf, sizeof buf, "at x %.1f z %.1f, %s, %zu enemies on screen, %s", view_.x, view_.z,
                ToString(view_.state), view_.enemies.size(), view_.arrow ? "arrow shown" : "no arrow");
  return buf;
}

}  // namespace app
