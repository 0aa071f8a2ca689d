// Reads the game's sound effects: RIFF/WAVE files with 8 or 16 bit PCM, mono or stereo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct WavSound {
  int channels = 0;       // 1 or 2
  int sampleRate = 0;     // frames per second
  int bitsPerSample = 0;  // 8 (unsigned) or 16 (signed)
  // Interleaved samples in the machine's byte order, as OpenAL wants them.
  std::vector<std::uint8_t> samples;

  std::size_t frameCount() const {
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * (bitsPerSample / 8);
    return frameBytes == 0 ? 0 : samples.size() / frameBytes;
  }
};

// Reads `path`; on failure returns false and sets `error` to a line naming the file and the fault
// (not found, not a regular file, larger than a sound may be, not a RIFF/WAVE file, unsupported format,
// truncated data).
bool readWav(const std::string& path, WavSound& out, std::string& error);

// The same on bytes already in memory; `name` is the file name used in error text.
bool parseWav(std::span<const std::uint8_t> bytes, const std::string& name, WavSound& out,
              std::string& error);

}  // namespace engine
