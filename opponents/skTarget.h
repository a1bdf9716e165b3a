#pragma once
/// A targetable point on a character: a child object of the enemy (or of anything the player may
/// target). It registers with the scene's target registry, follows its character's health
/// controller (death removes it), and carries the measurements the registry writes every search.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Tarnell {
class tHealthController;
class tDamage;
}  // namespace Tarnell

namespace com::skelmor::games {

class skIndicator;

class skTarget : public engine::Behaviour {
  COMPONENT(skTarget, engine::Behaviour)
public:
  enum class TargetType { Enemy = 0, NoneEnemy = 1 };
  /// Where the target lies relative to the view (`All` is never assigned).
  enum class TargetDirection { Front = 0, Back = 1, Left = 2, Right = 3, All = 4 };

  bool useWithPoolingSystem = false;  ///< removal after death keeps the target's object alive
  bool useManualRegister = false;     ///< someone else calls Initialize
  std::string targetName;             ///< name shown by the target's indicator
  TargetType targetType = TargetType::Enemy;
  /// Prefab (content path) of the indicator widget; "" takes the registry's default template.
  std::string indicatorTemplate;
  bool useOnSelectedIndicator = true;  ///< may show the selected group
  bool useOnScreenIndicator = true;    ///< may show the on-screen marker
  bool useOffScreenIndicator = true;   ///< may show the off-screen arrow
  bool useObscured = false;           ///< line of sight matters for this target
  bool debugMode = true;              ///< logs "Initialize()", "OnDisable()", "RemoveTarget()"
  FIELDS(useWithPoolingSystem, useManualRegister, targetName, targetType, indicatorTemplate, useOnSelectedIndicator,
         useOnScreenIndicator, useOffScreenIndicator, useObscured, debugMode)

  engine::Ref<skIndicator> indicator;  ///< this target's widget (from the registry's pool), or none
  int indicatorPass = 0;               ///< the placement pass that last drew the widget

  // ---- written by the registry every search ----
  bool isLocked = false;
  float angle = 0;        ///< degrees, 0..180, between the view direction and the target (ground plane)
  float signedAngle = 0;  ///< degrees, positive counter-clockwise seen from above
  float distance = 0;     ///< m from the player to the character's root
  bool isOnScreen = false;
  bool isObscured = false;
  TargetDirection targetDirection = TargetDirection::Front;
  engine::Vector3 screenPosition{0.0f};  ///< pixels; z is the depth in front of the camera

  engine::Ref<engine::Transform> tr;      ///< the target point (own object)
  engine::Ref<engine::Transform> trRoot;  ///< the character's root: the object of its health controller
  engine::Ref<Tarnell::tHealthController> healthController;

  // ---- overridable, in slot order ----
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  /// Hooks up the character's death and registers; a target without a health controller is refused.
  virtual void Initialize();
  /// Both health bars of the widget full at the character's maximum health.
  virtual void SetHealth();

  /// Renames the target's object after its character ("<parent>_ZQMTarget"); none without a parent.
  void Awake() override;
  void SetName(const std::string& name);
  /// Shows the group of `type` (as the use-flags allow) and hides the other two.
  void ToggleIndicator(int type);
  /// The selected icon red while locked (white otherwise); the distance label shown at
  /// `minDistance` or farther, hidden nearer.
  void SetDistance(float minDistance);
  /// A hit: the widget's health bar drops to the character's health now.
  void OnDamage(const Tarnell::tDamage& damage);
  void ChangeTargetType(int type) { ChangeTargetType(TargetType(type)); }
  void ChangeTargetType(TargetType type);
  /// The character died: leaves the registry and (unless pooled) destroys the target's object.
  void RemoveTarget(engine::GameObject* character);
  /// The character the target stands for: its parent object, or its own object without a parent.
  engine::GameObject* Character() const;

  void OnDestroy() override;

private:
  void TakeIndicator();
  void ReleaseIndicator();
  void HookHealth();
  void UnhookHealth();
  engine::Routine StartRoutine_();
  bool hooked_ = false;
};

ENUM_NAMES(skTarget::TargetType, Enemy, NoneEnemy)

}  // namespace com::skelmor::games
