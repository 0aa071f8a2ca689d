/*
 * Builds WAV files as byte vectors and puts them on disk when a test needs a path. toneSamples
 * makes the sample bytes, wavFile wraps them in RIFF, fmt and data chunks described by the same
 * WavLayout, and writeTempFile stores the result at the place tempPath gives. The layout is
 * written out without being checked, so a test can ask for a format that a reader has to refuse.
 */
#include "test_wav.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace engine::testwav {

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Low byte first, as RIFF demands: 0x1234 becomes 34 12. Higher bits of the argument are
  // dropped.
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> toneSamples(const WavLayout& layout, double frequency, double seconds,
                                      double amplitude) {
  std::vector<std::uint8_t> out;
  const auto frames = static_cast<long>(std::lround(seconds * layout.sampleRate));
  for (long i = 0; i < frames; ++i) {
    const double v = amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / layout.sampleRate);
    for (int c = 0; c < layout.channels; ++c) {
      if (layout.bitsPerSample == 8) {
        // 8-bit WAV samples are unsigned with silence at 128, so full amplitude spans 1 to 255.
        out.push_back(static_cast<std::uint8_t>(std::lround(128.0 + 127.0 * v)));
      } else {
        // Going through int16_t keeps the two's complement bits: -32767 is stored as 0x8001, bytes
        // 01 80.
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32767.0 * v))));
      }
    }
  }
  return out;
}

std::vector<std::uint8_t> wavFile(const WavLayout& layout, const std::vector<std::uint8_t>& samples,
                                  const std::vector<std::uint8_t>& extraChunk) {
  std::vector<std::uint8_t> out;
  const std::uint32_t blockAlign = layout.channels * (layout.bitsPerSample / 8);
  const bool extensible = layout.encoding == 0xFFFE;
  const std::uint32_t fmtSize = extensible ? 40 : 16;
  putTag(out, "RIFF");
  // The RIFF size leaves out its own 8-byte header. With a 16-byte fmt chunk, no extra chunk and
  // 100 sample bytes it is 4 + 8 + 16 + 8 + 100 = 136, in a file of 144 bytes.
  put32(out, static_cast<std::uint32_t>(4 + 8 + fmtSize + extraChunk.size() + 8 + samples.size()));
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, fmtSize);
  put16(out, layout.encoding);
  put16(out, layout.channels);
  put32(out, layout.sampleRate);
  put32(out, layout.sampleRate * blockAlign);
  put16(out, blockAlign);
  put16(out, layout.bitsPerSample);
  if (extensible) {
    put16(out, 22);                    // size of the extension
    put16(out, layout.bitsPerSample);  // valid bits
    put32(out, layout.channels == 1 ? 0x4 : 0x3);
    put16(out, layout.subEncoding);  // the sub-format GUID: encoding, then the fixed tail
    const std::uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    out.insert(out.end(), tail, tail + 14);
  }
  out.insert(out.end(), extraChunk.begin(), extraChunk.end());
  putTag(out, "data");
  put32(out, static_cast<std::uint32_t>(samples.size()));
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

// One folder per test process (ctest runs tests in parallel processes), removed when the process ends.
struct TempFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("korvalen_openal_tests_" + std::to_string(::getpid()));
  TempFolder() { std::filesystem::create_directories(path); }
  ~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

std::string tempPath(const std::string& name) {
  static TempFolder folder;
  return (folder.path / name).string();
}

std::string writeTempFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = tempPath(name);
  // The stream is a temporary, so it is flushed and closed before the path is returned and read.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace engine::testwav
