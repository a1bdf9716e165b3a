#include "opponents/PlayerAttackHandler.h"

#include <cmath>

#include "character/tMeleeCombatInput.h"
#include "character/tThirdPersonController.h"
#include "engine/core/Time.h"
#include "opponents/skLockOn.h"
#include "shell/GameManager.h"

REGISTER_COMPONENT(PlayerAttackHandler)

using namespace engine;
using Tarnell::tCharacterController::tMeleeCombatInput;
using Tarnell::tCharacterController::tThirdPersonController;

namespace {
constexpr float kStrikeDistance = 1.0f;  // m: close enough to strike
constexpr float kStickPush = 0.1f;       // the player takes over from this stick deflection
}  // namespace

void PlayerAttackHandler::Start() {
  gameManager = GameManager::Instance;
  GameObject* who = nullptr;
  if (GameManager* gm = gameManager.get(); gm && gm->Player) who = gm->Player.get();
  // A scene without a game manager (a developer scene) still has a player to strike with.
  if (!who) who = GameObject::FindWithTag("Player");
  if (who) {
    player = who->transform();
    meleeCombatInput = who->GetComponent<tMeleeCombatInput>();
    thirdPersonController = who->GetComponent<tThirdPersonController>();
  }
  if (tMeleeCombatInput* input = meleeCombatInput.get()) {
    input->onFixedUpdate.AddListener(this, &PlayerAttackHandler::RunStep);
    input->onUpdate.AddListener(this, &PlayerAttackHandler::StrikeStep);
  }
}

void PlayerAttackHandler::OnDestroy() {
  if (tMeleeCombatInput* input = meleeCombatInput.get()) {
    input->onFixedUpdate.RemoveListener(this, &PlayerAttackHandler::RunStep);
    input->onUpdate.RemoveListener(this, &PlayerAttackHandler::StrikeStep);
  }
}

void PlayerAttackHandler::OnPointerDown(PointerEventData&) {
  GameManager* gm = gameManager.get();
  GameObject* enemy = gm ? gm->TargetedEnemy.get() : nullptr;
  startRun = false;
  runTarget_ = nullptr;
  if (enemy && player) {
    startRun = Vec3::Distance(player->position(), enemy->transform()->position()) <= attackRange;
    if (startRun) {
      runTarget_ = enemy;
      runTime_ = 0;
    }
  }
  Attack(true);
}

void PlayerAttackHandler::Attack(bool value) {
  if (value && !com::skelmor::games::skLockOn::InstanceHasTarget() && !startRun) TriggerAttack();
}

void PlayerAttackHandler::TriggerAttack() {
  // Struck in the character input's own update, where its buttons are read, so a press on this
  // button lands in the frame exactly as a press of the weak-attack button would.
  if (meleeCombatInput) strikePending_ = true;
}

void PlayerAttackHandler::StrikeStep() {
  if (!strikePending_) return;
  strikePending_ = false;
  tMeleeCombatInput* input = meleeCombatInput.get();
  // The attack button obeys what the melee input itself would: its conditions and its locks.
  if (!input || input->lockMeleeInput || input->lockInput() || !input->MeleeAttackConditions()) return;
  input->TriggerWeakAttack();
}

void PlayerAttackHandler::EndRun() {
  startRun = false;
  runTarget_ = nullptr;
  if (tThirdPersonController* cc = thirdPersonController.get()) cc->input = Vector3(0.0f);
}

void PlayerAttackHandler::RunStep() {
  if (!startRun) return;
  GameManager* gm = gameManager.get();
  GameObject* enemy = runTarget_.get();
  tThirdPersonController* cc = thirdPersonController.get();
  tMeleeCombatInput* input = meleeCombatInput.get();
  // The target went or changed: the run ends where it is.
  if (!enemy || !cc || !player || !gm || gm->TargetedEnemy.get() != enemy) {
    EndRun();
    return;
  }
  runTime_ += Time::fixedDeltaTime;
  const bool stick = input && (std::fabs(input->horizontalInput.GetAxisRaw()) > kStickPush ||
                               std::fabs(input->verticalInput.GetAxisRaw()) > kStickPush);
  if (stick || runTime_ > runTimeout || (input && input->lockInput())) {
    EndRun();
    return;
  }
  Vector3 offset = enemy->transform()->position() - player->position();
  offset.y = 0;
  if (Vec3::Magnitude(offset) >= kStrikeDistance) {
    cc->MoveToPosition(enemy->transform()->position());
    return;
  }
  EndRun();
  TriggerAttack();
}
