// Synthesises the game's sound effects and music and writes them as 16-bit mono WAV files, the
// effects at 22050 Hz and the two music loops at 11025 Hz (they download with the web build):
//   make_sounds <output folder>
// Everything is generated from oscillators and seeded noise, so the same program always writes the same
// files and the game ships no recordings. The loops (`*_loop.wav`, `theme_*.wav`) join their end to
// their start without a click.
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

// Brings the loudest sample to `peak`.
void normalise(Samples& s, double peak) {
  double loudest = 0.0;
  for (double v : s) loudest = std::max(loudest, std::abs(v));
  if (loudest > 0.0)
    for (double& v : s) v *= peak / loudest;
}

// Brings the loudest sample to `peak` and fades the last few milliseconds so no file ends on a click.
void finish(Samples& s, double peak = 0.8) {
  normalise(s, peak);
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

// Makes a loop of `s`, which holds `overlap` frames more than the loop: that tail, the sound's own
// continuation past the loop's end, is faded into the start, so the end runs on into the start.
void closeLoop(Samples& s, int overlap, double peak = 0.8) {
  const int n = static_cast<int>(s.size()) - overlap;
  for (int i = 0; i < overlap; ++i) {
    const double w = static_cast<double>(i) / overlap;
    s[i] = s[i] * w + s[n + i] * (1.0 - w);
  }
  s.resize(n);
  normalise(s, peak);
}

// The dragon's fire: a roaring rush of noise, flickering, with crackles.
Samples fireBreath() {
  const int overlap = frames(0.1);
  Samples s(frames(1.0) + overlap);
  Noise noise(0xf12eu), pops(0x90b5u);
  LowPass roar, roar2, hiss;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double flicker = 0.75 + 0.25 * std::sin(kTwoPi * 7.0 * t) * std::sin(kTwoPi * 3.0 * t + 1.3);
    const double white = noise.next();
    const double body = roar2.process(roar.process(white, 700.0), 900.0) * 3.0;
    const double air = white - hiss.process(white, 2500.0);
    const double crackle = pops.next() > 0.995 ? pops.next() : 0.0;
    s[i] = flicker * (body + 0.25 * air) + 0.8 * crackle;
  }
  closeLoop(s, overlap, 0.7);
  return s;
}

// A missile leaving its launcher: a thump of ignition, then a rushing hiss that rises and thins out.
Samples missileLaunch() {
  Samples s(frames(0.8));
  Noise noise(0x3155u);
  LowPass rush, rush2;
  double phase = 0.0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += kTwoPi * (90.0 - 50.0 * t) / kRate;
    const double thump = std::sin(phase) * attackDecay(t, 0.003, 0.06);
    const double cutoff = 600.0 + 3000.0 * std::min(1.0, t / 0.4);
    const double whoosh = rush2.process(rush.process(noise.next(), cutoff), cutoff) * 2.5;
    s[i] = 0.8 * thump + whoosh * attackDecay(t, 0.05, 0.3);
  }
  finish(s);
  return s;
}

// A missile in flight: a steady rocket hiss over a buzzing motor (heard from where the missile is,
// so it swells and fades as it flies by).
Samples missileLoop() {
  const int overlap = frames(0.08);
  Samples s(frames(1.0) + overlap);
  Noise noise(0x7e57u);
  LowPass band, low;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double white = noise.next();
    const double hiss = band.process(white, 5000.0) - low.process(white, 1200.0);
    const double buzz = std::sin(kTwoPi * 180.0 * t) * (0.6 + 0.4 * std::sin(kTwoPi * 31.0 * t));
    s[i] = 1.4 * hiss + 0.25 * buzz;
  }
  closeLoop(s, overlap, 0.7);
  return s;
}

// A helicopter: the slap of each blade (15 a second, so a second holds whole beats) over a turbine whine.
Samples rotorLoop() {
  const int overlap = frames(0.1);
  Samples s(frames(1.0) + overlap);
  Noise noise(0x4071u);
  LowPass slap, slap2;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double beat = std::fmod(t * 15.0, 1.0) / 15.0;  // seconds since the last blade
    const double chop =
        slap2.process(slap.process(noise.next(), 500.0), 400.0) * 6.0 * std::exp(-beat / 0.018);
    const double hum = std::sin(kTwoPi * 30.0 * t) * 0.3 + std::sin(kTwoPi * 1200.0 * t) * 0.03;
    s[i] = chop + hum;
  }
  closeLoop(s, overlap, 0.7);
  return s;
}

// A road vehicle's or boat's engine: a low, uneven sawtooth growl at whole cycles per second.
Samples engineLoop() {
  const int overlap = frames(0.1);
  Samples s(frames(1.0) + overlap);
  Noise noise(0xe291u);
  LowPass growl, growl2;
  double phase = 0.0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += 48.0 / kRate;
    phase -= std::floor(phase);
    const double saw = 2.0 * phase - 1.0;
    const double firing = 1.0 + 0.3 * std::sin(kTwoPi * 12.0 * t);
    s[i] = growl2.process(growl.process(saw * firing + 0.15 * noise.next(), 500.0), 300.0);
  }
  closeLoop(s, overlap, 0.7);
  return s;
}

// One wing beat: a soft, low whump of air.
Samples wingBeat() {
  Samples s(frames(0.35));
  Noise noise(0x3149u);
  LowPass air, air2;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double swell = std::sin(std::numbers::pi * std::min(1.0, t / 0.3));
    s[i] = air2.process(air.process(noise.next(), 350.0), 250.0) * swell * swell;
  }
  finish(s, 0.6);
  return s;
}

// Wind past the dragon: noise through a filter that opens and closes slowly (once per loop).
Samples windLoop() {
  const int overlap = frames(0.3);
  Samples s(frames(2.0) + overlap);
  Noise noise(0x817du);
  LowPass gust, gust2, low;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double open = 600.0 + 500.0 * std::sin(kTwoPi * 0.5 * t) + 200.0 * std::sin(kTwoPi * 1.5 * t);
    const double white = noise.next();
    s[i] = gust2.process(gust.process(white, open), open * 1.5) - 0.5 * low.process(white, 120.0);
  }
  closeLoop(s, overlap, 0.6);
  return s;
}

// Music: notes mixed into a loop, a note that rings past the loop's end going on at its start.
struct Loop {
  Samples s;
  explicit Loop(double seconds) : s(frames(seconds)) {}
  void add(int at, double v) { s[static_cast<std::size_t>(at) % s.size()] += v; }
};

double midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A warm pad: three detuned saw-like partials, slow in and out.
void pad(Loop& l, double start, double length, int note, double level) {
  const double f = midi(note);
  const int first = frames(start), count = frames(length + 0.4);
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env = std::min(1.0, t / 0.3) * (t < length ? 1.0 : std::exp(-(t - length) / 0.12));
    double v = 0.0;
    for (int h = 1; h <= 4; ++h)
      v += (std::sin(kTwoPi * f * h * t) + std::sin(kTwoPi * f * h * 1.003 * t)) / (h * h);
    l.add(first + i, level * env * v);
  }
}

// A plucked note: bright at once, dying away.
void pluck(Loop& l, double start, double length, int note, double level) {
  const double f = midi(note);
  const int first = frames(start), count = frames(length);
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env = attackDecay(t, 0.004, length * 0.3) * std::min(1.0, (length - t) / 0.01);
    const double p = kTwoPi * f * t;
    l.add(first + i, level * env * (std::sin(p) + 0.5 * std::sin(2 * p) * std::exp(-t / 0.05)));
  }
}

// A drum: a kick (a falling sine) or a snare (a burst of noise).
void drum(Loop& l, double start, bool kick, double level, Noise& noise) {
  const int first = frames(start);
  double phase = 0.0;
  for (int i = 0; i < frames(0.25); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v;
    if (kick) {
      phase += kTwoPi * (45.0 + 90.0 * std::exp(-t / 0.03)) / kRate;
      v = std::sin(phase) * attackDecay(t, 0.002, 0.09);
    } else {
      v = noise.next() * attackDecay(t, 0.001, 0.05) * 0.6;
    }
    l.add(first + i, level * v);
  }
}

// Halves the sample rate (a gentle low-pass, then every other sample); a loop stays a loop.
Samples halfRate(const Samples& s) {
  Samples out(s.size() / 2);
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::size_t j = 2 * i;
    out[i] = 0.25 * s[(j + n - 1) % n] + 0.5 * s[j] + 0.25 * s[(j + 1) % n];
  }
  return out;
}

// The menu's theme: a calm minor progression (A minor, F, C, G), two seconds a chord, a slow
// arpeggio over it.
Samples themeMenu() {
  Loop l(8.0);
  const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
  for (int c = 0; c < 4; ++c) {
    for (int n : chords[c]) pad(l, 2.0 * c, 1.9, n, 0.12);
    pad(l, 2.0 * c, 1.9, chords[c][0] - 12, 0.15);
    for (int k = 0; k < 4; ++k) pluck(l, 2.0 * c + 0.5 * k, 0.45, chords[c][k % 3] + 12, 0.35);
  }
  normalise(l.s, 0.8);
  return halfRate(l.s);
}

// The mission's theme: the same key driven hard, a bass on every eighth, kick and snare, a short
// figure on top (D minor, B flat, C, A minor at 120 beats a minute).
Samples themeMission() {
  Loop l(8.0);
  Noise noise(0xd2u);
  const int roots[4] = {50, 46, 48, 45};
  const int figure[8] = {0, 3, 7, 10, 7, 3, 5, 7};
  for (int bar = 0; bar < 4; ++bar) {
    const double at = 2.0 * bar;
    for (int e = 0; e < 8; ++e) pluck(l, at + 0.25 * e, 0.24, roots[bar] - 12, 0.5);
    for (int b = 0; b < 4; ++b) drum(l, at + 0.5 * b, b % 2 == 0, 0.7, noise);
    for (int e = 0; e < 8; ++e) pluck(l, at + 0.25 * e, 0.2, roots[bar] + 12 + figure[e], 0.18);
    pad(l, at, 1.9, roots[bar] + 12, 0.06);
  }
  normalise(l.s, 0.8);
  return halfRate(l.s);
}

bool writeWav(const std::filesystem::path& file, const Samples& s, int rate) {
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
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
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
  struct Sound {
    const char* name;
    std::function<Samples()> make;
    int rate = kRate;
  };
  const Sound sounds[] = {
      {"click.wav", click},
      {"success.wav", success},
      {"failure.wav", failure},
      {"explosion.wav", [] { return explosion(1.5, 0xb0a5u); }},
      {"explosion_short.wav", [] { return explosion(0.5, 0x5a0bu); }},
      {"pain.wav", pain},
      {"collision.wav", collision},
      {"fire_loop.wav", fireBreath},
      {"missile_launch.wav", missileLaunch},
      {"missile_loop.wav", missileLoop},
      {"rotor_loop.wav", rotorLoop},
      {"engine_loop.wav", engineLoop},
      {"wing_beat.wav", wingBeat},
      {"wind_loop.wav", windLoop},
      {"theme_menu.wav", themeMenu, kRate / 2},
      {"theme_mission.wav", themeMission, kRate / 2},
  };
  for (const Sound& sound : sounds) {
    const Samples s = sound.make();
    const auto file = folder / sound.name;
    if (!writeWav(file, s, sound.rate)) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", file.string().c_str());
      return 1;
    }
    std::printf("%s: %.2f s\n", file.string().c_str(), static_cast<double>(s.size()) / sound.rate);
  }
  return 0;
}
