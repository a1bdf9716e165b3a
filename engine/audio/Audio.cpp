#include "engine/audio/Audio.h"

// Index
//   State ........ the device, the voice pool, the listeners
//   Device ....... Open / Close and the loopback fallback
//   Voices ....... start, stop, steal, clip buffers
//   Frame hooks .. Advance (clocks, ends) and Apply (gain, pitch, position, play state)

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#ifndef __EMSCRIPTEN__
#include <AL/efx.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

// The parts of sources and clips only the voice pool touches.
struct AudioInternal {
  static bool Held(const AudioSource& s) { return s.paused_ || (AudioListener::pause && !s.ignoreListenerPause); }
  static int Group(const AudioSource& s) { return s.GroupIndex(); }
  static void OneShotStarted(AudioSource& s) { ++s.oneShots_; }
  static void VoiceEnded(AudioSource& s, bool oneShot) {
    if (oneShot)
      --s.oneShots_;
    else
      s.mainVoice_ = -1;
  }
  static unsigned& Buffer(AudioClip& c) { return c.deviceBuffer_; }
  static float Gain(const AudioSource& s, float volumeScale) { return Audio::Gain(s, volumeScale); }
  static void AddHooks() {
    Engine::AddHook(FrameHook::PlatformEvents, &Audio::Advance);
    Engine::AddHook(FrameHook::Render, &Audio::Apply);
  }
};

namespace {

// ---------------------------------------------------------------- State

constexpr double kEndEpsilonSeconds = 1e-4;  // frame times summed in float: a 0.5 s clip ends on frame 30 at 1/60
constexpr int kLoopbackRate = 22050;
constexpr int kLoopbackChunk = 2048;          // frames rendered per call
constexpr double kLoopbackMaxSeconds = 0.5;   // longest stretch rendered after a long frame
constexpr float kMaxPitch = 3.0f;
constexpr size_t kReservedClips = 256;         // clips given device buffers before the list grows

struct Voice {
  enum class Use : uint8_t { Free, Playing, Tail };  // Tail: finished, the device plays its last milliseconds
  Use use = Use::Free;
  uint32_t generation = 0;
  uint32_t startOrder = 0;
  AudioSource* owner = nullptr;
  std::shared_ptr<AudioClip> clip;
  bool oneShot = false;
  float volumeScale = 1.0f;
  double position = 0.0;  // frames into the clip
  ALuint source = 0;      // 0 without a device
  bool deviceRunning = false;
};

struct State {
  AudioOutput output = AudioOutput::Closed;
  bool silentRequested = false;
  bool appPaused = false;
  bool hooksAdded = false;
  bool exitHandler = false;
  bool warnedBusy = false;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::string deviceName;
  Voice voices[Audio::kVoices];
  uint32_t startCounter = 0;
  std::vector<AudioListener*> listeners;
  std::vector<AudioClip*> clipsWithBuffers;
  LPALCRENDERSAMPLESSOFT render = nullptr;
  std::vector<int16_t> renderBuffer;
  double renderCarry = 0.0;
  LPALCDEVICEPAUSESOFT pauseDevice = nullptr;
  LPALCDEVICERESUMESOFT resumeDevice = nullptr;
};

// Never destroyed: clips and sources may go away after static destruction has begun.
State& S() {
  static State* s = new State();
  return *s;
}

bool HasDevice() { return S().context != nullptr; }

// The listener's pose (origin facing +Z without one).
struct Ears {
  Vector3 position{0.0f};
  Quaternion rotation{1, 0, 0, 0};
};
Ears CurrentEars() {
  Ears e;
  if (AudioListener* l = S().listeners.empty() ? nullptr : S().listeners.back()) {
    e.position = l->transform()->position();
    e.rotation = l->transform()->rotation();
  }
  return e;
}

// ---------------------------------------------------------------- Voices

void DetachFromOwner(Voice& v);

void FreeVoice(Voice& v) {
  if (v.source) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
  }
  v.use = Voice::Use::Free;
  v.owner = nullptr;
  v.clip.reset();
  v.deviceRunning = false;
}

// Ends a voice for its source; with `letRing` a real device plays out what it has queued.
void FinishVoice(Voice& v, bool letRing) {
  DetachFromOwner(v);
  if (letRing && v.source && S().output == AudioOutput::Device && v.deviceRunning) {
    alSourcei(v.source, AL_LOOPING, AL_FALSE);  // a loop switched off this frame ends with its pass
    v.use = Voice::Use::Tail;
    return;
  }
  FreeVoice(v);
}

ALuint EnsureBuffer(AudioClip& clip) {
  unsigned& buffer = AudioInternal::Buffer(clip);
  if (buffer || clip.pcm().empty()) return buffer;
  ALuint b = 0;
  alGetError();
  alGenBuffers(1, &b);
  if (alGetError() != AL_NO_ERROR) return 0;
  ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  alBufferData(b, format, clip.pcm().data(), ALsizei(clip.pcm().size() * sizeof(int16_t)), clip.frequency());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &b);
    return 0;
  }
  buffer = b;
  S().clipsWithBuffers.push_back(&clip);
  return b;
}

void ApplyVoice(Voice& v, const Ears& ears);

// The device takes offsets inside the clip only.
ALint DeviceOffset(const Voice& v) { return ALint(std::min(v.position, double(std::max(0, v.clip->samples() - 1)))); }

// Hands a playing voice to the device at its current position.
void StartOnDevice(Voice& v, const Ears& ears) {
  if (!v.source) return;
  ALuint buffer = EnsureBuffer(*v.clip);
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, ALint(buffer));
  v.deviceRunning = false;
  if (!buffer) return;
  alSourcei(v.source, AL_SAMPLE_OFFSET, DeviceOffset(v));
  ApplyVoice(v, ears);
}

// A free voice, else a finished one still ringing, else the oldest one-shot; -1 when all hold clips.
int TakeVoice() {
  auto& s = S();
  int tail = -1, oldestShot = -1;
  for (int i = 0; i < Audio::kVoices; ++i) {
    Voice& v = s.voices[i];
    if (v.use == Voice::Use::Free) return i;
    if (v.use == Voice::Use::Tail && tail < 0) tail = i;
    if (v.use == Voice::Use::Playing && v.oneShot &&
        (oldestShot < 0 || v.startOrder < s.voices[oldestShot].startOrder))
      oldestShot = i;
  }
  int pick = tail >= 0 ? tail : oldestShot;
  if (pick >= 0) FinishVoice(s.voices[pick], false);
  return pick;
}

// ---------------------------------------------------------------- Device

void CloseAtExit() { Audio::Close(); }

void AddHooks() {
  auto& s = S();
  if (s.hooksAdded) return;
  s.hooksAdded = true;
  AudioInternal::AddHooks();
}

// True when this machine plainly has nowhere to play sound: no sound card, no sound server, no
// driver chosen by hand. Asking the device library then only prints its failures to the
// terminal, so the loopback output is taken straight away.
bool NoSoundHardware() {
  if (std::getenv("ALSOFT_DRIVERS") || std::getenv("PULSE_SERVER")) return false;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
    std::error_code ec;
    for (const char* server : {"/pulse/native", "/pipewire-0"})
      if (std::filesystem::exists(std::string(run) + server, ec)) return false;
  }
  std::ifstream cards("/proc/asound/cards");
  if (!cards) return true;
  std::string first;
  std::getline(cards, first);
  return first.find("no soundcards") != std::string::npos;
}

// The library's mixer keeps state for 256 voices whatever we ask for, most of it for their
// effect sends: we use no effects, so no sends (8 MB less), and only as many sources as our voices.
// The browser's OpenAL (Web Audio) has no effects and refuses a context asked with an attribute
// it does not know, so it is asked for the sources only.
constexpr ALCint kStereoSources = 4;
#ifdef __EMSCRIPTEN__
const ALCint kSourceAttrs[] = {ALC_MONO_SOURCES, Audio::kVoices, ALC_STEREO_SOURCES, kStereoSources, 0};
#else
const ALCint kSourceAttrs[] = {ALC_MONO_SOURCES, Audio::kVoices, ALC_STEREO_SOURCES, kStereoSources,
                               ALC_MAX_AUXILIARY_SENDS, 0, 0};
#endif

bool OpenDefaultDevice() {
  auto& s = S();
  if (NoSoundHardware()) return false;
  s.device = alcOpenDevice(nullptr);
  if (!s.device) return false;
  s.context = alcCreateContext(s.device, kSourceAttrs);
  if (!s.context) {
    alcCloseDevice(s.device);
    s.device = nullptr;
    return false;
  }
  const ALCchar* name = alcGetString(s.device, ALC_DEVICE_SPECIFIER);
  s.deviceName = name ? name : "";
  if (alcIsExtensionPresent(s.device, "ALC_SOFT_pause_device")) {
    s.pauseDevice = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(s.device, "alcDevicePauseSOFT"));
    s.resumeDevice = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(s.device, "alcDeviceResumeSOFT"));
  }
  return true;
}

bool OpenLoopbackDevice() {
  auto& s = S();
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !render) return false;
  s.device = open(nullptr);
  if (!s.device) return false;
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                          ALC_FREQUENCY, kLoopbackRate, ALC_MONO_SOURCES, Audio::kVoices, ALC_STEREO_SOURCES,
                          kStereoSources, ALC_MAX_AUXILIARY_SENDS, 0, 0};
  s.context = alcCreateContext(s.device, attrs);
  if (!s.context) {
    alcCloseDevice(s.device);
    s.device = nullptr;
    return false;
  }
  s.render = render;
  s.renderBuffer.assign(size_t(kLoopbackChunk) * 2, 0);
  s.renderCarry = 0.0;
  s.deviceName = "loopback";
  return true;
}

void MakeSources() {
  auto& s = S();
  alcMakeContextCurrent(s.context);
  alDistanceModel(AL_NONE);  // distance fading is computed here, with the source's spatial blend
  alGetError();
  for (Voice& v : s.voices) {
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) break;  // fewer voices reach the device; the rest stay silent
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(id, AL_ROLLOFF_FACTOR, 0.0f);
    v.source = id;
  }
}

// Loopback output: renders the frame's share of samples into a buffer nobody hears, so the device
// moves on with the game.
void RenderLoopback(double seconds) {
  auto& s = S();
  if (!s.render || s.appPaused) return;
  s.renderCarry += std::min(seconds, kLoopbackMaxSeconds) * kLoopbackRate;
  while (s.renderCarry >= 1.0) {
    int n = int(std::min<double>(s.renderCarry, kLoopbackChunk));
    s.render(s.device, s.renderBuffer.data(), n);
    s.renderCarry -= n;
  }
}

// ---------------------------------------------------------------- Frame hooks

void ApplyVoice(Voice& v, const Ears& ears) {
  AudioSource& o = *v.owner;
  bool running = !S().appPaused && !AudioInternal::Held(o);
  if (!v.source || !AudioInternal::Buffer(*v.clip)) return;
  alSourcef(v.source, AL_GAIN, AudioInternal::Gain(o, v.oneShot ? v.volumeScale : 1.0f));
  alSourcef(v.source, AL_PITCH, std::clamp(o.pitch, 0.01f, kMaxPitch));
  alSourcei(v.source, AL_LOOPING, !v.oneShot && o.loop ? AL_TRUE : AL_FALSE);
  // Listener space, turned into OpenAL's right-handed axes (forward is -Z there).
  Vector3 rel{0.0f};
  if (o.spatialBlend > 0.0f) rel = glm::inverse(ears.rotation) * (o.transform()->position() - ears.position);
  alSource3f(v.source, AL_POSITION, rel.x, rel.y, -rel.z);
  if (running != v.deviceRunning) {
    if (running)
      alSourcePlay(v.source);
    else
      alSourcePause(v.source);
    v.deviceRunning = running;
  }
}

void DetachFromOwner(Voice& v) {
  if (AudioSource* o = v.owner) AudioInternal::VoiceEnded(*o, v.oneShot);
  v.owner = nullptr;
}

}  // namespace

AudioOutput Audio::Open(AudioOutput wanted) {
  auto& s = S();
  if (s.output != AudioOutput::Closed) return s.output;
  AddHooks();
  if (s.silentRequested || wanted == AudioOutput::Silent || wanted == AudioOutput::Closed) {
    s.output = AudioOutput::Silent;
    return s.output;
  }
  if (wanted == AudioOutput::Device && OpenDefaultDevice()) {
    s.output = AudioOutput::Device;
  } else if (OpenLoopbackDevice()) {
    s.output = AudioOutput::Loopback;
    if (wanted == AudioOutput::Device) Debug::Log("Audio: no sound device; sound goes to a loopback output nobody hears");
  } else {
    s.output = AudioOutput::Silent;
    Debug::Log("Audio: no sound device and no loopback output; running silent");
    return s.output;
  }
  MakeSources();
  s.clipsWithBuffers.reserve(kReservedClips);  // room for every clip of a level: playing one never grows it
  if (!s.exitHandler) {
    s.exitHandler = true;
    std::atexit(&CloseAtExit);
  }
  // Sounds that went on while closed are heard again from where they are.
  Ears ears = CurrentEars();
  for (Voice& v : s.voices)
    if (v.use == Voice::Use::Playing) StartOnDevice(v, ears);
  if (s.appPaused && s.pauseDevice) s.pauseDevice(s.device);
  return s.output;
}

void Audio::Close() {
  auto& s = S();
  s.warnedBusy = false;  // a reopened output warns again the first time its voices run out
  if (HasDevice()) {
    for (Voice& v : s.voices) {
      if (v.use == Voice::Use::Tail) FreeVoice(v);
      if (v.source) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
        v.source = 0;
        v.deviceRunning = false;
      }
    }
    for (AudioClip* c : s.clipsWithBuffers) {
      alDeleteBuffers(1, &c->deviceBuffer_);
      c->deviceBuffer_ = 0;
    }
    s.clipsWithBuffers.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(s.context);
    alcCloseDevice(s.device);
  }
  s.context = nullptr;
  s.device = nullptr;
  s.render = nullptr;
  s.pauseDevice = nullptr;
  s.resumeDevice = nullptr;
  s.deviceName.clear();
  s.output = AudioOutput::Closed;
}

void Audio::SetSilent(bool silent) {
  auto& s = S();
  s.silentRequested = silent;
  if (silent && s.output != AudioOutput::Silent) {
    Close();
    s.output = AudioOutput::Silent;
    AddHooks();
  } else if (!silent && s.output == AudioOutput::Silent) {
    s.output = AudioOutput::Closed;
  }
}

AudioOutput Audio::output() { return S().output; }

const char* Audio::outputName() {
  switch (S().output) {
    case AudioOutput::Device: return "device";
    case AudioOutput::Loopback: return "loopback";
    case AudioOutput::Silent: return "silent";
    default: return "closed";
  }
}

const std::string& Audio::deviceName() { return S().deviceName; }

void Audio::SetApplicationPaused(bool paused) {
  auto& s = S();
  if (s.appPaused == paused) return;
  s.appPaused = paused;
  if (!HasDevice()) return;
  // At once: a phone may stop running frames as soon as it is in the background.
  if (paused && s.pauseDevice) s.pauseDevice(s.device);
  Apply();
  if (!paused && s.resumeDevice) s.resumeDevice(s.device);
}

bool Audio::applicationPaused() { return S().appPaused; }

int Audio::activeVoices() {
  int n = 0;
  for (const Voice& v : S().voices) n += v.use == Voice::Use::Playing;
  return n;
}

bool Audio::StartVoice(AudioSource* owner, const std::shared_ptr<AudioClip>& clip, bool oneShot, float volumeScale,
                       float startSeconds, int& index, uint32_t& generation) {
  Open();
  auto& s = S();
  int i = TakeVoice();
  if (i < 0) {
    if (!s.warnedBusy) {
      s.warnedBusy = true;
      Debug::LogWarning("Audio: all " + std::to_string(kVoices) + " voices hold clips; '" + clip->name +
                        "' on '" + owner->gameObject()->name + "' was not played");
    }
    return false;
  }
  Voice& v = s.voices[i];
  v.use = Voice::Use::Playing;
  ++v.generation;
  v.startOrder = ++s.startCounter;
  v.owner = owner;
  v.clip = clip;
  v.oneShot = oneShot;
  v.volumeScale = volumeScale;
  v.position = std::clamp(double(startSeconds) * clip->frequency(), 0.0, double(clip->samples()));
  if (oneShot) AudioInternal::OneShotStarted(*owner);
  index = i;
  generation = v.generation;
  if (HasDevice()) StartOnDevice(v, CurrentEars());
  return true;
}

bool Audio::VoiceValid(int index, uint32_t generation) {
  if (index < 0 || index >= kVoices) return false;
  const Voice& v = S().voices[index];
  return v.use == Voice::Use::Playing && v.generation == generation;
}

double Audio::VoiceSeconds(int index) {
  const Voice& v = S().voices[index];
  return v.clip->frequency() > 0 ? v.position / v.clip->frequency() : 0.0;
}

void Audio::SetVoiceSeconds(int index, float seconds) {
  Voice& v = S().voices[index];
  v.position = std::clamp(double(seconds) * v.clip->frequency(), 0.0, double(v.clip->samples()));
  if (v.source && AudioInternal::Buffer(*v.clip)) alSourcei(v.source, AL_SAMPLE_OFFSET, DeviceOffset(v));
}

void Audio::StopVoice(int index) { FinishVoice(S().voices[index], false); }

void Audio::StopOwner(const AudioSource* owner) {
  for (Voice& v : S().voices)
    if (v.use == Voice::Use::Playing && v.owner == owner) FinishVoice(v, false);
}

float Audio::Gain(const AudioSource& o, float volumeScale) {
  if (S().appPaused || o.mute || AudioInternal::Held(o)) return 0.0f;
  float g = Mathf::Clamp01(o.volume) * std::max(0.0f, volumeScale) * AudioMixer::VolumeAt(AudioInternal::Group(o)) *
            Mathf::Clamp01(AudioListener::volume);
  float blend = Mathf::Clamp01(o.spatialBlend);
  if (blend > 0.0f) {
    float minD = std::max(1e-3f, o.minDistance);
    float maxD = std::max(minD, o.maxDistance);
    float d = glm::length(o.transform()->position() - CurrentEars().position);
    float fade = minD / std::clamp(d, minD, maxD);  // inverse distance, as sound pressure falls
    g *= Mathf::LerpUnclamped(1.0f, fade, blend);
  }
  return g;
}

void Audio::Prepare(AudioClip& clip) {
  Open();
  if (HasDevice()) EnsureBuffer(clip);
}

void Audio::ReleaseClipBuffer(AudioClip& clip) {
  auto& s = S();
  for (Voice& v : s.voices)  // a reloaded clip ends its plays, on every output alike
    if (v.use != Voice::Use::Free && v.clip.get() == &clip) FinishVoice(v, false);
  if (!clip.deviceBuffer_) return;
  if (HasDevice()) alDeleteBuffers(1, &clip.deviceBuffer_);
  clip.deviceBuffer_ = 0;
  std::erase(s.clipsWithBuffers, &clip);
}

void Audio::AddListener(AudioListener* l) {
  auto& v = S().listeners;
  std::erase(v, l);
  v.push_back(l);
  if (v.size() > 1)
    Debug::LogWarning("There are " + std::to_string(v.size()) + " audio listeners enabled; sound is heard through '" +
                      l->gameObject()->name + "', the one enabled last");
}

void Audio::RemoveListener(AudioListener* l) { std::erase(S().listeners, l); }

AudioListener* Audio::activeListener() {
  auto& v = S().listeners;
  return v.empty() ? nullptr : v.back();
}

void Audio::Advance() {
  auto& s = S();
  if (s.output == AudioOutput::Closed) return;
  double dt = Time::unscaledDeltaTime;
  if (!s.appPaused) {
    for (Voice& v : s.voices) {
      if (v.use != Voice::Use::Playing) continue;
      AudioSource& o = *v.owner;
      // 1. A new clip on the source ends the old one's play.
      if (!v.oneShot && o.clip.get() != v.clip.get()) {
        FinishVoice(v, false);
        continue;
      }
      // 2. Held voices keep their place.
      if (AudioInternal::Held(o)) continue;
      // 3. Move on by the frame's real time at the source's pitch; wrap or end at the clip's end.
      double rate = v.clip->frequency();
      v.position += dt * std::clamp(double(o.pitch), 0.0, double(kMaxPitch)) * rate;
      double end = v.clip->samples();
      if (v.position + kEndEpsilonSeconds * rate < end) continue;
      if (!v.oneShot && o.loop && end > 0) {
        v.position = std::max(0.0, v.position - end);
        if (v.position >= end) v.position = std::fmod(v.position, end);
      } else {
        FinishVoice(v, true);
      }
    }
  }
  if (s.output == AudioOutput::Loopback) RenderLoopback(dt);
}

void Audio::Apply() {
  auto& s = S();
  if (!HasDevice()) return;
  Ears ears = CurrentEars();
  for (Voice& v : s.voices) {
    if (v.use == Voice::Use::Tail) {
      ALint state = AL_STOPPED;
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      if (state != AL_PLAYING) FreeVoice(v);
    } else if (v.use == Voice::Use::Playing) {
      ApplyVoice(v, ears);
    }
  }
}

}  // namespace engine
