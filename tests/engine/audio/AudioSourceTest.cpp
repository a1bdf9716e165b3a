/*
 * Drives audio sources, the listener and the mixer groups frame by frame and checks play state,
 * clip position, voice counts and computed loudness. The Playback cases run once per output kind
 * and expect the same frame counts on each, with Engine::Frame moving the sound forward by a fixed
 * step. The Mixing cases stay silent and read outputVolume(), the product of source, group, master
 * and distance. The output, the silent flag, the group volumes and the listener settings are
 * static and outlive a case, so the fixtures set them up first and put them back afterwards.
 */
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace engine {
// Test names and failure messages show the output by name.
void PrintTo(AudioOutput o, std::ostream* os) {
  *os << (o == AudioOutput::Device ? "NullDevice" : o == AudioOutput::Loopback ? "Loopback" : "Silent");
}
}  // namespace engine

namespace {

// At this step a clip of 0.5 s at pitch 1 takes exactly 30 frames, which is where the frame counts
// below come from.
constexpr float kDt = 1.0f / 60.0f;
constexpr int kRate = 22050;

// Adding a half rounds to the nearest sample instead of cutting off: 0.25 s gives 5512.5 samples,
// made into 5513.
std::shared_ptr<AudioClip> Clip(float seconds, const char* name = "clip") {
  return AudioClip::Create(name, int(seconds * kRate + 0.5f), 1, kRate);
}

// The object is moved before the source is added, so the source starts out in its final place.
AudioSource* MakeSource(const char* name, Vector3 at = Vec3::zero) {
  auto* go = GameObject::Create(name);
  go->transform()->SetPosition(at);
  return go->AddComponent<AudioSource>();
}

void Frames(int n) {
  for (int i = 0; i < n; ++i) Engine::Frame(kDt);
}

// Frames until the source stops (at most `limit`).
int FramesUntilStopped(AudioSource* s, int limit = 1000) {
  int n = 0;
  // The limit keeps a source that never stops from hanging the run; the count then comes back as
  // `limit` and fails the caller's comparison. The frame on which the source stops is counted, and
  // a source that is already stopped gives 0.
  while (s->isPlaying() && n < limit) {
    Engine::Frame(kDt);
    ++n;
  }
  return n;
}

// ---------------------------------------------------------------- timing, on every output

// The same game on a sound card's stand-in (the null device), the loopback output and no output.
class Playback : public ::testing::TestWithParam<AudioOutput> {
protected:
  void SetUp() override {
    Engine::Reset();
    // An output left open by an earlier case is closed, and the silent flag is set to match,
    // before the wanted kind is asked for.
    Audio::Close();
    Audio::SetSilent(GetParam() == AudioOutput::Silent);
    // A fatal failure here skips the test body, so a case never runs against a different output
    // than the one it is named after. TearDown still runs.
    ASSERT_EQ(Audio::Open(GetParam()), GetParam());
  }
  void TearDown() override {
    Engine::Reset();
    Audio::Close();
    Audio::SetSilent(false);
  }
};

// The frame count is 0.5 s / pitch * 60, so pitch 2 gives 15 and pitch 0.5 gives 60. time() counts
// seconds of the clip, not of the clock, so it grows by kDt * pitch per frame.
TEST_P(Playback, AClipPlaysForItsLengthOverThePitchThenStops) {
  struct Case {
    float pitch;
    int frames;  // 0.5 s at 1/60 s per frame
  } cases[] = {{1.0f, 30}, {2.0f, 15}, {0.5f, 60}};
  auto clip = Clip(0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    AudioSource* s = MakeSource("speaker");
    s->clip = clip;
    s->pitch = c.pitch;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Frames(c.frames / 3);
    EXPECT_NEAR(s->time(), c.frames / 3 * kDt * c.pitch, 1e-4);
    // Runs up to one frame before the end, so the stop is pinned to a single frame. For pitch 1
    // the steps are 10, 19 and 1, which add up to 30.
    Frames(c.frames - c.frames / 3 - 1);
    EXPECT_TRUE(s->isPlaying()) << "stopped a frame early";
    Frames(1);
    EXPECT_FALSE(s->isPlaying()) << "still playing after its length";
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(Audio::activeVoices(), 0);
    World::Destroy(s->gameObject());
    Frames(1);
  }
}

TEST_P(Playback, ALoopGoesOnUntilLoopIsSwitchedOff) {
  AudioSource* s = MakeSource("music");
  s->clip = Clip(0.5f);
  s->loop = true;
  s->Play();
  // 45 frames are 0.75 s: one full pass of the 0.5 s clip and 0.25 s of the second. The 0.25 s
  // left after loop goes off are the 15 frames expected below.
  Frames(45);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.25f, 1e-4);
  s->loop = false;  // finishes the pass it is in
  EXPECT_EQ(FramesUntilStopped(s), 15);
}

TEST_P(Playback, OneShotsOverlapEachOtherAndTheClip) {
  AudioSource* s = MakeSource("fighter");
  s->clip = Clip(1.0f, "theme");
  s->Play();
  // 0.25 s is 15 frames. The first hit ends on frame 15, and the two started after frame 5 end on
  // frame 20, so the voices go from 4 to 3 to 1 with the theme left.
  auto hit = Clip(0.25f, "hit");
  s->PlayOneShot(hit);
  Frames(5);
  s->PlayOneShot(hit, 0.5f);
  s->PlayOneShot(hit);
  EXPECT_EQ(Audio::activeVoices(), 4);
  Frames(10);  // the first one-shot ends on frame 15
  EXPECT_EQ(Audio::activeVoices(), 3);
  Frames(5);
  EXPECT_EQ(Audio::activeVoices(), 1);
  EXPECT_EQ(s->clip->name, "theme");
  EXPECT_NEAR(s->time(), 20 * kDt, 1e-4) << "one-shots must not disturb the clip";
  EXPECT_EQ(FramesUntilStopped(s), 40);

  // A source playing nothing but one-shots is playing until the last one ends.
  AudioSource* voice = MakeSource("voice");
  voice->PlayOneShot(hit);
  // The second hit starts while the first still has 8 frames to go, so the source stops 15 frames
  // after the second start, not when the first one ends.
  Frames(7);
  voice->PlayOneShot(hit);
  EXPECT_EQ(FramesUntilStopped(voice), 15);
}

TEST_P(Playback, WhenEveryVoiceIsBusyTheOldestOneShotGivesWay) {
  AudioSource* crowd = MakeSource("crowd");
  auto hit = Clip(1.0f, "hit");
  // Asks for six more one-shots than there are voices; the count must stay at kVoices.
  for (int i = 0; i < Audio::kVoices + 6; ++i) crowd->PlayOneShot(hit);
  EXPECT_EQ(Audio::activeVoices(), Audio::kVoices);

  // Clips take voices from one-shots too; when only clips are left, a new one is refused once.
  std::vector<AudioSource*> speakers;
  LogCapture log;
  // The first kVoices clips each push out a one-shot, which leaves the crowd with nothing playing.
  // The last two, at index kVoices and kVoices + 1, find only clips and are refused, yet one
  // warning is expected for both.
  for (int i = 0; i < Audio::kVoices + 2; ++i) {
    AudioSource* s = MakeSource("speaker");
    s->clip = Clip(1.0f, "long");
    s->Play();
    speakers.push_back(s);
  }
  EXPECT_EQ(Audio::activeVoices(), Audio::kVoices);
  EXPECT_FALSE(crowd->isPlaying());
  EXPECT_TRUE(speakers[Audio::kVoices - 1]->isPlaying());
  EXPECT_FALSE(speakers[Audio::kVoices]->isPlaying());
  EXPECT_EQ(log.Count(LogLevel::Warning, "voices hold clips; 'long' on 'speaker' was not played"), 1);

  // Freed voices serve again.
  speakers[0]->Stop();
  // This source was refused above; with one voice given back, the same call now succeeds.
  speakers[Audio::kVoices]->Play();
  EXPECT_TRUE(speakers[Audio::kVoices]->isPlaying());
}

TEST_P(Playback, PauseHoldsThePlaceAndUnPauseGoesOn) {
  AudioSource* s = MakeSource("speaker");
  s->clip = Clip(0.5f);
  s->Play();
  s->PlayOneShot(Clip(0.5f, "shot"));
  Frames(10);
  // Pause holds the clip and the one-shot together. The 20 frames that follow do not count, so
  // both voices still have 30 - 10 = 20 frames left after UnPause.
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  Frames(20);
  EXPECT_NEAR(s->time(), 10 * kDt, 1e-4);
  EXPECT_EQ(Audio::activeVoices(), 2) << "paused voices are kept";
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(FramesUntilStopped(s), 20);
}

TEST_P(Playback, StopEndsTheClipAndEveryOneShot) {
  AudioSource* s = MakeSource("speaker");
  s->clip = Clip(0.5f);
  s->Play();
  s->PlayOneShot(Clip(0.5f, "shot"));
  s->PlayOneShot(Clip(0.5f, "shot"));
  Frames(3);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Audio::activeVoices(), 0);
  Frames(3);
  EXPECT_FALSE(s->isPlaying());
}

TEST_P(Playback, TheSourceGoingAwayStopsItsSound) {
  auto clip = Clip(1.0f);
  AudioSource* destroyed = MakeSource("destroyed");
  AudioSource* disabled = MakeSource("disabled");
  AudioSource* inactive = MakeSource("inactive");
  // Each source holds two voices, its clip and a one-shot of that same clip, which makes six. The
  // three are then taken away in different ways: destroyed, disabled, and made inactive through
  // the object.
  for (AudioSource* s : {destroyed, disabled, inactive}) {
    s->clip = clip;
    s->Play();
    s->PlayOneShot(clip);
  }
  EXPECT_EQ(Audio::activeVoices(), 6);
  World::Destroy(destroyed->gameObject());
  disabled->SetEnabled(false);
  inactive->gameObject()->SetActive(false);
  Frames(1);
  EXPECT_EQ(Audio::activeVoices(), 0);

  // With playOnAwake, switching back on plays the clip again from the start.
  inactive->gameObject()->SetActive(true);
  EXPECT_TRUE(inactive->isPlaying());
  EXPECT_EQ(inactive->time(), 0.0f);
  // playOnAwake has to be cleared before the source is enabled, because enabling is what starts
  // the clip. The `inactive` source kept the default and did start again.
  disabled->playOnAwake = false;
  disabled->SetEnabled(true);
  EXPECT_FALSE(disabled->isPlaying());

  // A world wiped without callbacks leaves no voice behind.
  World::Reset();
  EXPECT_EQ(Audio::activeVoices(), 0);
  Frames(2);
}

TEST_P(Playback, ANewClipEndsThePlayOfTheOldOne) {
  AudioSource* s = MakeSource("speaker");
  s->clip = Clip(1.0f);
  s->Play();
  Frames(2);
  s->clip = Clip(1.0f, "other");
  // The clip is a field assigned directly, and the end of the old play is checked after a frame
  // has run, not at the moment of the assignment.
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_P(Playback, SoundRunsOnRealTimeNotGameTime) {
  AudioSource* s = MakeSource("speaker");
  s->clip = Clip(0.5f);
  s->Play();
  Time::timeScale = 0.0f;  // a paused game still hears its menu
  EXPECT_EQ(FramesUntilStopped(s), 30);
}

TEST_P(Playback, TheListenerPauseHoldsAllButSourcesThatIgnoreIt) {
  AudioSource* game = MakeSource("game");
  AudioSource* menu = MakeSource("menu");
  menu->ignoreListenerPause = true;
  for (AudioSource* s : {game, menu}) {
    s->clip = Clip(0.5f);
    s->Play();
  }
  // Set before the first frame, so the game source stays at 0 while the menu plays out, and then
  // still needs its full 30 frames.
  AudioListener::pause = true;
  EXPECT_EQ(FramesUntilStopped(menu), 30);
  EXPECT_EQ(game->time(), 0.0f);
  EXPECT_EQ(game->outputVolume(), 0.0f);
  AudioListener::pause = false;
  EXPECT_EQ(FramesUntilStopped(game), 30);
}

TEST_P(Playback, TheApplicationPauseHoldsAndMutesEverything) {
  AudioSource* s = MakeSource("speaker");
  s->clip = Clip(0.5f);
  s->ignoreListenerPause = true;  // does not escape the application pause
  s->Play();
  Frames(10);
  Audio::SetApplicationPaused(true);
  // 50 frames would be more than enough to finish the clip. Unlike Pause(), the application pause
  // leaves isPlaying() true and holds just the position and the volume.
  Frames(50);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 10 * kDt, 1e-4);
  EXPECT_EQ(s->outputVolume(), 0.0f);
  Audio::SetApplicationPaused(false);
  EXPECT_EQ(s->outputVolume(), 1.0f);
  EXPECT_EQ(FramesUntilStopped(s), 20);
}

TEST_P(Playback, TimeCanBeSetWhilePlayingAndBeforePlay) {
  AudioSource* s = MakeSource("speaker");
  s->clip = Clip(0.5f);
  s->Play();
  Frames(3);
  // A jump to 0.4 s leaves 0.1 s, which is 6 frames. The next SetTime comes after the source has
  // stopped, so it is kept as the starting point of the following Play().
  s->SetTime(0.4f);
  EXPECT_EQ(FramesUntilStopped(s), 6);
  s->SetTime(0.25f);
  s->Play();
  EXPECT_NEAR(s->time(), 0.25f, 1e-4);
  EXPECT_EQ(FramesUntilStopped(s), 15);
  s->Play();  // the start time was used up
  EXPECT_EQ(FramesUntilStopped(s), 30);
}

// The parameter names are taken from PrintTo above, so its strings become part of the test names.
// They must differ from each other and hold only letters, digits or underscores, as gtest demands.
INSTANTIATE_TEST_SUITE_P(Outputs, Playback,
                         ::testing::Values(AudioOutput::Device, AudioOutput::Loopback, AudioOutput::Silent),
                         ::testing::PrintToStringParamName());

// ---------------------------------------------------------------- what is heard

class Mixing : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    // Loudness is read from outputVolume(), so these cases need no sound device.
    Audio::SetSilent(true);
  }
  void TearDown() override {
    Engine::Reset();
    Audio::SetSilent(false);
    // The cases change group volumes and listener fields freely and do not restore them; putting
    // them back here also covers a case that fails halfway.
    AudioMixer::Reset();
    AudioListener::volume = 1.0f;
    AudioListener::pause = false;
  }
};

TEST_F(Mixing, VolumeMuteGroupAndMasterMultiply) {
  struct Case {
    const char* name;
    float volume;
    bool mute;
    const char* group;
    float groupVolume;
    float master;
    float expected;
  } cases[] = {
      {"full", 1.0f, false, "", 1.0f, 1.0f, 1.0f},
      {"source volume", 0.5f, false, "", 1.0f, 1.0f, 0.5f},
      {"muted", 1.0f, true, "", 1.0f, 1.0f, 0.0f},
      {"group", 0.8f, false, "Music", 0.5f, 1.0f, 0.4f},
      {"silent group", 1.0f, false, "SFX", 0.0f, 1.0f, 0.0f},
      {"master", 0.5f, false, "Music", 0.5f, 0.5f, 0.125f},
      {"out of range is clamped", 1.5f, false, "SFX", 2.0f, 1.0f, 1.0f},
  };
  // The expected value is volume * group * master, or 0 when muted: 0.5 * 0.5 * 0.5 = 0.125 for
  // the master row. In the last row 1.5 * 2.0 would be 3, but the result is held to 1. Group
  // volumes carry over from row to row, so a row that uses a group sets it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource* s = MakeSource("s");
    s->volume = c.volume;
    s->mute = c.mute;
    s->outputAudioMixerGroup = c.group;
    if (*c.group) AudioMixer::SetGroupVolume(c.group, c.groupVolume);
    AudioListener::volume = c.master;
    EXPECT_FLOAT_EQ(s->outputVolume(), c.expected);
    World::Destroy(s->gameObject());
  }
}

TEST_F(Mixing, GroupVolumeChangesReachSourcesAlreadyPlaying) {
  AudioSource* music = MakeSource("music");
  music->outputAudioMixerGroup = "Music";
  music->clip = Clip(1.0f);
  music->Play();
  EXPECT_FLOAT_EQ(music->outputVolume(), 1.0f);
  AudioMixer::SetGroupVolume("Music", 0.3f);
  EXPECT_FLOAT_EQ(music->outputVolume(), 0.3f);
  // SFX has had no volume set, so it counts as 1 and the source is back at full volume at once.
  music->outputAudioMixerGroup = "SFX";
  EXPECT_FLOAT_EQ(music->outputVolume(), 1.0f);
  AudioMixer::SetGroupVolume("SFX", 0.6f);
  // Reset puts the groups back to 1, and a volume set after it must still reach a source that was
  // playing before.
  AudioMixer::Reset();
  EXPECT_FLOAT_EQ(music->outputVolume(), 1.0f);
  AudioMixer::SetGroupVolume("SFX", 0.2f);
  EXPECT_FLOAT_EQ(music->outputVolume(), 0.2f);
}

TEST_F(Mixing, ThreeDimensionalSoundFadesWithDistanceToTheListener) {
  struct Case {
    float blend, minDistance, maxDistance, distance, expected;
  } cases[] = {
      {0.0f, 1, 500, 100, 1.0f},   // 2D: the same everywhere
      {1.0f, 4, 500, 2, 1.0f},     // inside the minimum distance
      {1.0f, 4, 500, 8, 0.5f},     // inverse distance
      {1.0f, 4, 500, 40, 0.1f},
      {1.0f, 4, 20, 100, 0.2f},    // no further fading past the maximum
      {0.5f, 4, 500, 8, 0.75f},    // half and half
  };
  auto* cam = GameObject::Create("Main Camera");
  cam->AddComponent<AudioListener>();
  // The listener is placed away from the origin, so a distance measured from the origin by mistake
  // would fail the rows.
  cam->transform()->SetPosition({10, 2, -5});
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "blend " << c.blend << " distance " << c.distance);
    AudioSource* s = MakeSource("s", cam->transform()->position() + Vector3(0, 0, c.distance));
    s->spatialBlend = c.blend;
    s->minDistance = c.minDistance;
    s->maxDistance = c.maxDistance;
    // The fade is minDistance / distance, with the distance held between minimum and maximum: 4 /
    // 8 = 0.5, and 4 / 20 = 0.2 for a source 100 away with maximum 20. The blend mixes it with
    // full volume: 0.5 * 1 + 0.5 * 0.5 = 0.75.
    EXPECT_NEAR(s->outputVolume(), c.expected, 1e-5);
    World::Destroy(s->gameObject());
  }
}

TEST_F(Mixing, TheLastEnabledListenerHears) {
  AudioSource* s = MakeSource("s", {0, 0, 20});
  s->spatialBlend = 1.0f;
  s->minDistance = 2.0f;
  EXPECT_FLOAT_EQ(s->outputVolume(), 0.1f) << "no listener: heard from the origin";

  auto* near = GameObject::Create("near");
  // The source is at z = 20 with minimum distance 2. From z = 16 it is 4 away and gives 2 / 4 =
  // 0.5; from z = -20 it is 40 away and gives 0.05.
  near->transform()->SetPosition({0, 0, 16});
  near->AddComponent<AudioListener>();
  EXPECT_EQ(AudioListener::active(), near->GetComponent<AudioListener>());
  EXPECT_FLOAT_EQ(s->outputVolume(), 0.5f);

  LogCapture log;
  auto* far = GameObject::Create("far");
  far->transform()->SetPosition({0, 0, -20});
  far->AddComponent<AudioListener>();
  EXPECT_EQ(log.Count(LogLevel::Warning, "There are 2 audio listeners enabled; sound is heard through 'far'"), 1);
  EXPECT_FLOAT_EQ(s->outputVolume(), 0.05f);

  // Switching off the newest listener hands hearing back to the earlier one, which is still
  // enabled.
  far->SetActive(false);
  EXPECT_FLOAT_EQ(s->outputVolume(), 0.5f);
  near->transform()->SetPosition({0, 0, 19});  // listeners and sources are read where they are now
  EXPECT_FLOAT_EQ(s->outputVolume(), 1.0f);
  // `far` is still inactive, so once `near` is gone there is no listener left to be active.
  World::Destroy(near);
  Frames(1);
  EXPECT_EQ(AudioListener::active(), nullptr);
}

}  // namespace
