// Synthesises the game's sound effects and writes them as 16-bit mono 22050 Hz WAV files:
//   make_sounds <output folder>
// Everything is generated from oscillators and seeded noise, so the same program always writes the same
// files and the game ships no recordings.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Samples = std::vector<double>;

// A fixed-seed xorshift generator: the standard distributions are not the same on every library, this is.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
  double next() {  // uniform in [-1, 1)
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

// A one-pole low-pass whose cutoff may change every sample.
class LowPass {
 public:
  double process(double in, double cutoffHz) {
    const double a = 1.0 - std::exp(-kTwoPi * cutoffHz / kRate);
    y_ += a * (in - y_);
    return y_;
  }

 private:
  double y_ = 0.0;
};

// A two-pole resonator (constant peak gain band-pass), used for the vowel formants of the grunt.
class BandPass {
 public:
  BandPass(double centreHz, double q) {
    const double w = kTwoPi * centreHz / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2.0 * std::cos(w) / a0;
    a2_ = (1.0 - alpha) / a0;
  }
  double process(double in) {
    const double out = b0_ * in + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = in;
    y2_ = y1_;
    y1_ = out;
    return out;
  }

 private:
  double b0_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

int frames(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// Linear attack, then exponential decay with time constant `decay`.
double attackDecay(double t, double attack, double decay) {
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Brings the loudest sample to `peak` and fades the last few milliseconds so no file ends on a click.
void finish(Samples& s, double peak = 0.8) {
  double loudest = 0.0;
  for (double v : s) loudest = std::max(loudest, std::abs(v));
  if (loudest > 0.0)
    for (double& v : s) v *= peak / loudest;
  const int fade = std::min<int>(frames(0.006), static_cast<int>(s.size()));
  for (int i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / fade;
}

// A soft bell-like note: a sine with two weaker overtones, struck and left to ring.
void addNote(Samples& s, double start, double length, double freq, double level) {
  const int first = frames(start);
  const int count = frames(length);
  for (int i = 0; i < count && first + i < static_cast<int>(s.size()); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env = attackDecay(t, 0.008, length * 0.45) * std::min(1.0, (length - t) / 0.02);
    const double p = kTwoPi * freq * t;
    s[first + i] += level * env * (std::sin(p) + 0.35 * std::sin(2 * p) + 0.12 * std::sin(3 * p));
  }
}

Samples click() {
  Samples s(frames(0.04));
  Noise noise(0x11u);
  LowPass smooth;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env = attackDecay(t, 0.0008, 0.006);
    s[i] = env * (0.7 * std::sin(kTwoPi * 1800.0 * t) + 0.3 * smooth.process(noise.next(), 6000.0));
  }
  finish(s, 0.6);
  return s;
}

Samples success() {  // C major arpeggio up to the octave, the last note left to ring
  Samples s(frames(1.0));
  const double notes[] = {523.25, 659.26, 783.99, 1046.50};
  for (int n = 0; n < 4; ++n) addNote(s, 0.15 * n, n == 3 ? 0.55 : 0.3, notes[n], 1.0);
  finish(s);
  return s;
}

Samples failure() {  // G, E flat, C falling, the last one sagging in pitch
  Samples s(frames(1.0));
  const double notes[] = {392.00, 311.13, 261.63};
  for (int n = 0; n < 3; ++n) {
    const int first = frames(0.3 * n);
    const double length = n == 2 ? 0.4 : 0.3;
    double phase = 0.0;
    for (int i = 0; i < frames(length) && first + i < static_cast<int>(s.size()); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double freq = notes[n] * (n == 2 ? 1.0 - 0.06 * t / length : 1.0);
      phase += kTwoPi * freq / kRate;
      const double env = attackDecay(t, 0.01, length * 0.6) * std::min(1.0, (length - t) / 0.02);
      // A triangle-ish tone (odd harmonics falling off fast) sounds duller than the success bells.
      const double tone = std::sin(phase) - std::sin(3 * phase) / 9.0 + std::sin(5 * phase) / 25.0;
      s[first + i] += env * tone;
    }
  }
  finish(s);
  return s;
}

// Noise through a low-pass that closes as the blast dies away, over a sinking low thump.
Samples explosion(double seconds, std::uint32_t seed) {
  Samples s(frames(seconds));
  Noise noise(seed);
  LowPass body, body2, rumble, rumble2;
  double thumpPhase = 0.0;
  const double decay = seconds * 0.28;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double progress = t / seconds;
    const double white = noise.next();
    // Two poles each, so the blast really does turn into a rumble instead of staying hiss.
    const double cutoff = 150.0 + 3850.0 * std::exp(-progress * 6.0);
    const double crackle = body2.process(body.process(white, cutoff), cutoff);
    const double low = rumble2.process(rumble.process(white, 140.0), 140.0) * 8.0;
    thumpPhase += kTwoPi * (70.0 - 35.0 * progress) / kRate;
    const double thump = std::sin(thumpPhase) * std::exp(-t / (decay * 0.6));
    s[i] = attackDecay(t, 0.004, decay) * (0.9 * crackle + 0.6 * low + 0.5 * thump);
  }
  finish(s, 0.85);
  return s;
}

// A voiced grunt: a falling, slightly rough sawtooth shaped by two "ah" formants.
Samples pain() {
  Samples s(frames(0.3));
  Noise noise(0x2b7u);
  BandPass f1(750.0, 5.0), f2(1150.0, 6.0), chest(250.0, 1.5);
  double phase = 0.0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double jitter = 1.0 + 0.04 * noise.next();
    const double freq = (130.0 - 50.0 * t / 0.3) * jitter;
    phase += freq / kRate;
    phase -= std::floor(phase);
    const double saw = 2.0 * phase - 1.0;
    const double rough = 1.0 + 0.35 * std::sin(kTwoPi * 33.0 * t);
    const double env = attackDecay(t, 0.02, 0.12) * std::min(1.0, (0.3 - t) / 0.03);
    const double voiced = f1.process(saw) + 0.6 * f2.process(saw) + 0.8 * chest.process(saw);
    s[i] = env * rough * (voiced + 0.05 * noise.next());
  }
  finish(s);
  return s;
}

// A dull thud: a sine dropping from 110 to 45 Hz with a brief muffled knock of noise on top.
Samples collision() {
  Samples s(frames(0.2));
  Noise noise(0x5eedu);
  LowPass knock;
  double phase = 0.0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += kTwoPi * (45.0 + 65.0 * std::exp(-t / 0.03)) / kRate;
    const double body = std::sin(phase) * attackDecay(t, 0.002, 0.05);
    const double hit = knock.process(noise.next(), 900.0) * 3.0 * attackDecay(t, 0.001, 0.012);
    s[i] = body + hit;
  }
  finish(s);
  return s;
}

bool writeWav(const std::filesystem::path& file, const Samples& s) {
  std::ofstream out(file, std::ios::binary);
  auto u16 = [&](std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
  };
  auto u32 = [&](std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v & 0xffff));
    u16(static_cast<std::uint16_t>(v >> 16));
  };
  const auto dataBytes = static_cast<std::uint32_t>(s.size() * 2);
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (double v : s) {
    const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
  }
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "make_sounds: cannot create %s: %s\n", folder.string().c_str(),
                 ec.message().c_str());
    return 1;
  }
  const std::pair<const char*, std::function<Samples()>> sounds[] = {
      {"click.wav", click},
      {"success.wav", success},
      {"failure.wav", failure},
      {"explosion.wav", [] { return explosion(1.5, 0xb0a5u); }},
      {"explosion_short.wav", [] { return explosion(0.5, 0x5a0bu); }},
      {"pain.wav", pain},
      {"collision.wav", collision},
  };
  for (const auto& [name, make] : sounds) {
    const Samples s = make();
    const auto file = folder / name;
    if (!writeWav(file, s)) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", file.string().c_str());
      return 1;
    }
    std::printf("%s: %.2f s\n", file.string().c_str(), static_cast<double>(s.size()) / kRate);
  }
  return 0;
}
