#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"

using namespace engine;

// Each case starts from a closed output that is not silenced, whatever ran before it in the process.
namespace {

constexpr float kDt = 1.0f / 60.0f;

AudioSource* PlayingSource(float seconds) {
  auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
  s->clip = AudioClip::Create("clip", int(seconds * 22050), 1, 22050);
  s->Play();
  return s;
}

// The limit of 1000 frames ends the wait for a source that never stops, and the caller's
// comparison then fails.
int FramesUntilStopped(AudioSource* s) {
  int n = 0;
  while (s->isPlaying() && n < 1000) {
    Engine::Frame(kDt);
    ++n;
  }
  return n;
}

void Fresh() {
  Engine::Reset();
  Audio::Close();
  Audio::SetSilent(false);
}

TEST(AudioDevice, TheFirstPlayOpensTheDefaultDevice) {
  Fresh();
  ASSERT_STREQ(std::getenv("ALSOFT_DRIVERS"), "null") << "the tests run OpenAL on its null output";
  EXPECT_EQ(Audio::output(), AudioOutput::Closed);
  AudioSource* s = PlayingSource(0.5f);
  EXPECT_EQ(Audio::output(), AudioOutput::Device);
  EXPECT_STREQ(Audio::outputName(), "device");
  EXPECT_FALSE(Audio::deviceName().empty());
  EXPECT_EQ(FramesUntilStopped(s), 30);
}

TEST(AudioDevice, WithoutASoundCardSoundGoesToTheLoopbackOutput) {
  // OpenAL reads its driver list once per process: this case runs in a fresh copy of the program.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);  // what a machine without sound looks like to OpenAL
        Fresh();
        LogCapture log;
        AudioSource* s = PlayingSource(0.5f);
        bool ok = Audio::output() == AudioOutput::Loopback &&
                  log.Contains("Audio: no sound device; sound goes to a loopback output nobody hears") &&
                  FramesUntilStopped(s) == 30;
        std::fprintf(stderr, ok ? "loopback ok\n" : "loopback wrong\n");
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "loopback ok");
}

TEST(AudioDevice, SilentRunsOpenNothingAndKeepTheSameTiming) {
  Fresh();
  Audio::SetSilent(true);
  AudioSource* s = PlayingSource(0.5f);
  EXPECT_EQ(Audio::Open(), AudioOutput::Silent);
  EXPECT_TRUE(Audio::deviceName().empty());
  EXPECT_EQ(FramesUntilStopped(s), 30);
}

TEST(AudioDevice, SoundGoesOnAcrossClosingAndReopeningTheOutput) {
  Fresh();
  AudioSource* s = PlayingSource(0.5f);
  s->PlayOneShot(AudioClip::Create("shot", 22050, 2, 22050));
  ASSERT_EQ(Audio::output(), AudioOutput::Device);
  for (int i = 0; i < 10; ++i) Engine::Frame(kDt);
  Audio::SetSilent(true);
  EXPECT_EQ(Audio::output(), AudioOutput::Silent);
  for (int i = 0; i < 10; ++i) Engine::Frame(kDt);
  Audio::SetSilent(false);
  EXPECT_EQ(Audio::Open(), AudioOutput::Device);
  EXPECT_EQ(Audio::activeVoices(), 2);
  EXPECT_EQ(FramesUntilStopped(s), 40);  // the stereo one-shot is a second long
  Audio::Close();
  EXPECT_EQ(Audio::output(), AudioOutput::Closed);
}

TEST(AudioDevice, ClipsCanGoAwayOrReloadWhileTheDeviceHoldsTheirSamples) {
  Fresh();
  AudioSource* s = PlayingSource(1.0f);
  ASSERT_EQ(Audio::output(), AudioOutput::Device);
  Engine::Frame(kDt);

  // Reloading a playing clip ends its play; the new samples play next time.
  std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                              1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0,
                              'd', 'a', 't', 'a', 4, 0, 0, 0, 1, 0, 2, 0};
  std::string error;
  ASSERT_TRUE(s->clip->LoadFromMemory(wav.data(), wav.size(), error)) << error;
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_TRUE(s->isPlaying());

  // The last owner letting go of a clip that played frees its device copy.
  s->Stop();
  s->clip.reset();
  Engine::Frame(kDt);
  AudioSource* t = PlayingSource(0.25f);
  EXPECT_EQ(FramesUntilStopped(t), 15);
}

}  // namespace
