// Builds small WAV files for the audio tests: tones with known frequency and level, and broken files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::testwav {

struct WavLayout {
  std::uint16_t encoding = 1;  // 1 = PCM
  std::uint16_t channels = 1;
  std::uint32_t sampleRate = 44100;
  std::uint16_t bitsPerSample = 16;
  std::uint16_t subEncoding = 1;  // written only for the extensible encoding 0xFFFE
};

// Interleaved sample bytes of a sine at `amplitude` (0..1) in every channel.
std::vector<std::uint8_t> toneSamples(const WavLayout& layout, double frequency, double seconds,
                                      double amplitude);

// A whole RIFF/WAVE file; `extraChunk` (a complete chunk) is placed between fmt and data.
std::vector<std::uint8_t> wavFile(const WavLayout& layout, const std::vector<std::uint8_t>& samples,
                                  const std::vector<std::uint8_t>& extraChunk = {});

// A path in a folder of its own for this test process; nothing is written.
std::string tempPath(const std::string& name);

// Writes `bytes` to a file in a folder of its own for this test process and returns the path.
std::string writeTempFile(const std::string& name, const std::vector<std::uint8_t>& bytes);

}  // namespace engine::testwav
