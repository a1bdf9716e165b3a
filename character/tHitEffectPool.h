#pragma once
/// The copies of the melee hit effects (sparks) and hit-sound objects of one scene, made while the
/// scene's fighters start: a small fixed ring per prefab, handed out in turn, so a copy handed out
/// again is always the one used longest ago (recycled even if still showing when all are out).
/// Nothing is copied during play. The pool is a root object of its scene, with the copies under
/// it, so unloading the scene takes the pool and every copy with it.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace Tarnell::tMelee {

class tHitEffectPool : public engine::Behaviour {
  COMPONENT(tHitEffectPool, engine::Behaviour)
public:
  static constexpr int kMaxCopies = 16;  ///< per prefab, however many fighters ask

  /// The pool of `scene` (made as its root object "HitEffectPool" if it has none). Load time
  /// only: it looks through the scene's roots.
  static tHitEffectPool* Of(engine::Scene* scene);

  /// `count` more copies of `original` (at most kMaxCopies in all), parked by the next update.
  void Reserve(engine::GameObject* original, int count);
  /// The next copy of `original`, moved to the pose and switched on afresh (so a particle effect
  /// plays from its start); it is parked again `lifetime` s later (never, for 0). nullptr when
  /// nothing was reserved for `original`.
  engine::GameObject* Take(engine::GameObject* original, const engine::Vector3& position,
                           const engine::Quaternion& rotation, float lifetime);
  /// Copies made for `original` (in use or parked).
  int Copies(const engine::GameObject* original) const;

  void Update() override;

private:
  struct Slot {
    engine::Ref<engine::GameObject> copy;
    float parkAt = -1;  ///< game time at which the copy is switched off (< 0: not timed)
  };
  struct Kind {
    engine::Ref<engine::GameObject> original;
    std::vector<Slot> slots;
    size_t next = 0;  ///< the slot handed out longest ago
  };
  Kind* Find(const engine::GameObject* original);
  engine::GameObject* Copy(engine::GameObject* original);
  std::vector<Kind> kinds_;
};

}  // namespace Tarnell::tMelee
