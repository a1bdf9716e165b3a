#pragma once
/// The scene's target registry: every targetable character registers here. Every few frames the
/// search measures the registered enemies against the camera and the player, keeps the on-screen,
/// near, visible and not too wide ones as candidates (nearest first, then by angle), chooses the
/// current target (with a small angle margin so it does not flicker), and lets exactly that enemy
/// close in and attack.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "opponents/skTarget.h"

namespace com::skelmor::games {

class skIndicator;

class skTargetManager : public engine::Behaviour {
  COMPONENT(skTargetManager, engine::Behaviour)
public:
  using TargetType = skTarget::TargetType;
  using TargetDirection = skTarget::TargetDirection;
  /// Line-of-sight policy: each target's own `useObscured`, never obscured, or always tested.
  enum class ForceObscuredMode { None = 0, Ignore = 1, Obscure = 2 };

  bool autoLockOn = false;          ///< the chosen target is locked at once; the lock-on button is ignored
  bool useSortByDistance = true;    ///< candidates nearest first (the angle order breaks ties)
  ForceObscuredMode forceObscuredMode = ForceObscuredMode::None;
  float backFacingAngle = 90;       ///< degrees: width of the "behind" sector
  float halfBackFacingAngle = 90;   ///< degrees, 180 - backFacingAngle (set at first frame)
  float angleThreshold = 5;         ///< degrees a better candidate must gain to replace an unlocked target
  float maxDistance = 50;           ///< m; farther targets are ignored; <= 0: no limit
  float maxHorizontalTargetAngle = 90;  ///< degrees; wider targets are never chosen; <= 0: no limit
  float minDisplayDistance = 3;     ///< m; the distance label shows from here on
  bool debugMode = false;
  bool isOnAction = true;           ///< the registry works only while true
  engine::Vector3 playerOffset{0.0f};  ///< the player's eye point, in the player's local space
  bool UseIndicator = false;
  engine::Ref<engine::GameObject> indicatorContainer;  ///< parent of the indicator widgets
  engine::Ref<engine::Camera> mainCamera;              ///< the camera angles and screen points use
  /// Prefab (content path) of the widget for targets that name none; "": such targets get none.
  std::string defaultIndicatorTemplate;
  /// Fraction of the screen's smaller side kept free between an off-screen arrow and the edge.
  float offScreenBorder = 0.075f;
  /// The current target's character by name ("" for none), for the inspector and traces;
  /// written by the registry when the target changes.
  std::string currentTargetName;
  FIELDS(autoLockOn, useSortByDistance, forceObscuredMode, backFacingAngle, angleThreshold, maxDistance,
         maxHorizontalTargetAngle, minDisplayDistance, debugMode, isOnAction, indicatorContainer, mainCamera,
         defaultIndicatorTemplate, offScreenBorder, currentTargetName)

  // ---- lists (references only) ----
  std::vector<engine::Ref<skTarget>> enemyList;           ///< registered enemies, in registration order
  std::vector<engine::Ref<skTarget>> noneEnemyList;       ///< registered other targets
  std::vector<engine::Ref<skTarget>> targetList;          ///< candidates for the current target
  std::vector<engine::Ref<skTarget>> targetIndicatorList; ///< enemies that get an indicator
  engine::Ref<engine::Transform> playerTransform;
  int TargetEnemyNumber = 0;  ///< index in targetList of the enemy last given the right to attack

  /// The scene's registry; searched for (and stored) when none is stored. May be none.
  static skTargetManager* Instance();

  skTarget* CurrentTarget() const { return currentTarget.get(); }
  int EnemyCount() const { return int(enemyList.size()); }
  int NonEnemyCount() const { return int(noneEnemyList.size()); }
  bool AutoLockOn() const { return autoLockOn; }
  /// A different value is stored, then the search runs again.
  void SetAutoLockOn(bool value);
  engine::Camera* LockOnCamera() const { return mainCamera.get(); }
  void SetLockOnCamera(engine::Camera* camera) { mainCamera = camera; }

  // ---- overridable, in slot order ----
  virtual bool IsOnAction() const { return isOnAction; }
  virtual void SetIsOnAction(bool value) { isOnAction = value; }
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;
  virtual void SetPlayer(engine::Transform* player, const engine::Vector3& offset);
  virtual void Register(skTarget* target);
  virtual void Deregister(skTarget* target);
  /// Re-measures every enemy and re-chooses the current target and the one attacker.
  virtual void FindTarget();
  /// Measures every target of `list` from `character` (or the camera) and orders it by angle (stable).
  virtual void SortByAngle(engine::Transform* character, std::vector<engine::Ref<skTarget>>& list, bool useCamera);
  /// Orders `list` by distance (stable: equal distances keep their order).
  virtual void SortByDistance(std::vector<engine::Ref<skTarget>>& list);
  /// The lock-on button: locks the current target, or moves the lock to the next candidate
  /// (wrapping to the first). Returns the newly locked target when the lock moved, else none.
  virtual skTarget* ChangeLockOnTarget();
  /// The placement pass over both lists: the enemies that get an indicator, then the others.
  virtual void UpdateIndicators();
  /// The placement pass over the list of one type.
  virtual void UpdateIndicators(TargetType type);
  /// Places and switches the widget of every target of `list`, every frame.
  virtual void UpdateIndicators(std::vector<engine::Ref<skTarget>>& list, TargetType type);
  /// Clears the lock of every candidate and empties the candidates.
  virtual void ClearAllTargetList();
  virtual void SetIndicatorVisible(bool visible);
  virtual void AssignTargetDirectionByAngle(skTarget* target);

  /// Moves the lock to the nearest candidate on one side of the locked target on screen (side < 0:
  /// left, > 0: right). Returns the newly locked target, or none (nothing locked, nobody there).
  skTarget* ChangeLockOnTargetToSide(int side);

  /// A widget for a target: a pooled one made from the same template, or a new copy under the
  /// indicator container. None without a template (the target's or the default) or when it fails to load.
  skIndicator* AcquireIndicator(const std::string& templatePath);
  /// Gives a target's widget back to the pool, switched off, for the next target to reuse.
  void ReleaseIndicator(skIndicator* widget);
  /// Widgets waiting in the pool.
  int PooledIndicatorCount() const;

  /// A projected point (pixels, z the depth along the view direction) is on the screen: in front
  /// of the camera and within the picture.
  bool IsOnScreen(const engine::Vector3& screen) const;
  /// Where the arrow of an off-screen point is drawn: on the screen's border inset by `border`
  /// (a fraction of the smaller side), toward the point as seen from the view centre (a point
  /// behind the camera is mirrored back). `angle`: the arrow's direction, radians from +x.
  engine::Vector3 GetOffScreenPosition(const engine::Vector3& screen, float& angle, float border) const;

  /// Lets `target`'s enemy close in and attack, and every other registered enemy hold off.
  void TargetedEnemyToFight(skTarget* target);
  /// 0 at 1 m or nearer, 1 at maxDistance or farther, linear between; 0 without a usable limit.
  float DistanceFraction(float distance) const;

protected:
  void SetCurrentTarget(skTarget* target) { currentTarget = target; }
  engine::Ref<skTarget> currentTarget;

private:
  void Measure(skTarget& t, engine::Transform* character, bool useCamera);
  // The camera's view of one search, taken once for all its targets.
  struct View {
    engine::Matrix4x4 worldToCamera{1.0f}, projection{1.0f};
    engine::Vector3 position{0.0f}, forward{0.0f, 0.0f, 1.0f};
    float width = 1, height = 1;
  } view_;
  bool InLineOfSight(const skTarget& t, engine::Transform* character) const;
  void TakeView(engine::Camera* camera);
  engine::Vector3 Project(const engine::Vector3& world) const;
  void Lock(skTarget* chosen);
  void NoteCurrentTarget();
  struct PooledIndicator {
    std::string path;
    engine::Ref<skIndicator> widget;
  };
  std::vector<PooledIndicator> indicatorPool_;
  int indicatorPass_ = 0;
  bool hiddenForCamera_ = false;  // the container was hidden by a pass that found no camera
  static void GrantAttack(skTarget* target, bool chosen);
  static inline engine::Ref<skTargetManager> instance_;
};

ENUM_NAMES(skTargetManager::ForceObscuredMode, None, Ignore, Obscure)

}  // namespace com::skelmor::games
