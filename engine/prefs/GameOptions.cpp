/*
 * Turns stored preferences into a checked PlayerOptions and back. Get repairs bad values in its
 * result without rewriting the store, Set writes just the keys that differ, and ResetToDefaults
 * deletes keys so that reads fall back to the defaults. Both changing paths then run Apply, which
 * reads the store again to set the mixer, so the writes must come first; Changed tells the
 * listeners last.
 */
#include "engine/prefs/GameOptions.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Debug.h"
#include "engine/prefs/Prefs.h"

namespace engine {
namespace {

// Finite values clamp to the nearer end (1.5 reads as 1, -0.2 as 0), while NaN or infinity gives
// def. The stored value stays as it was, so the warning repeats on each read.
float ReadVolume(const char* key, float def) {
  float v = Prefs::GetFloat(key, def);
  if (std::isfinite(v) && v >= 0.0f && v <= 1.0f) return v;
  float safe = std::isfinite(v) ? (v < 0.0f ? 0.0f : 1.0f) : def;
  Debug::LogWarning(std::string("Preference ") + key + ": volume " + std::to_string(v) + " is outside 0..1, using " +
                    std::to_string(safe));
  return safe;
}

bool ReadFlag(const char* key, bool def) {
  int v = Prefs::GetInt(key, def ? 1 : 0);
  if (v == 0 || v == 1) return v == 1;
  Debug::LogWarning(std::string("Preference ") + key + ": expected 0 or 1, got " + std::to_string(v) + ", using " +
                    (def ? "1" : "0"));
  return def;
}

}  // namespace

bool GameOptions::Vibration() {
  // GetInt takes a std::string, so a static key avoids building one on every call.
  static const std::string key = kVibrationKey;
  int v = Prefs::GetInt(key, PlayerOptions{}.vibration ? 1 : 0);
  if (v == 0 || v == 1) return v == 1;
  return ReadFlag(kVibrationKey, PlayerOptions{}.vibration);  // says what is wrong
}

PlayerOptions GameOptions::Get() {
  const PlayerOptions d;
  PlayerOptions o;
  o.musicVolume = ReadVolume(kMusicVolumeKey, d.musicVolume);
  o.effectsVolume = ReadVolume(kEffectsVolumeKey, d.effectsVolume);
  o.vibration = ReadFlag(kVibrationKey, d.vibration);
  o.stickMode = ReadFlag(kStickModeKey, d.stickMode == StickMode::Floating) ? StickMode::Floating : StickMode::Fixed;
  o.leftHanded = ReadFlag(kLeftHandedKey, d.leftHanded);
  o.showInputHistory = ReadFlag(kShowInputHistoryKey, d.showInputHistory);
  return o;
}

void GameOptions::Set(const PlayerOptions& in) {
  PlayerOptions o = in;
  // Cleaned before the comparison below: a NaN never equals itself, so it would count as a change
  // on every call.
  o.musicVolume = std::isfinite(o.musicVolume) ? std::fmin(std::fmax(o.musicVolume, 0.0f), 1.0f) : 1.0f;
  o.effectsVolume = std::isfinite(o.effectsVolume) ? std::fmin(std::fmax(o.effectsVolume, 0.0f), 1.0f) : 1.0f;
  const PlayerOptions old = Get();
  if (o == old) return;
  if (o.musicVolume != old.musicVolume) Prefs::SetFloat(kMusicVolumeKey, o.musicVolume);
  if (o.effectsVolume != old.effectsVolume) Prefs::SetFloat(kEffectsVolumeKey, o.effectsVolume);
  if (o.vibration != old.vibration) Prefs::SetInt(kVibrationKey, o.vibration ? 1 : 0);
  if (o.stickMode != old.stickMode) Prefs::SetInt(kStickModeKey, int(o.stickMode));
  if (o.leftHanded != old.leftHanded) Prefs::SetInt(kLeftHandedKey, o.leftHanded ? 1 : 0);
  if (o.showInputHistory != old.showInputHistory) Prefs::SetInt(kShowInputHistoryKey, o.showInputHistory ? 1 : 0);
  Apply();
  Changed().Invoke(o);
}

void GameOptions::ResetToDefaults() {
  for (const char* key : {kMusicVolumeKey, kEffectsVolumeKey, kVibrationKey, kStickModeKey, kLeftHandedKey,
                          kShowInputHistoryKey})
    Prefs::DeleteKey(key);
  std::vector<std::string> layouts;
  const std::string prefix = kTouchLayoutKeyPrefix;
  const nlohmann::json all = Prefs::ToJson();
  // Layout keys end in a mode and aspect, so they are found by prefix; rfind from position 0
  // matches only at the start.
  for (auto it = all.cbegin(); it != all.cend(); ++it)
    if (it.key().rfind(prefix, 0) == 0) layouts.push_back(it.key());
  for (const std::string& key : layouts) Prefs::DeleteKey(key);
  Apply();
  // Sent even if nothing was stored, unlike Set, which stays silent when nothing differs.
  Changed().Invoke(Get());
}

void GameOptions::Apply() {
  const PlayerOptions o = Get();
  AudioMixer::SetGroupVolume("Music", o.musicVolume);
  AudioMixer::SetGroupVolume("SFX", o.effectsVolume);
}

StaticEvent<const PlayerOptions&>& GameOptions::Changed() {
  static StaticEvent<const PlayerOptions&> e;
  return e;
}

}  // namespace engine
