#pragma once
/// The player's options: sound volumes, vibration, the touch stick's mode, the left-handed
/// layout and the input history strip. They live in the preference store under the keys below
/// (the only place they are named); a read gives the stored value or its default, a write is
/// stored (committed at the end of the frame, or at once by Prefs::Save) and takes effect at
/// once: the volumes on the mixer's "Music" and "SFX" groups, the rest through `Changed`, which
/// the touch controls and the HUD listen to.
#include "engine/core/EventList.h"

namespace engine {

enum class StickMode { Fixed = 0, Floating = 1 };

struct PlayerOptions {
  float musicVolume = 1.0f;    ///< 0..1, the mixer's "Music" group
  float effectsVolume = 1.0f;  ///< 0..1, the mixer's "SFX" group
  bool vibration = true;       ///< pulses on a hit taken, a knock-down, a level end
  StickMode stickMode = StickMode::Fixed;
  bool leftHanded = false;        ///< stick on the right, buttons on the left
  bool showInputHistory = true;   ///< the street fight's strip of recent inputs
  bool operator==(const PlayerOptions&) const = default;
};

class GameOptions {
public:
  // ---- preference keys ----
  static constexpr const char* kMusicVolumeKey = "Options.MusicVolume";            // float 0..1
  static constexpr const char* kEffectsVolumeKey = "Options.EffectsVolume";        // float 0..1
  static constexpr const char* kVibrationKey = "Options.Vibration";                // int 0/1
  static constexpr const char* kStickModeKey = "Options.StickMode";                // int 0 fixed, 1 floating
  static constexpr const char* kLeftHandedKey = "Options.LeftHanded";              // int 0/1
  static constexpr const char* kShowInputHistoryKey = "Options.ShowInputHistory";  // int 0/1
  /// Touch layouts: "<prefix><mode>.<aspect>" holds a JSON string (see TouchLayout).
  static constexpr const char* kTouchLayoutKeyPrefix = "Options.TouchLayout.";

  /// The stored options; a stored value out of range logs a warning naming its key and reads as
  /// the nearest valid one.
  static PlayerOptions Get();
  /// Just the vibration switch (read on every hit: no other key, no string made).
  static bool Vibration();
  /// Stores every option that differs from the stored one and applies them.
  static void Set(const PlayerOptions& options);
  /// Forgets the stored options (and the edited touch layouts) and applies the defaults.
  static void ResetToDefaults();
  /// Applies the stored options to the mixer (at start-up and after every change).
  static void Apply();
  /// After every change, with the new options.
  static StaticEvent<const PlayerOptions&>& Changed();
};

}  // namespace engine
