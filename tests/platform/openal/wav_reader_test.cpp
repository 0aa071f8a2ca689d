/*
 * Checks the WAV reader against files made by testwav. Good layouts go through parseWav in memory
 * and must give back exactly the bytes that toneSamples made. Bad files go through readWav by
 * path, because its errors must name the path as well as the fault. The damaged ones are cut,
 * flipped or lengthened copies of one good file, so a single fault is at work in each of them.
 */
#include "platform/openal/wav_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/hostile_files.h"
#include "support/test_world.h"
#include "test_wav.h"

namespace engine {
namespace {

using testing::HasSubstr;
using testwav::WavLayout;

TEST(WavReader, ReadsPcmLayouts) {
  // The chunk gives its size as 3, but takes 8 + 3 + 1 = 12 bytes with the pad byte at its end.
  const std::vector<std::uint8_t> oddListChunk = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  struct Case {
    const char* label;
    WavLayout layout;
    std::vector<std::uint8_t> extraChunk;
  };
  const Case cases[] = {
      {"8-bit mono", {1, 1, 22050, 8}, {}},
      {"16-bit stereo", {1, 2, 44100, 16}, {}},
      {"8-bit stereo", {1, 2, 11025, 8}, {}},
      {"extensible 16-bit mono", {0xFFFE, 1, 48000, 16, 1}, {}},
      // Odd-sized chunks are padded to an even length; a reader that forgets it loses the data chunk.
      {"odd chunk before data", {1, 1, 22050, 16}, oddListChunk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // For 16-bit stereo at 44100 Hz this makes 441 frames of 4 bytes, 1764 bytes in total.
    const auto samples = testwav::toneSamples(c.layout, 440.0, 0.01, 0.5);
    WavSound sound;
    std::string error;
    ASSERT_TRUE(parseWav(testwav::wavFile(c.layout, samples, c.extraChunk), c.label, sound, error)) << error;
    EXPECT_EQ(sound.channels, c.layout.channels);
    EXPECT_EQ(sound.sampleRate, static_cast<int>(c.layout.sampleRate));
    EXPECT_EQ(sound.bitsPerSample, c.layout.bitsPerSample);
    EXPECT_EQ(sound.samples, samples);
    EXPECT_EQ(sound.frameCount(), static_cast<std::size_t>(std::lround(0.01 * c.layout.sampleRate)));
  }
}

TEST(WavReader, ErrorsNameTheFileAndTheFault) {
  const WavLayout mono16;
  const auto good = testwav::wavFile(mono16, testwav::toneSamples(mono16, 440.0, 0.05, 0.5));
  const std::string text = "this is a note, not a sound";
  // The good file has 44 header bytes and 2205 samples of 2 bytes, 4454 in total. Cutting at 24
  // ends inside the fmt chunk, and cutting at 8 ends before the WAVE tag.
  auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(good.begin(), good.begin() + size); };
  // Offsets in the good file: RIFF size 4, fmt length 16, channels 22, sample rate 24, block align
  // 32, data length 40. The bits are toggled, so flip(22, 0x03) turns 1 channel into 2, and
  // flip(40, 0x02) turns the data length 4410 into 4408.
  auto flip = [&](std::size_t at, std::uint8_t bits) {
    auto damaged = good;
    damaged[at] ^= bits;
    return damaged;
  };
  auto plus = [&](std::vector<std::uint8_t> tail) {
    auto longer = good;
    longer.insert(longer.end(), tail.begin(), tail.end());
    return longer;
  };
  auto layout = [](std::uint16_t encoding, std::uint16_t channels, std::uint16_t bits,
                   std::uint16_t sub = 1) {
    // Sample data is present in these files, so the refusal must come from the format and not from
    // missing samples.
    return testwav::wavFile({encoding, channels, 22050, bits, sub}, std::vector<std::uint8_t>(64, 0));
  };
  struct Case {
    const char* file;
    std::vector<std::uint8_t> bytes;  // empty: the file is not written at all
    const char* fault;
  };
  const Case cases[] = {
      {"missing.wav", {}, "does not exist"},
      {"notes.wav", {text.begin(), text.end()}, "not a RIFF/WAVE file"},
      {"cut_in_data.wav", cut(good.size() - 1000), "truncated data"},
      {"cut_in_fmt.wav", cut(24), "truncated data"},
      {"cut_in_riff_header.wav", cut(8), "truncated data"},
      {"no_samples.wav", testwav::wavFile(mono16, {}), "truncated data"},
      {"float.wav", layout(3, 1, 32), "unsupported format"},
      {"24bit.wav", layout(1, 1, 24), "unsupported format"},
      {"surround.wav", layout(1, 6, 16), "unsupported format"},
      {"extensible_float.wav", layout(0xFFFE, 1, 32, 3), "unsupported format"},
      // No checksum guards a WAV file, but its sizes and rates must agree with each other.
      {"riff_size.wav", flip(4, 0x04), "damaged: the RIFF header gives"},
      {"fmt_length.wav", flip(16, 0x02), "damaged"},
      {"data_length_short.wav", flip(40, 0x02), "damaged"},
      {"sample_rate.wav", flip(25, 0x01), "damaged: the fmt chunk's block align"},
      {"channels.wav", flip(22, 0x03), "damaged"},
      {"block_align.wav", flip(32, 0x01), "damaged: the fmt chunk's block align"},
      {"trailing_bytes.wav", plus({1, 2, 3}), "damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path =
        c.bytes.empty() ? testwav::tempPath(c.file) : testwav::writeTempFile(c.file, c.bytes);
    WavSound sound;
    std::string error;
    EXPECT_FALSE(readWav(path, sound, error));
    EXPECT_THAT(error, HasSubstr(path));
    EXPECT_THAT(error, HasSubstr(c.fault));
  }
}

TEST(WavReader, SpecialFilesAreRefusedWithoutBeingRead) {
  const auto dir = testing_support::freshTempDir("wav-hostile");
  const auto files = testing_support::makeHostileFiles(dir, "click.wav");
  ASSERT_EQ(files.size(), 4u);
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    WavSound sound;
    std::string error;
    // Starts as true so that a call that never delivered its result cannot pass for a refusal.
    bool read = true;
    EXPECT_TRUE(testing_support::returnsPromptly([&] { read = readWav(f.path.string(), sound, error); },
                                                 testing_support::fifoIn(files)));
    EXPECT_FALSE(read);
    EXPECT_THAT(error, HasSubstr(f.path.string() + ": is "));
    // A refused file must leave no partial samples behind in the caller's sound.
    EXPECT_TRUE(sound.samples.empty());
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
