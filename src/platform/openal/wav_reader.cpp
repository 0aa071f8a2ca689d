/*
 * Turns the bytes of a RIFF/WAVE file into raw PCM samples with the channel count, rate and sample
 * width needed to play them. readWav loads a file under a size limit and passes its bytes to
 * parseWav, which walks the chunks, checks that the sizes agree, decodes the format and copies the
 * samples last. Faults leave through fail, so `error` starts with the file name, and `out` keeps
 * its old contents until the checks have passed.
 */
#include "platform/openal/wav_reader.h"

#include <bit>
#include <cstring>
#include <optional>

#include "engine/file_read.h"

namespace engine {

namespace {

// Encoding tags from the start of the fmt chunk. The extensible one means that the real encoding
// stands further on, in the sub-format.
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Built byte by byte, low byte first, so `p` needs no alignment and the machine's byte order does
// not matter. The caller must have checked that two bytes are there.
std::uint16_t readU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t readU32(const std::uint8_t* p) {
  // The casts come before the shifts because a bare byte promotes to int, and a top byte of 0x80
  // or more shifted by 24 would run into the sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The result is false in all cases, which lets a caller set the message and leave in one
// statement.
bool fail(std::string& error, const std::string& name, const std::string& what) {
  error = name + ": " + what;
  return false;
}

}  // namespace

bool parseWav(std::span<const std::uint8_t> bytes, const std::string& name, WavSound& out,
              std::string& error) {
  const std::size_t size = bytes.size();
  const std::uint8_t* base = bytes.data();
  // The order of these tests keeps the reads in bounds: under 4 bytes riffTag is false and nothing
  // is compared, and "WAVE" at offset 8 is looked at only once 12 bytes are known to exist.
  const bool riffTag = size >= 4 && std::memcmp(base, "RIFF", 4) == 0;
  if (riffTag && size < 12) return fail(error, name, "truncated data: file ends inside the RIFF header");
  if (!riffTag || std::memcmp(base + 8, "WAVE", 4) != 0) return fail(error, name, "not a RIFF/WAVE file");

  std::optional<std::span<const std::uint8_t>> fmt;
  std::optional<std::span<const std::uint8_t>> data;
  // Chunks may come in any order and other chunks (LIST, fact, ...) are skipped; bodies of odd length
  // are followed by one pad byte.
  std::size_t pos = 12;
  // `pos` may end one past `size` when the last chunk is odd and its pad byte is missing; this
  // test then simply ends the loop.
  while (pos + 8 <= size) {
    const std::uint8_t* header = base + pos;
    const std::size_t length = readU32(header + 4);
    const std::size_t body = pos + 8;
    const bool isFmt = std::memcmp(header, "fmt ", 4) == 0;
    const bool isData = std::memcmp(header, "data", 4) == 0;
    // Compared with what remains, not as body + length, which could wrap where size_t has 32 bits.
    // The loop condition guarantees body <= size, so the subtraction cannot go below zero.
    if (length > size - body) {
      if (isData || isFmt) {
        return fail(error, name,
                    std::string("truncated data: the ") + (isData ? "data" : "fmt") + " chunk declares " +
                        std::to_string(length) + " bytes but only " + std::to_string(size - body) +
                        " remain in the file");
      }
      return fail(error, name, "damaged: a chunk after the samples runs past the end of the file");
    }
    // The first chunk of a kind wins and later duplicates are stepped over. Both spans point into
    // `bytes`, so nothing is copied yet.
    if (isFmt && !fmt) fmt = bytes.subspan(body, length);
    if (isData && !data) data = bytes.subspan(body, length);
    // A 5-byte body at offset 44 puts the next header at 44 + 5 + 1 = 50.
    pos = body + length + (length & 1);
  }
  if (!fmt) return fail(error, name, "truncated data: no fmt chunk");
  if (!data) return fail(error, name, "truncated data: no data chunk");
  if (fmt->size() < 16)
    return fail(error, name, "truncated data: fmt chunk is only " + std::to_string(fmt->size()) + " bytes");
  // A WAV file carries no checksum, but its sizes must agree: the chunks fill the file (the last one's
  // pad byte may be missing) and the RIFF header gives the same size, so a damaged length is caught.
  const std::size_t riffSize = readU32(base + 4);
  // The RIFF size leaves out its own 8-byte header: a 50-byte file must give 42, or 43 when it
  // counts a missing pad byte. A `pos` below `size` means 1 to 7 stray bytes, too few for another
  // chunk header.
  if ((pos != size && pos != size + 1) || (riffSize != size - 8 && riffSize != size - 7)) {
    return fail(error, name,
                "damaged: the RIFF header gives " + std::to_string(riffSize) + " bytes after it, the file " +
                    std::to_string(size - 8) + (pos < size ? ", with bytes left after the last chunk" : ""));
  }

  const std::uint8_t* f = fmt->data();
  std::uint16_t tag = readU16(f);
  const int channels = readU16(f + 2);
  const std::uint32_t sampleRate = readU32(f + 4);
  const int bits = readU16(f + 14);
  // The sub-format tag takes bytes 24 and 25, hence the 26. A shorter extensible chunk keeps its
  // 0xFFFE tag and is refused below as unsupported.
  if (tag == kFormatExtensible && fmt->size() >= 26) tag = readU16(f + 24);  // first field of the sub-format
  if (tag != kFormatPcm) {
    return fail(error, name,
                "unsupported format: encoding " + std::to_string(tag) + " (only PCM is supported)");
  }
  if (channels != 1 && channels != 2) {
    return fail(error, name,
                "unsupported format: " + std::to_string(channels) + " channels (mono or stereo only)");
  }
  if (bits != 8 && bits != 16) {
    return fail(error, name, "unsupported format: " + std::to_string(bits) + "-bit samples (8 or 16 only)");
  }
  // The upper bound also keeps later arithmetic in range: the rate fits an int, and 384000 * 4
  // bytes per frame fits 32 bits.
  if (sampleRate == 0 || sampleRate > 384000) {
    return fail(error, name, "unsupported format: sample rate " + std::to_string(sampleRate));
  }

  // `bits` is 8 or 16 by now, so this is 1, 2 or 4 and the remainder below never divides by zero.
  // 16-bit stereo at 44100 gives 4 bytes per frame and a byte rate of 176400.
  const std::size_t frameBytes = static_cast<std::size_t>(channels) * (bits / 8);
  // The format gives its frame size and data rate twice over: they must agree with the layout.
  if (readU16(f + 12) != frameBytes || readU32(f + 8) != sampleRate * frameBytes) {
    return fail(error, name,
                "damaged: the fmt chunk's block align " + std::to_string(readU16(f + 12)) +
                    " and byte rate " + std::to_string(readU32(f + 8)) + " do not match its layout");
  }
  // A partial frame at the end is dropped: 10 bytes of 4-byte frames leave 8, and 3 bytes leave
  // none, which is an error.
  const std::size_t usable = data->size() - data->size() % frameBytes;
  if (usable == 0) return fail(error, name, "truncated data: the data chunk holds no samples");

  out.channels = channels;
  out.sampleRate = static_cast<int>(sampleRate);
  out.bitsPerSample = bits;
  out.samples.assign(data->begin(), data->begin() + static_cast<std::ptrdiff_t>(usable));
  // WAV stores 16-bit samples low byte first, so a big-endian machine swaps each pair; 8-bit
  // samples have no byte order.
  if constexpr (std::endian::native == std::endian::big) {
    if (bits == 16) {
      for (std::size_t i = 0; i + 1 < usable; i += 2) std::swap(out.samples[i], out.samples[i + 1]);
    }
  }
  return true;
}

bool readWav(const std::string& path, WavSound& out, std::string& error) {
  std::vector<std::uint8_t> bytes;
  std::string why;
  if (readWholeFile(path, kSoundFileLimit, bytes, why) != ReadFault::None) return fail(error, path, why);
  return parseWav(bytes, path, out, error);
}

}  // namespace engine
