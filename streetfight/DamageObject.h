#pragma once
/// The attack record an attacker hands to whatever its hit box finds. Authored as elements of
/// attack lists and single attack slots.
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"

struct DamageObject {
  std::string animTrigger;     ///< trigger fired on the attacker's animator; "" = slot not configured
  int damage = 0;              ///< hit points taken from the target
  float duration = 1.0f;       ///< s until the attacker is ready again; first part of the combo window
  float comboResetTime = 0.5f; ///< s after `duration` in which the same button continues the chain
  float forwardForce = 0.0f;   ///< push along the facing as the attack starts (> 0 to push)
  float knockBackForce = 0.0f; ///< m/s, push of the training dummy away from the attacker
  std::string hitSFX;          ///< sound at the target when the hit lands (not when blocked)
  bool knockDown = false;      ///< the hit knocks the target down
  bool slowMotionEffect = false;  ///< a hit on an enemy slows the camera's world for 0.2 s
  bool DefenceOverride = false;   ///< the hit cannot be blocked
  bool isGroundAttack = false;    ///< reaches an enemy lying on the ground
  std::shared_ptr<engine::Asset> animationClip;  ///< authoring reference only
  float animationSpeed = 1.0f; ///< authoring value only
  float CollSize = 0.0f;       ///< m, edge of the hit box in world X and Y
  float collDistance = 0.0f;   ///< m, hit box centre ahead of the attacker along its facing
  float collHeight = 0.0f;     ///< m, hit box centre above the attacker; also the hit effect's height
  float hitTime = 0.0f;        ///< authoring value only
  engine::Ref<engine::GameObject> inflictor;  ///< the attacker; rewritten at every attack start

  DamageObject() = default;
  DamageObject(int damage_, engine::GameObject* inflictor_) : damage(damage_), inflictor(inflictor_) {}

  /// The hit box: centre and half extents for an attacker at `position` facing `facing`
  /// (a facing value, -1 or 1) with depth reach `hitZRange`.
  void HitBox(const engine::Vector3& position, int facing, float hitZRange, engine::Vector3& centre,
              engine::Vector3& halfExtents) const {
    centre = position + engine::Vector3(float(facing) * collDistance, collHeight, 0.0f);
    halfExtents = engine::Vector3(CollSize / 2.0f, CollSize / 2.0f, hitZRange / 2.0f);
  }

  RECORD_FIELDS(animTrigger, damage, duration, comboResetTime, forwardForce, knockBackForce, hitSFX, knockDown,
                slowMotionEffect, DefenceOverride, isGroundAttack, animationClip, animationSpeed, CollSize,
                collDistance, collHeight, hitTime, inflictor)
};
