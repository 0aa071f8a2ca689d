// The game's sounds (WAV files in the assets' sounds folder): each input is read as a file's bytes.
// What is accepted must be a format the mixer plays, with whole frames of samples; what is refused
// must name the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/openal/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::WavSound sound;
  std::string error;
  if (engine::parseWav(std::span<const std::uint8_t>(data, size), "fuzz.wav", sound, error)) {
    const std::size_t frameBytes = static_cast<std::size_t>(sound.channels) * (sound.bitsPerSample / 8);
    if ((sound.channels != 1 && sound.channels != 2) ||
        (sound.bitsPerSample != 8 && sound.bitsPerSample != 16) || sound.sampleRate <= 0 ||
        sound.samples.empty() || sound.samples.size() % frameBytes != 0 || sound.samples.size() > size)
      std::abort();
  } else if (error.find("fuzz.wav") == std::string::npos) {
    std::abort();
  }
  return 0;
}
