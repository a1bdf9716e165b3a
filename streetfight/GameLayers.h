#pragma once
/// The game's named physics layers. Registered when the game library loads, so content can name
/// layers ("layer": "Enemy") and code can find them with LayerMask::NameToLayer.
class GameLayers {
public:
  static constexpr int Player = 8;
  static constexpr int Enemy = 9;
  static constexpr int DestroyableObject = 10;
  static constexpr int Environment = 11;
  /// Names the layers and lets scene files use them (done once at load; safe to repeat).
  static void Register();
};
