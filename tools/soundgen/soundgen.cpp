// soundgen: synthesises every sound the game ships into 16-bit mono WAV files.
//
//   soundgen [output-dir]      (default: assets/sounds)
//
// Built by hand from the repository root:
//   g++ -O2 -std=c++20 -I. tools/soundgen/soundgen.cpp engine/audio/wav_file.cpp -o soundgen
//
// The sounds are made from sines, a few harmonics and filtered noise, with a
// fixed noise seed, so running it again gives the same bytes. Everything is kept
// soft: few high harmonics, low-passed noise, quick fades at both ends so no
// sound starts or stops with a click, and a peak of -3 dBFS.
//
// [SECTION] building blocks
// [SECTION] the sounds
// [SECTION] the music loop
// [SECTION] main
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/wav_file.h"

namespace {

// -----------------------------------------------------------------------------
// [SECTION] building blocks
// -----------------------------------------------------------------------------

constexpr int kRate = 22050;  // mono 22 kHz keeps the whole set well under a megabyte
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buffer = std::vector<double>;

Buffer Silence(double seconds) { return Buffer(static_cast<size_t>(seconds * kRate), 0.0); }

double Time(size_t i) { return static_cast<double>(i) / kRate; }

// Equal temperament from MIDI note numbers: 69 is A4 at 440 Hz.
double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// xorshift: fixed seed so the files are reproducible.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  uint32_t state_;
};

// One-pole low-pass; cutoff in Hz may change every sample.
class LowPass {
 public:
  double Run(double x, double cutoff) {
    const double a = 1.0 - std::exp(-kTwoPi * cutoff / kRate);
    y_ += a * (x - y_);
    return y_;
  }

 private:
  double y_ = 0.0;
};

// State-variable filter, band-pass output; gentle Q keeps noise airy. The
// centre is capped at an eighth of the rate, where this form stays stable.
class BandPass {
 public:
  double Run(double x, double centre, double q) {
    const double f = 2.0 * std::sin(kPi * std::min(centre, kRate / 8.0) / kRate);
    low_ += f * band_;
    const double high = x - low_ - band_ / q;
    band_ += f * high;
    return band_;
  }

 private:
  double low_ = 0.0, band_ = 0.0;
};

// A plucked or struck note. Times in seconds.
struct NoteDef {
  double start = 0.0;
  double freq = 440.0;  ///< [Hz]
  double length = 0.5;
  double level = 1.0;
  double attack = 0.005;
  double decay = 0.3;             ///< time for the level to fall to 1/e
  double release = 0.02;          ///< fade to silence at the end of `length`
  double vibrato = 0.0;           ///< depth as a share of the frequency, at 5 Hz
  std::vector<double> harmonics;  ///< levels of harmonics 2, 3, ...
  bool wrap = false;              ///< a tail past the end comes back in at the start (loops)
};

void AddNote(Buffer& out, const NoteDef& d) {
  const auto n = static_cast<size_t>(d.length * kRate);
  const auto first = static_cast<size_t>(d.start * kRate);
  double phase = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const double t = Time(i);
    const double env = std::min(1.0, t / d.attack) * std::exp(-t / d.decay) *
                       std::min(1.0, (d.length - t) / d.release);
    const double wobble = d.vibrato * std::sin(kTwoPi * 5.0 * t) * std::min(1.0, t / 0.3);
    phase += kTwoPi * d.freq * (1.0 + wobble) / kRate;
    size_t at = first + i;
    if (at >= out.size()) {
      if (!d.wrap) break;
      at %= out.size();
    }
    double tone = std::sin(phase);
    double k = 2.0;
    for (double h : d.harmonics) {
      tone += h * std::sin(phase * k);
      k += 1.0;
    }
    out[at] += d.level * env * tone;
  }
}

// Short fades at both ends, then scales the peak to `peak`.
void Finish(Buffer& b, double peak = 0.708, double fadeIn = 0.002, double fadeOut = 0.01) {
  const auto in = static_cast<size_t>(fadeIn * kRate);
  const auto out = static_cast<size_t>(fadeOut * kRate);
  for (size_t i = 0; i < in && i < b.size(); ++i) b[i] *= static_cast<double>(i) / in;
  for (size_t i = 0; i < out && i < b.size(); ++i)
    b[b.size() - 1 - i] *= static_cast<double>(i) / out;
  double max = 0.0;
  for (double s : b) max = std::max(max, std::abs(s));
  if (max > 0.0) {
    for (double& s : b) s *= peak / max;
  }
}

// -----------------------------------------------------------------------------
// [SECTION] the sounds
// -----------------------------------------------------------------------------

// A muffled pop: a falling low thump under a burst of noise whose cutoff drops
// fast, so it reads as a shot without the hiss of a real one.
Buffer Gunshot() {
  Buffer b = Silence(0.35);
  Noise noise(0x5EED01);
  LowPass lp, lp2;
  double phase = 0.0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    const double cutoff = 300.0 + 3200.0 * std::exp(-t / 0.03);
    const double crack = lp2.Run(lp.Run(noise.Next(), cutoff), cutoff) * std::exp(-t / 0.045);
    phase += kTwoPi * (55.0 + 140.0 * std::exp(-t / 0.04)) / kRate;
    const double thump = std::sin(phase) * std::exp(-t / 0.07);
    b[i] = 1.6 * crack + 0.9 * thump;
  }
  Finish(b, 0.65, 0.0005, 0.05);
  return b;
}

// Paper flicked between fingers: two soft band-passed swishes.
Buffer Banknote() {
  Buffer b = Silence(0.3);
  Noise noise(0x5EED02);
  BandPass bp;
  LowPass soften;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    auto swish = [](double t0, double t1, double at) {
      if (at < t0) return 0.0;
      const double u = at - t0;
      return std::min(1.0, u / 0.015) * std::exp(-u / t1);
    };
    const double env = swish(0.0, 0.05, t) + 0.7 * swish(0.09, 0.07, t);
    const double centre = 1300.0 + 1000.0 * std::exp(-t / 0.1);
    b[i] = soften.Run(bp.Run(noise.Next(), centre, 1.6), 3000.0) * env;
  }
  Finish(b, 0.55);
  return b;
}

// The classic two-step chime, a fourth up.
Buffer CoinPickup() {
  Buffer b = Silence(0.32);
  AddNote(b, {.freq = Note(83),
              .length = 0.08,
              .level = 0.8,
              .attack = 0.002,
              .decay = 0.06,
              .harmonics = {0.25, 0.08}});
  AddNote(b, {.start = 0.06,
              .freq = Note(88),
              .length = 0.26,
              .attack = 0.002,
              .decay = 0.11,
              .release = 0.05,
              .harmonics = {0.25, 0.08}});
  Finish(b, 0.6);
  return b;
}

// Street money taken: three quick bright notes climbing, over and done
// before the next bundle of a pile lands, so a run of pick-ups sparkles rather
// than rings.
Buffer MoneyPickup() {
  Buffer b = Silence(0.24);
  const int notes[] = {86, 90, 93};
  for (int k = 0; k < 3; ++k)
    AddNote(b, {.start = 0.035 * k,
                .freq = Note(notes[k]),
                .length = 0.24 - 0.035 * k,
                .level = 0.55 + 0.2 * k,
                .attack = 0.002,
                .decay = 0.05 + 0.02 * k,
                .release = 0.03,
                .harmonics = {0.18, 0.05}});
  Finish(b, 0.6);
  return b;
}

// A soldier's shot: a short, light snap that falls in pitch, with little
// low end, so that a squad firing together patters instead of booming like
// the mortar's launch.
Buffer Attack() {
  Buffer b = Silence(0.16);
  Noise noise(0x5EED07);
  BandPass bp;
  double phase = 0.0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    phase += kTwoPi * (260.0 + 900.0 * std::exp(-t / 0.018)) / kRate;
    const double zap = std::sin(phase) * std::exp(-t / 0.03);
    const double snap = bp.Run(noise.Next(), 1800.0, 1.2) * std::exp(-t / 0.012);
    b[i] = 0.8 * zap + 1.4 * snap;
  }
  Finish(b, 0.6, 0.0005, 0.03);
  return b;
}

// A rising major arpeggio that rings into a chord.
Buffer LevelUp() {
  Buffer b = Silence(1.0);
  const int notes[] = {72, 76, 79, 84};
  for (int k = 0; k < 4; ++k) {
    AddNote(b, {.start = 0.09 * k,
                .freq = Note(notes[k]),
                .length = 1.0 - 0.09 * k,
                .level = 0.7,
                .attack = 0.004,
                .decay = 0.28,
                .release = 0.1,
                .harmonics = {0.3, 0.12, 0.04}});
  }
  AddNote(b, {.start = 0.36,
              .freq = Note(88),
              .length = 0.64,
              .level = 0.35,
              .attack = 0.01,
              .release = 0.1,
              .harmonics = {0.2}});
  Finish(b, 0.65);
  return b;
}

// A deep, rounded boom: low-passed noise, a sinking sub tone and a few
// crackles in the first half second.
Buffer Explosion() {
  Buffer b = Silence(1.5);
  Noise noise(0x5EED03), sparks(0x5EED04);
  LowPass lp, lp2, crackle;
  double phase = 0.0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    const double env = std::min(1.0, t / 0.006) * std::exp(-t / 0.32);
    const double cutoff = 140.0 + 1400.0 * std::exp(-t / 0.12);
    const double rumble = lp2.Run(lp.Run(noise.Next(), cutoff), cutoff) * env;
    phase += kTwoPi * (32.0 + 40.0 * std::exp(-t / 0.15)) / kRate;
    const double sub = std::sin(phase) * std::exp(-t / 0.4);
    double spark = sparks.Next();
    spark = (std::abs(spark) > 0.9985 && t < 0.6) ? spark * 3.0 : 0.0;
    b[i] = 3.0 * rumble + 0.8 * sub + crackle.Run(spark, 2500.0) * std::exp(-t / 0.3);
  }
  Finish(b, 0.7, 0.001, 0.2);
  return b;
}

// A short fanfare: a pick-up of three notes, then a held major chord with a
// gentle vibrato, in a warm horn-like timbre.
Buffer Conquest() {
  Buffer b = Silence(1.4);
  const std::vector<double> horn = {0.45, 0.22, 0.1, 0.04};
  const int pickup[] = {67, 72, 76};
  for (int k = 0; k < 3; ++k) {
    AddNote(b, {.start = 0.12 * k,
                .freq = Note(pickup[k]),
                .length = 0.14,
                .level = 0.6,
                .attack = 0.015,
                .release = 0.04,
                .harmonics = horn});
  }
  for (int note : {72, 76, 79, 84}) {
    AddNote(b, {.start = 0.38,
                .freq = Note(note),
                .length = 1.02,
                .level = 0.45,
                .attack = 0.03,
                .decay = 0.7,
                .release = 0.3,
                .vibrato = 0.004,
                .harmonics = horn});
  }
  AddNote(b, {.start = 0.38,
              .freq = Note(48),
              .length = 1.02,
              .level = 0.5,
              .attack = 0.03,
              .decay = 0.6,
              .release = 0.3,
              .harmonics = {0.3, 0.1}});
  Finish(b, 0.65);
  return b;
}

// A tiny wooden tick.
Buffer ButtonClick() {
  Buffer b = Silence(0.06);
  Noise noise(0x5EED05);
  LowPass lp;
  double phase = 0.0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    phase += kTwoPi * 1300.0 / kRate;
    b[i] = std::sin(phase) * std::exp(-t / 0.008) +
           0.4 * lp.Run(noise.Next(), 3000.0) * std::exp(-t / 0.002);
  }
  Finish(b, 0.5, 0.0003, 0.01);
  return b;
}

// -----------------------------------------------------------------------------
// [SECTION] the music loop
// -----------------------------------------------------------------------------

// Four bars at 96 beats a minute (exactly 10 s): Am, F, C, G under a soft pad,
// a plucked bass, an arpeggio and a quiet shaker. Every note's tail wraps round
// to the start, so the loop has no seam.
Buffer AmbientLoop() {
  constexpr double kBeat = 60.0 / 96.0;
  constexpr int kBars = 4;
  Buffer b = Silence(kBeat * 4 * kBars);
  struct Chord {
    int root;
    int tones[3];
  };
  const Chord chords[kBars] = {
      {45, {57, 60, 64}},  // A minor
      {41, {53, 57, 60}},  // F major
      {48, {55, 60, 64}},  // C major
      {43, {55, 59, 62}},  // G major
  };
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& c = chords[bar];
    const double barStart = bar * 4 * kBeat;
    // Pad: two slightly detuned voices per tone, slow in and out.
    for (int tone : c.tones) {
      for (double detune : {0.997, 1.003}) {
        AddNote(b, {.start = barStart,
                    .freq = Note(tone) * detune,
                    .length = 4 * kBeat + 0.6,
                    .level = 0.09,
                    .attack = 0.5,
                    .decay = 4.0,
                    .release = 0.7,
                    .vibrato = 0.002,
                    .harmonics = {0.35, 0.12, 0.05},
                    .wrap = true});
      }
    }
    // Bass on beats 1 and 3 and the "and" of 4.
    for (double beat : {0.0, 2.0, 3.5}) {
      AddNote(b, {.start = barStart + beat * kBeat,
                  .freq = Note(c.root),
                  .length = 0.9,
                  .level = 0.32,
                  .attack = 0.008,
                  .decay = 0.35,
                  .release = 0.2,
                  .harmonics = {0.2, 0.11},
                  .wrap = true});
    }
    // Arpeggio in eighths, up then down through the chord an octave higher.
    const int pattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
    for (int step = 0; step < 8; ++step) {
      const int tone = c.tones[pattern[step]] + 12 + (step == 2 || step == 6 ? 12 : 0);
      AddNote(b, {.start = barStart + step * kBeat * 0.5,
                  .freq = Note(tone),
                  .length = 0.5,
                  .level = 0.1,
                  .attack = 0.003,
                  .decay = 0.18,
                  .release = 0.1,
                  .harmonics = {0.15},
                  .wrap = true});
    }
  }
  // Shaker on the off-beats: the top of the noise band, very short and quiet.
  Noise noise(0x5EED06);
  LowPass body, top;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    const double inBeat = std::fmod(t + kBeat * 0.5, kBeat);
    const double n = noise.Next();
    const double hiss = top.Run(n - body.Run(n, 3000.0), 7000.0);
    b[i] += 0.035 * hiss * std::exp(-inBeat / 0.025);
  }
  // No fades: the loop must join itself.
  Finish(b, 0.6, 0.0, 0.0);
  return b;
}

// -----------------------------------------------------------------------------
// [SECTION] main
// -----------------------------------------------------------------------------

bool Write(const std::filesystem::path& file, const Buffer& b) {
  engine::WavData wav;
  wav.channels = 1;
  wav.sampleRate = kRate;
  wav.samples.reserve(b.size());
  for (double s : b) {
    wav.samples.push_back(static_cast<int16_t>(std::lrint(std::clamp(s, -1.0, 1.0) * 32767.0)));
  }
  const std::vector<uint8_t> bytes = engine::EncodeWav(wav);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "soundgen: cannot write %s\n", file.string().c_str());
    return false;
  }
  std::printf("%-28s %6.2f s %8zu bytes\n", file.string().c_str(),
              static_cast<double>(b.size()) / kRate, bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : "assets/sounds";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "soundgen: cannot create %s: %s\n", dir.string().c_str(),
                 ec.message().c_str());
    return 2;
  }
  const struct {
    const char* file;
    std::function<Buffer()> make;
  } sounds[] = {
      {"gunshot.wav", Gunshot},          {"banknote.wav", Banknote},
      {"coin_pickup.wav", CoinPickup},   {"level_up.wav", LevelUp},
      {"explosion.wav", Explosion},      {"conquest.wav", Conquest},
      {"button_click.wav", ButtonClick}, {"ambient_loop.wav", AmbientLoop},
      {"money_pickup.wav", MoneyPickup}, {"attack.wav", Attack},
  };
  bool ok = true;
  for (const auto& s : sounds) ok = Write(dir / s.file, s.make()) && ok;
  return ok ? 0 : 1;
}
