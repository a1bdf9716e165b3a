/*
 * Builds each sound as a mono float Wave at 22050 Hz by layering tones and noise, filtering the
 * layers and mixing them into one buffer. A recipe creates its own Synth with a fixed seed, so
 * recipes can run in any order and repeat exactly. Within a recipe, random draws advance one
 * shared state, so adding or reordering them changes what follows. Effects end in Done for edge
 * fades and a common peak, while the music loop finishes itself. Callers look a recipe up by name
 * through Find or walk All, then call its make pointer to synthesize the sound.
 */
#include "Recipes.h"

#include <cmath>

#include "Synth.h"

namespace sfxgen {
namespace {

constexpr int R = Recipes::kRate;
constexpr float kPeak = 0.89f;  // -1 dBFS

// Finishes an effect: gentle edges, the same loudness for all.
Wave Done(Wave w) {
  // Fading comes first because it can lower the loudest sample when that lies in the first
  // millisecond; normalizing afterwards still lands exactly on kPeak.
  w.FadeEdges(0.001, 0.01);
  w.Normalize(kPeak);
  return w;
}

// A body blow: a filtered noise smack over a falling sine thump.
Wave Blow(Synth& s, double seconds, double smackHz, double thumpFrom, double thumpTo, double thumpDecay,
          float drive) {
  Wave w = s.Tone(Shape::Sine, thumpFrom, thumpTo, seconds, {0.001, 0.0, thumpDecay});
  Wave smack = s.Noise(seconds, {0.0005, 0.0, 0.035});
  Synth::Filter(smack, Pass::Band, smackHz, smackHz * 0.5, 0.9);
  w.Mix(smack, 0, 1.4f);
  // Saturating after the mix squashes smack and thump together. The level it leaves does not
  // matter, since callers pass the result to Done; drive only sets how rough the blow sounds.
  w.Saturate(drive);
  return w;
}

Wave FootStep() {
  Synth s(R, 11);
  Wave w = s.Noise(0.14, {0.001, 0.0, 0.03});
  Synth::Filter(w, Pass::Low, 1200, 500);
  w.Mix(s.Tone(Shape::Sine, 95, 50, 0.14, {0.001, 0.0, 0.035}), 0, 0.7f);
  return Done(w);
}

// Built like FootStep, but longer, with lower cutoffs and the thump at full gain, so it sounds
// heavier.
Wave Land() {
  Synth s(R, 12);
  Wave w = s.Noise(0.2, {0.001, 0.0, 0.05});
  Synth::Filter(w, Pass::Low, 900, 300);
  w.Mix(s.Tone(Shape::Sine, 85, 38, 0.2, {0.001, 0.0, 0.06}), 0, 1.0f);
  return Done(w);
}

Wave DefendHit() {
  Synth s(R, 21);
  Wave w(R, 0.35);
  const double partials[] = {620, 1340, 2250, 3470};
  const double decays[] = {0.14, 0.10, 0.07, 0.05};
  // Higher partials are quieter and die sooner: gains run 0.5, 0.25, 0.17, 0.125. The frequencies
  // are not whole multiples of 620, which makes the ring metallic rather than a musical note.
  for (int i = 0; i < 4; ++i)
    w.Mix(s.Tone(Shape::Sine, partials[i], partials[i] * 0.99, 0.35, {0.0005, 0.0, decays[i]}), 0, 0.5f / (i + 1));
  Wave strike = s.Noise(0.05, {0.0003, 0.0, 0.008});
  Synth::Filter(strike, Pass::High, 2000, 2000);
  w.Mix(strike, 0, 0.8f);
  return Done(w);
}

Wave Drop() {
  Synth s(R, 31);
  Wave w(R, 0.55);
  for (int bounce = 0; bounce < 2; ++bounce) {
    Wave thud = s.Tone(Shape::Sine, 110, 36, 0.35, {0.001, 0.0, 0.12});
    Wave dust = s.Noise(0.35, {0.001, 0.0, 0.08});
    Synth::Filter(dust, Pass::Low, 600, 200);
    thud.Mix(dust, 0, 0.9f);
    // The buffer must hold the second bounce, as MixAt cuts whatever runs past the end: 0.17 +
    // 0.35 = 0.52 s fits in 0.55 s.
    w.MixAt(thud, bounce * 0.17, bounce ? 0.4f : 1.0f);
  }
  w.Saturate(1.5f);
  return Done(w);
}

Wave PunchHit() {
  Synth s(R, 41);
  return Done(Blow(s, 0.2, 1600, 180, 60, 0.06, 2.0f));
}

Wave KickHit() {
  Synth s(R, 42);
  return Done(Blow(s, 0.28, 1100, 130, 40, 0.1, 2.5f));
}

Wave EnemyGroundPunchHit() {
  Synth s(R, 43);
  Wave w = Blow(s, 0.32, 900, 140, 38, 0.12, 3.0f);
  Wave floor = s.Noise(0.32, {0.002, 0.0, 0.06});
  Synth::Filter(floor, Pass::Low, 500, 150);
  // Added after Blow has saturated its own layers, so this rumble stays undistorted.
  w.Mix(floor, 0, 0.6f);
  return Done(w);
}

Wave Hurt() {
  Synth s(R, 51);
  Wave voice = s.Tone(Shape::Saw, 230, 150, 0.35, {0.02, 0.03, 0.1}, 9.0, 0.03);
  // Filter works in place, so each formant needs its own copy of the unfiltered voice.
  Wave a = voice, b = voice;
  Synth::Filter(a, Pass::Band, 750, 650, 4.0);  // two formants: an "uh"
  Synth::Filter(b, Pass::Band, 1250, 1100, 5.0);
  a.Mix(b, 0, 0.7f);
  return Done(a);
}

Wave EnemyDeath() {
  Synth s(R, 52);
  Wave voice = s.Tone(Shape::Saw, 320, 70, 0.9, {0.01, 0.1, 0.3}, 7.0, 0.05);
  Synth::Filter(voice, Pass::Low, 3000, 350, 1.5);
  Wave breath = s.Noise(0.9, {0.05, 0.1, 0.25});
  Synth::Filter(breath, Pass::Band, 1500, 600, 1.0);
  voice.Mix(breath, 0, 0.3f);
  return Done(voice);
}

Wave Whoosh() {
  Synth s(R, 61);
  // With no attack and a 1 s decay the noise is nearly level over 0.4 s; the loop below gives it
  // its real shape, zero at the start and full at the middle.
  Wave up = s.Noise(0.4, {0.0, 0.0, 1.0});
  Wave w(R, 0.4);
  for (size_t i = 0; i < w.size(); ++i) {  // rises and falls like a swing passing by
    double t = double(i) / w.size();
    w[i] = up[i] * float(std::pow(std::sin(3.14159265 * t), 2.0));
  }
  // Copied before w is filtered, so both sweeps work on the same noise.
  Wave lo = w;
  Synth::Filter(w, Pass::Band, 500, 2600, 2.0);
  Synth::Filter(lo, Pass::Band, 2600, 600, 2.0);
  for (size_t i = 0; i < w.size(); ++i) {
    double t = double(i) / w.size();
    // Crossfades from the rising sweep to the falling one. Both pass roughly 1.2 kHz at the
    // midpoint, so the brightness climbs to there and then drops without a jump.
    w[i] = float(w[i] * (1.0 - t) + lo[i] * t);
  }
  return Done(w);
}

Wave Jump() {
  Synth s(R, 71);
  Wave w = s.Tone(Shape::Square, 280, 720, 0.22, {0.002, 0.02, 0.07});
  Synth::Filter(w, Pass::Low, 4000, 2500);
  return Done(w);
}

Wave Break() {
  Synth s(R, 81);
  Wave w(R, 0.7);
  Wave crack = s.Noise(0.2, {0.0003, 0.0, 0.04});
  Synth::Filter(crack, Pass::High, 1500, 800);
  w.Mix(crack, 0, 1.0f);
  w.Mix(s.Tone(Shape::Sine, 120, 45, 0.3, {0.001, 0.0, 0.08}), 0, 0.8f);
  for (int i = 0; i < 14; ++i) {  // pieces landing
    // Random() * 0.5 + 0.5 maps [-1, 1] to [0, 1], so pieces start between 0.04 and 0.54 s and the
    // latest ends by 0.59 s, inside the 0.7 s buffer. Later pieces are quieter.
    double at = 0.04 + (s.Random() * 0.5 + 0.5) * 0.5;
    double hz = 2500 + (s.Random() * 0.5 + 0.5) * 3500;
    Wave piece = s.Noise(0.05, {0.0003, 0.0, 0.006 + 0.004 * (s.Random() * 0.5 + 0.5)});
    Synth::Filter(piece, Pass::Band, hz, hz, 3.0);
    w.MixAt(piece, at, float(0.9 * (1.0 - at)));
  }
  return Done(w);
}

// Plays notes back to back; both arrays must hold count entries. The last note rings for an extra
// tail seconds. For Coin, the second note starts at 0.08 s and lasts 0.05 + 0.3 s, ending exactly
// at the 0.43 s total.
Wave Notes(uint32_t seed, const double* hz, const double* lengths, int count, Shape shape, double tail) {
  Synth s(R, seed);
  double total = tail;
  for (int i = 0; i < count; ++i) total += lengths[i];
  Wave w(R, total);
  double at = 0.0;
  for (int i = 0; i < count; ++i) {
    bool last = i == count - 1;
    double len = lengths[i] + (last ? tail : 0.0);
    Wave n = s.Tone(shape, hz[i], hz[i], len, {0.003, lengths[i] * 0.6, last ? tail * 0.35 : 0.03});
    // A sine an octave up that fades quickly, brightening only the start of each note.
    n.Mix(s.Tone(Shape::Sine, hz[i] * 2, hz[i] * 2, len, {0.003, 0.0, 0.05}), 0, 0.25f);
    w.MixAt(n, at);
    at += lengths[i];
  }
  Synth::Filter(w, Pass::Low, 5000, 5000);
  return Done(w);
}

Wave ButtonStart() {
  const double hz[] = {660, 990};
  const double len[] = {0.09, 0.1};
  return Notes(91, hz, len, 2, Shape::Square, 0.2);
}

Wave Pickup() {
  const double hz[] = {1046.5, 1318.5, 1568.0};
  const double len[] = {0.06, 0.06, 0.06};
  return Notes(92, hz, len, 3, Shape::Triangle, 0.12);
}

Wave Coin() {
  const double hz[] = {987.8, 1318.5};
  const double len[] = {0.08, 0.05};
  return Notes(93, hz, len, 2, Shape::Square, 0.3);
}

// Wood splintering: a dry knock, then cracks and a few light pieces (crates).
Wave BreakWood() {
  Synth s(R, 82);
  Wave w(R, 0.6);
  Wave knock = s.Tone(Shape::Triangle, 320, 180, 0.12, {0.0005, 0.0, 0.03});
  Synth::Filter(knock, Pass::Band, 700, 500, 1.5);
  w.Mix(knock, 0, 1.0f);
  for (int i = 0; i < 6; ++i) {  // splinters
    // The random shift of up to 20 ms is smaller than the 25 ms spacing, so splinters keep their
    // order while falling unevenly.
    double at = 0.01 + 0.025 * i + (s.Random() * 0.5 + 0.5) * 0.02;
    Wave crack = s.Noise(0.06, {0.0003, 0.0, 0.012});
    Synth::Filter(crack, Pass::Band, 1800 + 300 * i, 1200 + 200 * i, 2.0);
    w.MixAt(crack, at, float(0.9 - 0.1 * i));
  }
  for (int i = 0; i < 5; ++i) {  // pieces landing
    double at = 0.2 + (s.Random() * 0.5 + 0.5) * 0.3;
    Wave piece = s.Tone(Shape::Triangle, 500 + 400 * (s.Random() * 0.5 + 0.5), 300, 0.05, {0.0005, 0.0, 0.012});
    w.MixAt(piece, at, 0.35f);
  }
  return Done(w);
}

// A metal pipe snapping: a ringing clang and a short crack.
Wave WeaponBreak() {
  Synth s(R, 83);
  Wave w(R, 0.7);
  const double partials[] = {410, 1130, 1870, 2950};
  for (int i = 0; i < 4; ++i)
    w.Mix(s.Tone(Shape::Sine, partials[i], partials[i] * 0.97, 0.7, {0.0005, 0.0, 0.18 / (i + 1)}), 0, 0.6f / (i + 1));
  Wave crack = s.Noise(0.15, {0.0003, 0.0, 0.03});
  Synth::Filter(crack, Pass::High, 2500, 1200);
  w.Mix(crack, 0, 0.9f);
  w.Mix(s.Tone(Shape::Sine, 140, 60, 0.2, {0.001, 0.0, 0.05}), 0, 0.6f);
  w.Saturate(1.4f);
  return Done(w);
}

Wave PickupHealth() {  // a warm rising chime
  const double hz[] = {523.3, 659.3, 784.0, 1046.5};
  const double len[] = {0.07, 0.07, 0.07, 0.07};
  return Notes(94, hz, len, 4, Shape::Sine, 0.25);
}

Wave PickupWeapon() {  // a grab and a metallic ring
  Synth s(R, 95);
  Wave w(R, 0.45);
  Wave grab = s.Noise(0.06, {0.001, 0.0, 0.015});
  Synth::Filter(grab, Pass::Low, 1500, 800);
  w.Mix(grab, 0, 0.8f);
  w.MixAt(s.Tone(Shape::Sine, 880, 870, 0.4, {0.001, 0.0, 0.12}), 0.04, 0.6f);
  w.MixAt(s.Tone(Shape::Sine, 2290, 2270, 0.3, {0.001, 0.0, 0.06}), 0.04, 0.3f);
  return Done(w);
}

Wave Pointer() {  // a soft tick of the onward pointer
  const double hz[] = {1175, 1568};
  const double len[] = {0.05, 0.05};
  Wave w = Notes(96, hz, len, 2, Shape::Sine, 0.08);
  // Replaces the kPeak level set inside Notes, leaving this tick about 5 dB below the other
  // effects.
  w.Normalize(0.5f);
  return w;
}

Wave ButtonSelect() {  // the menu's cursor moving
  Synth s(R, 97);
  Wave w = s.Tone(Shape::Triangle, 1400, 1400, 0.05, {0.001, 0.0, 0.015});
  return Done(w);
}

Wave ButtonPress() {  // a firm click
  Synth s(R, 98);
  Wave w = s.Tone(Shape::Square, 700, 500, 0.08, {0.001, 0.0, 0.02});
  Synth::Filter(w, Pass::Low, 3000, 2000);
  Wave click = s.Noise(0.02, {0.0002, 0.0, 0.004});
  // Mixed in after the low-pass so that the click keeps its high frequencies.
  w.Mix(click, 0, 0.6f);
  return Done(w);
}

Wave Refuse() {  // two low buzzes: not possible
  const double hz[] = {196, 147};
  const double len[] = {0.1, 0.12};
  return Notes(99, hz, len, 2, Shape::Square, 0.1);
}

// Drum and bass at 174 BPM, eight bars in A minor; every voice is mixed with wrap-around, so
// tails ringing past the end sound at the start and the loop has no seam.
Wave Music() {
  Synth s(R, 101);
  constexpr int kBars = 8, kSteps = 16;
  const double step = 60.0 / 174.0 / 4.0;  // a sixteenth
  const double sps = step * R;
  Wave loop = Wave::OfSamples(R, size_t(std::lround(kBars * kSteps * sps)));
  // Rounds each position from the start of the loop. A step is about 1900.86 samples, so adding up
  // rounded steps of 1901 would drift 18 samples over the 128 steps.
  auto at = [&](int bar, double st) { return size_t(std::lround((bar * kSteps + st) * sps)); };

  Wave kick = s.Kick(0.35), snare = s.Snare(0.25), ghost = s.Snare(0.12);
  Wave hat = s.Hat(0.05), openHat = s.Hat(0.2);
  for (int bar = 0; bar < kBars; ++bar) {
    bool turn = bar % 4 == 3;  // every fourth bar varies
    for (int st : {0, 10}) loop.Mix(kick, at(bar, st), 0.95f, true);
    if (turn) loop.Mix(kick, at(bar, 7), 0.7f, true);
    for (int st : {4, 12}) loop.Mix(snare, at(bar, st), 0.75f, true);
    // In turn bars the extra kick takes step 7, so the ghost snare moves to step 15.
    loop.Mix(ghost, at(bar, turn ? 15 : 7), 0.25f, true);
    for (int st = 0; st < kSteps; ++st) {
      if (turn && st == 14) {
        loop.Mix(openHat, at(bar, st), 0.22f, true);
        continue;
      }
      loop.Mix(hat, at(bar, st), st % 2 == 0 ? 0.22f : 0.1f, true);
    }
  }

  // Bass: a root per two bars (A, F, C, G), rhythm syncopated against the kick.
  const double roots[] = {55.0, 43.65, 65.41, 49.0};
  // Step and length count sixteenths; octave multiplies the root frequency, so 1.5 is a fifth
  // above it: 55 Hz becomes 82.5 Hz.
  struct Note {
    double step, length, octave;
  } const riff[] = {{0, 5.5, 1}, {6, 1.5, 2}, {10, 3.5, 1}, {14, 1.5, 1.5}};
  for (int bar = 0; bar < kBars; ++bar) {
    // Integer division keeps one root for two bars, so roots needs kBars / 2 entries; raising
    // kBars alone would read past its end.
    double root = roots[bar / 2];
    for (const Note& n : riff) {
      double hz = root * n.octave;
      // The hold covers the written length and the extra 0.03 s leaves room for the fall. The
      // first note thus ends near step 5.85, before the next at 6, so bass notes do not overlap.
      Wave note = s.Bass(hz, n.length * step + 0.03, 380.0 + 120.0 * (bar % 2), {0.004, n.length * step, 0.01});
      loop.Mix(note, at(bar, n.step), 0.5f, true);
    }
  }
  // Done is not used here because its edge fades would make an audible dip each time the loop
  // restarts.
  loop.Saturate(1.2f);
  loop.Normalize(kPeak);
  return loop;
}

}  // namespace

// The table is built on the first call and lives until the program exits. It holds function
// pointers, so no sound is synthesized until make is called.
const std::vector<Recipes::Recipe>& Recipes::All() {
  static const std::vector<Recipe> all = {
      {"FootStep", FootStep},   {"DefendHit", DefendHit}, {"Drop", Drop},
      {"EnemyGroundPunchHit", EnemyGroundPunchHit},       {"EnemyDeath", EnemyDeath},
      {"ButtonStart", ButtonStart}, {"Music", Music},     {"PunchHit", PunchHit},
      {"KickHit", KickHit},     {"Whoosh", Whoosh},       {"Hurt", Hurt},
      {"Jump", Jump},           {"Land", Land},           {"Break", Break},
      {"Pickup", Pickup},       {"Coin", Coin},           {"BreakWood", BreakWood},
      {"WeaponBreak", WeaponBreak}, {"PickupHealth", PickupHealth}, {"PickupWeapon", PickupWeapon},
      {"Pointer", Pointer},     {"ButtonSelect", ButtonSelect}, {"ButtonPress", ButtonPress},
      {"Refuse", Refuse},
  };
  return all;
}

// Matches the whole name, case included, and returns nullptr for an unknown one. The pointer
// refers into the static table, so it stays valid and must not be freed.
const Recipes::Recipe* Recipes::Find(std::string_view name) {
  for (const Recipe& r : All())
    if (name == r.name) return &r;
  return nullptr;
}

}  // namespace sfxgen
