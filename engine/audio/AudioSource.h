#pragma once
/// A sound emitter on a scene object: one clip played with Play (restartable, pausable, looping)
/// plus any number of overlapping one-shots, all following the object's position.
///
/// Playback time runs on the real (unscaled) frame clock, whatever the output: a clip that does
/// not loop is playing for exactly its length (divided by the pitch) and then stops, with a
/// sound card, on the null output or with no output at all. The time scale does not slow sound;
/// AudioListener::pause and the application's background pause do.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

struct AudioInternal;

class AudioSource final : public Behaviour {
  COMPONENT(AudioSource, Behaviour)
public:
  std::shared_ptr<AudioClip> clip;  ///< what Play plays; assigning another one stops the current play
  float volume = 1.0f;              ///< [Limit: 0..1]
  float pitch = 1.0f;               ///< playback speed, also of one-shots [Limit: 0..3]
  bool loop = false;                ///< Play repeats the clip (read live)
  bool playOnAwake = true;          ///< Play each time the source becomes enabled, when it has a clip
  bool mute = false;                ///< keeps playing, silently
  bool ignoreListenerPause = false; ///< keeps playing while AudioListener::pause is set (menu sounds)
  float spatialBlend = 0.0f;        ///< 0 = 2D (same everywhere), 1 = 3D (panned, fades with distance)
  float minDistance = 1.0f;         ///< m: full volume up to here [Limit: > 0]
  float maxDistance = 500.0f;       ///< m: no further fading beyond here [Limit: >= minDistance]
  std::string outputAudioMixerGroup;///< mixer group name (AudioMixer); "" = the master

  FIELDS(clip, volume, pitch, loop, playOnAwake, mute, ignoreListenerPause, spatialBlend, minDistance, maxDistance,
         outputAudioMixerGroup)

  /// Plays `clip` from the start (or from the time set while stopped); restarts when playing.
  void Play();
  /// Stops the clip and every one-shot of this source.
  void Stop();
  /// Holds the clip and the one-shots where they are (isPlaying turns false) ...
  void Pause();
  /// ... and lets them go on.
  void UnPause();
  /// Plays `oneShot` once on top of whatever plays, at volume x `volumeScale`; does not touch `clip`.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);

  /// The clip or a one-shot is sounding (false while paused).
  bool isPlaying() const;
  /// Seconds into the clip.
  float time() const;
  /// Jumps within the playing clip; when stopped, the next Play starts there.
  void SetTime(float seconds);
  /// The gain the clip leaves the mixer at: volume, mute, mixer group, master volume, distance
  /// and pauses applied (one-shots add their volumeScale on top).
  float outputVolume() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;
  ~AudioSource() override;

private:
  friend class Audio;
  friend struct AudioInternal;
  int mainVoice_ = -1;           // voice playing `clip`, when valid
  uint32_t mainGeneration_ = 0;
  int oneShots_ = 0;             // voices playing one-shots
  bool paused_ = false;
  float startTime_ = 0.0f;       // where the next Play starts
  // mixer group, resolved when the name or the mixer changes
  mutable std::string groupName_;
  mutable int groupIndex_ = -1;
  mutable uint32_t groupGeneration_ = 0;
  int GroupIndex() const;
};

}  // namespace engine
