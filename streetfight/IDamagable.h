#pragma once
/// Something an attack can hit: the player, enemies and hittable props.
template <class T>
class IDamagable {
public:
  virtual ~IDamagable() = default;
  /// Receives a hit.
  virtual void Hit(T damage) = 0;
};
