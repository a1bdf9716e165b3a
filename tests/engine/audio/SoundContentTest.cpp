/*
 * Loads each shipped sound from the source tree through AudioClip and checks its format, length
 * and size on disk, then checks that the music can wrap from its end to its start.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioClip.h"

using namespace engine;

namespace {

const std::string kSounds = std::string(BRAWLER_SOURCE_DIR) + "/content/sounds/";

// The names the game plays by (code and authored fields), as tools/sfxgen writes them.
const char* const kNames[] = {"FootStep", "DefendHit", "Drop",   "EnemyGroundPunchHit", "EnemyDeath", "ButtonStart",
                              "Music",    "PunchHit",  "KickHit", "Whoosh", "Hurt", "Jump", "Land", "Break",
                              "Pickup",   "Coin"};

TEST(SoundContent, EveryShippedSoundLoadsAsShortMonoAtTwentyTwoKilohertz) {
  uintmax_t total = 0;
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    std::string file = kSounds + name + ".wav";
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(clip.LoadFromFile(file, error)) << error;
    EXPECT_EQ(clip.name, name);
    EXPECT_EQ(clip.channels(), 1);
    EXPECT_EQ(clip.frequency(), 22050);
    EXPECT_GT(clip.length(), 0.05f);
    EXPECT_LT(clip.length(), std::string(name) == "Music" ? 16.0f : 1.5f);
    uintmax_t bytes = std::filesystem::file_size(file);
    // A plain WAV header takes 44 bytes and a mono 16-bit sample takes 2, so one second at 22050
    // Hz must be 44 + 44100 = 44144 bytes. An extra chunk in the file breaks the equality.
    EXPECT_EQ(bytes, 44u + uintmax_t(clip.samples()) * 2u) << "16-bit samples in a plain header";
    total += bytes;
  }
  EXPECT_LT(total, 2u * 1024u * 1024u) << "the sound set stays small enough to commit";
}

TEST(SoundContent, TheMusicLoopHasNoSeam) {
  AudioClip music;
  std::string error;
  ASSERT_TRUE(music.LoadFromFile(kSounds + "Music.wav", error)) << error;
  const auto& x = music.pcm();
  ASSERT_GT(x.size(), 1000u);
  // Going from the last sample back to the first must be a step like its neighbours.
  int widest = 0;
  // The widest of the 63 steps at each end is the yardstick for the wrap. The size check above
  // keeps x.size() - i - 1 in range.
  for (size_t i = 1; i < 64; ++i) {
    widest = std::max(widest, std::abs(x[i] - x[i - 1]));
    widest = std::max(widest, std::abs(x[x.size() - i] - x[x.size() - i - 1]));
  }
  EXPECT_LE(std::abs(x.back() - x.front()), widest);
}

}  // namespace
