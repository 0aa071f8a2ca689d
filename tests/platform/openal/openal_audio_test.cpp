#include "platform/openal/openal_audio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>

#include "engine/log.h"
#include "platform/openal/wav_reader.h"
#include "test_wav.h"

namespace engine {
namespace {

using testing::HasSubstr;

constexpr int kRate = 44100;
constexpr int kBlock = 735;          // one 60 Hz game frame
constexpr double kHeard = 0.05;      // tone level (amplitude per channel) of a clearly audible tone
constexpr double kSilent = 0.002;    // tone level below which a tone counts as absent
constexpr double kSilentRms = 1e-5;  // the whole mix counts as silent

// The two test tones are told apart by frequency, so one mix can show which of them sounds.
constexpr double kLow = 300.0;
constexpr double kHigh = 1200.0;

double rms(const std::vector<float>& mix) {
  double sum = 0.0;
  for (float v : mix) sum += static_cast<double>(v) * v;
  return mix.empty() ? 0.0 : std::sqrt(sum / mix.size());
}

// Amplitude of `frequency` in the left channel (Goertzel); the test windows hold whole periods.
double toneLevel(const std::vector<float>& mix, double frequency, int channel = 0) {
  const std::size_t n = mix.size() / 2;
  const double coeff = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / kRate);
  double s1 = 0.0, s2 = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double s0 = mix[2 * i + channel] + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return 2.0 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coeff * s1 * s2)) / static_cast<double>(n);
}

ClipId loadTone(OpenALAudio& audio, const std::string& name, double frequency, double seconds) {
  const testwav::WavLayout layout{1, 1, kRate, 16};
  const auto bytes = testwav::wavFile(layout, testwav::toneSamples(layout, frequency, seconds, 0.25));
  std::string error;
  const ClipId clip = audio.loadClip(testwav::writeTempFile(name, bytes), error);
  EXPECT_NE(clip, 0u) << error;
  return clip;
}

// Renders `seconds` of the mix in game-frame blocks, calling update() between them as the game loop does.
std::vector<float> render(OpenALAudio& audio, double seconds) {
  const int blocks = static_cast<int>(std::lround(seconds * kRate / kBlock));
  std::vector<float> mix(static_cast<std::size_t>(blocks) * kBlock * 2);
  for (int b = 0; b < blocks; ++b) {
    audio.render(mix.data() + static_cast<std::size_t>(b) * kBlock * 2, kBlock);
    audio.update();
  }
  return mix;
}

class LoopbackAudio : public testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    audio = OpenALAudio::openLoopback(kRate);
    ASSERT_NE(audio, nullptr);
    low = loadTone(*audio, "low.wav", kLow, 1.0);
    high = loadTone(*audio, "high.wav", kHigh, 1.0);
    blip = loadTone(*audio, "blip.wav", kHigh, 0.3);
  }

  std::vector<float> render(double seconds) { return engine::render(*audio, seconds); }
  // Gain changes ramp in over a few samples, so measurements start a little later.
  std::vector<float> settleAndRender(double seconds) {
    render(0.05);
    return render(seconds);
  }

  std::unique_ptr<OpenALAudio> audio;
  ClipId low = 0, high = 0, blip = 0;
};

TEST_F(LoopbackAudio, ExplosionFromAssetsIsHeardAndEnds) {
  std::string error;
  const ClipId explosion = audio->loadClip(KORVALEN_ASSETS_DIR "/sounds/explosion.wav", error);
  ASSERT_NE(explosion, 0u) << error;
  const VoiceId voice = audio->createVoice();
  audio->play(voice, explosion, false);
  EXPECT_GT(rms(render(0.5)), 0.02);
  EXPECT_TRUE(audio->isPlaying(voice));
  render(1.2);
  EXPECT_FALSE(audio->isPlaying(voice));
  EXPECT_LT(rms(render(0.1)), kSilentRms);
}

// A placed voice is heard from its place: panned to the listener's side it is on, quieter far away;
// its one-shots go with it; a voice never placed plays in the middle at full loudness.
TEST_F(LoopbackAudio, PlacedVoicesArePannedAndFadeWithDistance) {
  audio->setListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
  const VoiceId centred = audio->createVoice();
  audio->play(centred, low, true);
  auto mix = settleAndRender(0.1);
  const double middle = toneLevel(mix, kLow, 0);
  EXPECT_GT(middle, kHeard);
  EXPECT_NEAR(toneLevel(mix, kLow, 1), middle, 0.05 * middle);
  audio->stop(centred);

  struct Case {
    const char* label;
    AudioVec at;
    bool louderLeft, louderRight;
    double atMost;  // of the centred level, summed over both ears
  };
  const Case cases[] = {
      {"right, near", {15, 0, 0}, false, true, 1.5},
      {"left, near", {-15, 0, 0}, true, false, 1.5},
      {"ahead, far", {0, 0, 300}, false, false, 0.15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const VoiceId v = audio->createVoice();
    audio->placeVoice(v, c.at);
    audio->play(v, low, true);
    mix = settleAndRender(0.1);
    const double left = toneLevel(mix, kLow, 0), right = toneLevel(mix, kLow, 1);
    if (c.louderRight) {
      EXPECT_GT(right, 2 * left);
    } else if (c.louderLeft) {
      EXPECT_GT(left, 2 * right);
    } else {
      EXPECT_NEAR(left, right, 0.2 * (left + right) + 1e-4);
    }
    EXPECT_LT(left + right, c.atMost * 2 * middle);
    EXPECT_GT(left + right, kSilent);
    audio->destroyVoice(v);
  }

  // The master volume governs placed voices as every other.
  const VoiceId placed = audio->createVoice();
  audio->placeVoice(placed, {15, 0, 0});
  audio->play(placed, low, true);
  audio->setMasterVolume(0.0f);
  EXPECT_LT(rms(settleAndRender(0.1)), kSilentRms);
  audio->setMasterVolume(1.0f);
  audio->destroyVoice(placed);

  // Turning the listener round swaps the ears; a one-shot of a placed voice comes from its place.
  audio->setListener({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
  const VoiceId shot = audio->createVoice();
  audio->placeVoice(shot, {15, 0, 0});
  audio->playOneShot(shot, low, 1.0f);
  mix = settleAndRender(0.1);
  EXPECT_GT(toneLevel(mix, kLow, 0), 2 * toneLevel(mix, kLow, 1));
}

// A placed voice moving towards the listener sounds higher and one moving away lower, by the speed
// of sound's rule (343.3 units a second); moving across, or along with the listener, leaves the pitch.
TEST_F(LoopbackAudio, MovingVoicesChangePitch) {
  struct Case {
    const char* label;
    AudioVec voice, listener;  // velocities; the voice is 20 ahead of the listener
    double heard;              // Hz, of the 300 Hz tone
  };
  const Case cases[] = {
      {"closing in", {0, 0, -85.825f}, {0, 0, 0}, 400},
      {"drawing away", {0, 0, 68.66f}, {0, 0, 0}, 250},
      {"passing across", {85.825f, 0, 0}, {0, 0, 0}, 300},
      {"flying alongside", {0, 0, 50}, {0, 0, 50}, 300},
  };
  audio->setListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const VoiceId v = audio->createVoice();
    audio->placeVoice(v, {0, 0, 20});
    audio->setVoiceVelocity(v, c.voice);
    audio->setListenerVelocity(c.listener);
    audio->play(v, low, true);
    const auto mix = settleAndRender(0.1);
    const double level = toneLevel(mix, c.heard);
    EXPECT_GT(level, kHeard);
    if (c.heard != kLow) {
      EXPECT_LT(toneLevel(mix, kLow), 0.25 * level);
    }
    audio->destroyVoice(v);
  }
  audio->setListenerVelocity({0, 0, 0});
}

TEST_F(LoopbackAudio, MasterVolumeScalesEverything) {
  const VoiceId voice = audio->createVoice();
  audio->play(voice, low, true);
  const double full = toneLevel(settleAndRender(0.1), kLow);
  EXPECT_GT(full, kHeard);

  audio->setMasterVolume(0.0f);
  EXPECT_LT(rms(settleAndRender(0.1)), kSilentRms);
  EXPECT_TRUE(audio->isPlaying(voice));

  audio->setMasterVolume(0.5f);
  EXPECT_NEAR(toneLevel(settleAndRender(0.1), kLow), 0.5 * full, 0.05 * full);
}

TEST_F(LoopbackAudio, MutedVoiceIsSilentWhileAnotherSounds) {
  const VoiceId muted = audio->createVoice();
  const VoiceId other = audio->createVoice();
  audio->setGain(muted, 0.0f);
  audio->play(muted, low, true);
  audio->play(other, high, true);
  auto mix = settleAndRender(0.1);
  EXPECT_LT(toneLevel(mix, kLow), kSilent);
  EXPECT_GT(toneLevel(mix, kHigh), kHeard);
  EXPECT_TRUE(audio->isPlaying(muted));

  audio->setGain(muted, 1.0f);
  EXPECT_GT(toneLevel(settleAndRender(0.1), kLow), kHeard);
}

TEST_F(LoopbackAudio, OneShotsFollowTheVoiceGain) {
  struct Case {
    const char* label;
    float gainBefore, volumeScale, gainAfter;
    double expected;  // relative to a one-shot at full gain
  };
  const Case cases[] = {
      {"full", 1.0f, 1.0f, 1.0f, 1.0},
      {"scaled one-shot", 1.0f, 0.5f, 1.0f, 0.5},
      {"half voice", 0.5f, 1.0f, 0.5f, 0.5},
      {"started on a muted voice", 0.0f, 1.0f, 0.0f, 0.0},
      {"voice muted while it plays", 1.0f, 1.0f, 0.0f, 0.0},
      {"voice unmuted while it plays", 0.0f, 1.0f, 1.0f, 1.0},
      {"voice halved while it plays", 1.0f, 0.5f, 0.5f, 0.25},
  };
  double reference = 0.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const VoiceId voice = audio->createVoice();
    audio->setGain(voice, c.gainBefore);
    audio->playOneShot(voice, blip, c.volumeScale);
    render(1.0 / 60);
    if (c.gainAfter != c.gainBefore) audio->setGain(voice, c.gainAfter);
    const double level = toneLevel(settleAndRender(0.1), kHigh);
    if (reference == 0.0) reference = level;
    EXPECT_GT(reference, kHeard);
    EXPECT_NEAR(level, c.expected * reference, 0.03 * reference + kSilent);
    audio->destroyVoice(voice);
  }
}

TEST_F(LoopbackAudio, OneShotOverlapsTheLoopWithoutStoppingIt) {
  const VoiceId voice = audio->createVoice();
  audio->play(voice, low, true);
  const double loopAlone = toneLevel(settleAndRender(0.1), kLow);
  ASSERT_GT(loopAlone, kHeard);

  audio->playOneShot(voice, blip, 1.0f);
  auto both = render(0.1);
  EXPECT_NEAR(toneLevel(both, kLow), loopAlone, 0.03 * loopAlone);
  EXPECT_GT(toneLevel(both, kHigh), kHeard);

  render(0.3);  // the one-shot has ended and been recycled
  auto after = render(0.1);
  EXPECT_NEAR(toneLevel(after, kLow), loopAlone, 0.03 * loopAlone);
  EXPECT_LT(toneLevel(after, kHigh), kSilent);
  EXPECT_TRUE(audio->isPlaying(voice));

  // More one-shots than a voice keeps at once: the oldest give way, never the loop.
  for (int i = 0; i < 12; ++i) {
    audio->playOneShot(voice, blip, 0.1f);
    render(1.0 / 60);
  }
  auto flood = render(0.1);
  EXPECT_NEAR(toneLevel(flood, kLow), loopAlone, 0.03 * loopAlone);
  EXPECT_GT(toneLevel(flood, kHigh), 0.1 * kHeard);

  audio->stop(voice);
  EXPECT_FALSE(audio->isPlaying(voice));
  EXPECT_LT(rms(render(0.1)), kSilentRms);
}

TEST_F(LoopbackAudio, VoiceIsPlayingWhileOnlyItsOneShotPlays) {
  const VoiceId voice = audio->createVoice();
  EXPECT_FALSE(audio->isPlaying(voice));
  audio->playOneShot(voice, blip, 1.0f);
  EXPECT_TRUE(audio->isPlaying(voice));
  render(0.2);
  EXPECT_TRUE(audio->isPlaying(voice));
  render(0.2);
  EXPECT_FALSE(audio->isPlaying(voice));
}

TEST_F(LoopbackAudio, MasterPauseHoldsPlaybackWhereItStopped) {
  const VoiceId voice = audio->createVoice();
  const VoiceId effects = audio->createVoice();
  audio->play(voice, low, false);  // one second long
  EXPECT_GT(toneLevel(render(0.4), kLow), kHeard);

  audio->setMasterPause(true);
  EXPECT_LT(rms(render(2.0)), kSilentRms);
  EXPECT_TRUE(audio->isPlaying(voice));
  audio->playOneShot(effects, blip, 1.0f);  // started during the pause: waits for the resume
  EXPECT_LT(rms(render(0.2)), kSilentRms);

  audio->setMasterPause(false);
  auto resumed = render(0.1);
  EXPECT_GT(toneLevel(resumed, kLow), kHeard);
  EXPECT_GT(toneLevel(resumed, kHigh), kHeard);
  // 0.6 s of the clip were left at the pause, so it still plays 0.5 s after the resume and not 0.7 s.
  render(0.4);
  EXPECT_TRUE(audio->isPlaying(voice));
  render(0.2);
  EXPECT_FALSE(audio->isPlaying(voice));
}

TEST_F(LoopbackAudio, ZeroAndStaleIdsDoNothing) {
  const VoiceId gone = audio->createVoice();
  audio->destroyVoice(gone);
  const VoiceId live = audio->createVoice();
  ASSERT_NE(live, 0u);
  EXPECT_NE(live, gone);

  for (VoiceId id : {VoiceId{0}, gone}) {
    audio->play(id, low, true);
    audio->playOneShot(id, blip, 1.0f);
    audio->setGain(id, 1.0f);
    audio->stop(id);
    audio->destroyVoice(id);
    EXPECT_FALSE(audio->isPlaying(id));
  }
  for (ClipId clip : {ClipId{0}, ClipId{9999}}) {
    audio->play(live, clip, true);
    audio->playOneShot(live, clip, 1.0f);
  }
  EXPECT_FALSE(audio->isPlaying(live));
  EXPECT_LT(rms(render(0.1)), kSilentRms);
}

TEST_F(LoopbackAudio, LoadErrorNamesTheFile) {
  const std::string path =
      testwav::writeTempFile("broken.wav", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
  std::string error;
  EXPECT_EQ(audio->loadClip(path, error), 0u);
  EXPECT_THAT(error, HasSubstr(path));
  EXPECT_THAT(error, HasSubstr("not a RIFF/WAVE file"));
}

TEST_F(LoopbackAudio, PlaysEveryPcmLayout) {
  struct Case {
    const char* label;
    std::uint16_t channels, bits;
    std::uint32_t sampleRate;
  };
  const Case cases[] = {{"8-bit mono", 1, 8, kRate},
                        {"16-bit stereo", 2, 16, kRate},
                        {"8-bit stereo", 2, 8, kRate},
                        {"16-bit mono at 22050 Hz", 1, 16, 22050}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const testwav::WavLayout layout{1, c.channels, c.sampleRate, c.bits};
    const auto bytes = testwav::wavFile(layout, testwav::toneSamples(layout, kLow, 1.0, 0.25));
    std::string error;
    const ClipId clip = audio->loadClip(testwav::writeTempFile("layout.wav", bytes), error);
    ASSERT_NE(clip, 0u) << error;
    const VoiceId voice = audio->createVoice();
    audio->play(voice, clip, true);
    const auto mix = settleAndRender(0.1);
    // A misread layout still makes noise, but not a clean tone carrying nearly all of the energy.
    const double level = toneLevel(mix, kLow);
    EXPECT_GT(level, kHeard);
    std::vector<float> left;
    for (std::size_t i = 0; i < mix.size(); i += 2) left.push_back(mix[i]);
    EXPECT_GT(level * level / 2.0, 0.9 * rms(left) * rms(left));
    audio->destroyVoice(voice);
  }
}

TEST(OpenALAudio, BackendsKeepTheirOwnSources) {
  Log::setEcho(false);
  auto first = OpenALAudio::openLoopback(kRate);
  auto second = OpenALAudio::openLoopback(kRate);
  ASSERT_TRUE(first && second);
  const ClipId lowClip = loadTone(*first, "low.wav", kLow, 1.0);
  const ClipId highClip = loadTone(*second, "high.wav", kHigh, 1.0);
  first->play(first->createVoice(), lowClip, true);
  second->play(second->createVoice(), highClip, true);
  const auto a = render(*first, 0.1);
  const auto b = render(*second, 0.1);
  EXPECT_GT(toneLevel(a, kLow), kHeard);
  EXPECT_LT(toneLevel(a, kHigh), kSilent);
  EXPECT_GT(toneLevel(b, kHigh), kHeard);
  EXPECT_LT(toneLevel(b, kLow), kSilent);
}

TEST(OpenALAudio, DefaultDeviceOpensOrWarns) {
  Log::setEcho(false);
  Log::clear();
  auto audio = OpenALAudio::openDevice();
  if (!audio) {
    EXPECT_TRUE(Log::contains("warning: audio: "));
    return;
  }
  EXPECT_FALSE(audio->isLoopback());
  std::vector<float> mix(64, 1.0f);
  audio->render(mix.data(), 32);
  EXPECT_EQ(rms(mix), 0.0);
}

// Every generated sound loads, is audible and not clipped, and stays small (the web build downloads
// them): the effects mono 22050 Hz, the music mono 11025 Hz. A loop's last sample runs on into its
// first as smoothly as its own samples follow each other, so it repeats without a click.
TEST(ShippedSounds, EveryGeneratedSoundLoads) {
  Log::setEcho(false);
  auto audio = OpenALAudio::openLoopback(kRate);
  ASSERT_NE(audio, nullptr);
  const std::filesystem::path folder = KORVALEN_ASSETS_DIR "/sounds";
  for (const char* name :
       {"click.wav", "success.wav", "failure.wav", "explosion.wav", "explosion_short.wav", "pain.wav",
        "collision.wav", "fire_loop.wav", "missile_launch.wav", "missile_loop.wav", "rotor_loop.wav",
        "engine_loop.wav", "wing_beat.wav", "wind_loop.wav", "theme_menu.wav", "theme_mission.wav"}) {
    EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".wav") continue;
    const std::string path = entry.path().string();
    const std::string name = entry.path().filename().string();
    const bool music = name.rfind("theme_", 0) == 0;
    const bool loop = music || name.find("_loop.wav") != std::string::npos;
    SCOPED_TRACE(path);
    WavSound sound;
    std::string error;
    ASSERT_TRUE(readWav(path, sound, error)) << error;
    EXPECT_EQ(sound.sampleRate, music ? 11025 : 22050);
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.bitsPerSample, 16);
    EXPECT_LT(entry.file_size(), (music ? 200u : 100u) * 1024u);
    std::vector<int> v(sound.samples.size() / 2);
    for (std::size_t i = 0; i < v.size(); ++i) {
      std::int16_t x;
      std::memcpy(&x, &sound.samples[2 * i], 2);
      v[i] = x;
    }
    ASSERT_GT(v.size(), 2u);
    int peak = 0, widestStep = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
      peak = std::max(peak, std::abs(v[i]));
      if (i > 0) widestStep = std::max(widestStep, std::abs(v[i] - v[i - 1]));
    }
    EXPECT_GT(peak, 8000);  // audible, and not clipped either
    EXPECT_LT(peak, 32767);
    if (loop) {
      EXPECT_LE(std::abs(v.front() - v.back()), widestStep) << "the loop clicks where it joins";
    }
    EXPECT_NE(audio->loadClip(path, error), 0u) << error;
  }
}

}  // namespace
}  // namespace engine
