#pragma once
/// The sound output and its voices. Opened at the first play: the default OpenAL device; when
/// there is none (no sound card, CI), OpenAL's loopback device rendering into a discarded buffer;
/// when even that fails, nothing at all. The game behaves the same in all three cases, because
/// playback time is kept here from the frame clock, never read back from the device.
///
/// Frame hooks: at the start of each frame (PlatformEvents) every playing voice moves on by the
/// frame's real time and voices that reached their end stop; after LateUpdate (Render) each voice
/// takes its source's position, volume and pitch.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;
struct AudioInternal;

/// Where sound goes.
enum class AudioOutput {
  Closed,    ///< not opened yet
  Device,    ///< the default OpenAL device (a sound card, or the null output with ALSOFT_DRIVERS=null)
  Loopback,  ///< rendered by OpenAL into a buffer nobody hears
  Silent,    ///< no OpenAL at all; timing only
};

class Audio {
public:
  /// Voices shared by every source: clips and one-shots. When all are busy the oldest one-shot
  /// gives its voice up.
  static constexpr int kVoices = 64;

  /// Opens the output unless open: `Device` tries the default device, then the loopback device,
  /// then runs silent; `Loopback` starts at the loopback device; `Silent` opens nothing.
  /// Never fails: returns what was opened.
  static AudioOutput Open(AudioOutput wanted = AudioOutput::Device);
  /// Closes the device; playing sounds go on silently and are heard again after the next Open.
  static void Close();
  /// Headless runs: true closes the device and keeps it closed; false allows opening again.
  static void SetSilent(bool silent);
  static AudioOutput output();
  /// "device", "loopback", "silent" or "closed".
  static const char* outputName();
  /// The OpenAL device's name ("" when silent).
  static const std::string& deviceName();

  /// The application went to the background (true) or came back: every voice holds and is muted.
  static void SetApplicationPaused(bool paused);
  static bool applicationPaused();
  /// Voices playing or held (clips and one-shots).
  static int activeVoices();
  /// Opens the output if needed and gives `clip` its device buffer now, so its first play (in a
  /// fight) uploads and allocates nothing. Call while loading.
  static void Prepare(AudioClip& clip);

private:
  friend class AudioClip;
  friend class AudioListener;
  friend class AudioSource;
  friend struct AudioInternal;
  static bool StartVoice(AudioSource* owner, const std::shared_ptr<AudioClip>& clip, bool oneShot, float volumeScale,
                         float startSeconds, int& index, uint32_t& generation);
  static bool VoiceValid(int index, uint32_t generation);
  static double VoiceSeconds(int index);
  static void SetVoiceSeconds(int index, float seconds);
  static void StopVoice(int index);
  static void StopOwner(const AudioSource* owner);
  static float Gain(const AudioSource& source, float volumeScale);
  static void ReleaseClipBuffer(AudioClip& clip);
  static void AddListener(AudioListener* l);
  static void RemoveListener(AudioListener* l);
  static AudioListener* activeListener();
  static void Advance();
  static void Apply();
};

}  // namespace engine
